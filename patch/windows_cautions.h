#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a new file on Windows could not keep of the old one, as plain values, so that each
// caution is decided and worded where a test can see every case.
namespace vq::windows {

// Whether a state of the old file (compressed, encrypted) is the new one's too.
enum class State { kept, lost, gained };

struct Losses {
  bool list_lost = false;                    // an access list of the file's own, not only inherited
  std::vector<std::string> list_names = {};  // the accounts its own entries named
  std::string owner_now = {};                // both set where the owner changed
  std::string owner_was = {};
  unsigned other_names = 0;  // hard links of the old file, which keep the old content
  std::vector<std::string> streams_lost = {};  // named streams that could not be copied
  State compressed = State::kept;
  State encrypted = State::kept;
};

// Each loss in plain words with what puts it back, to follow "was rewritten, but"; path as the
// user would type it.
std::vector<std::string> cautions_of(const Losses& losses, std::string_view path);

}  // namespace vq::windows
