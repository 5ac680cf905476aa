#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "patch/data_file.h"

// The Windows file layer's rules as plain values, so that each is decided where a test can see
// every case: what a refusal means from where the file lies, and what a new file could not keep
// of the old one.
namespace vq::windows {

// What a refusal of path means, from where it lies: the folders of the system that it may lie
// in (full paths as the system gives them, with backslashes), whether its drive is a network
// drive, and whether the system keeps access as Unix mode bits (Linux, or Wine on it).
struct Places {
  std::vector<std::string> program_files;
  std::vector<std::string> protected_folders;
  bool network_drive = false;
  bool unix_permissions = false;
};
Refusal refusal_of(std::string_view path, const Places& places);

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

// The mode a file made under Wine gets from the access list it is made with, which Wine keeps as
// mode bits: what the old file's list showed the owner (owner_bits) and Everyone, as 4 read,
// 2 write, 1 run, and the umask Wine's server makes files under. Wine shows a program no group
// bits, so the group is given no bit that Everyone lacked: where the owner's entry would give
// the group its bits, the list names the null SID as the owner instead (owner_apart), whose
// entry Wine gives the owner alone.
struct WineMode {
  bool owner_apart = false;
  unsigned mode = 0;
  unsigned taken = 0;         // bits of the old mode, as far as it showed, that the umask takes
  unsigned group_given = 0;   // what the group now has, where it may have had more (the owner's)
  unsigned group_unseen = 0;  // the bits the group may have had that it no longer has
};
WineMode wine_mode(unsigned owner_bits, unsigned everyone_bits, unsigned umask);

// What a file made under Wine may have lost of its old mode, with the chmod that gives it back;
// nothing where it kept all that could be seen. unix_path is the file's path on the Unix side.
std::vector<std::string> mode_cautions(const WineMode& mode, std::string_view unix_path);

// Each loss in plain words with what puts it back, to follow "was rewritten, but"; path as the
// user would type it.
std::vector<std::string> cautions_of(const Losses& losses, std::string_view path);

}  // namespace vq::windows
