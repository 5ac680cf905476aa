#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The drive list apart from the system: which drives it shows, how, and when a choice counts.
namespace tk::drives {

enum class Type { fixed, removable, optical, remote, ram, unknown };

struct Drive {
  std::string root;  // "C:\"
  Type type;
};

struct Entry {
  std::string root;
  std::string label;  // "C:" or "C: [System]"
};

// The volume name of a drive, or nothing when it has none or cannot be asked.
using VolumeName = std::function<std::optional<std::string>(const std::string& root)>;

// One entry a drive. Only fixed and RAM drives are asked for their names: a removable drive may
// hold no medium, and a network drive whose server is gone blocks the caller for a long time.
std::vector<Entry> entries(const std::vector<Drive>& drives, const VolumeName& volume_name);

// The drive or place a list starts on, on every system: the deepest of roots that holds the
// program's folder ("C:\" holds "c:\Games", "/home/deck" holds "/home/deck/Tools" but not
// "/home/deckard"), else the first; -1 when there are none.
int first_of(const std::vector<std::string>& roots, std::string_view program_folder);

// What happens in the list, as the system reports it.
enum class Input { highlight, closed, enter, focus_lost };

// Whether an input makes the highlighted entry the chosen drive. Moving through the list, open
// or not, only highlights; the choice is made when the list closes, on Enter, or when the user
// leaves the list, and only where the highlighted drive is not the one in use.
bool chooses(Input input, int highlighted, int in_use);

// What the list says of a drive that cannot be read when it is picked; the drive in use stays.
std::string unreadable(std::string_view root, std::string_view reason);

}  // namespace tk::drives
