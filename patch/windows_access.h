#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "patch/windows_rules.h"
#include "winapi/handle.h"

// The Windows file layer's access rules: who may do what with a file, the accounts a caution
// names, and the list a new file is made with under Wine, which keeps access as mode bits.
namespace vq::windows {

// Who may do what with a file: its owner and its access list, as the system gave them.
struct Permissions {
  winapi::LocalMemory descriptor;  // holds what the pointers point into
  PSID owner = nullptr;
  PACL dacl = nullptr;
  bool dacl_protected = false;  // inherits nothing from its folder
  bool owner_is_someone_else = false;
};

// The permissions of the file the handle has open; none where the file system keeps none.
std::optional<Permissions> permissions_of(HANDLE file);

// An account as the user knows it ("PC\\ann"), or its SID's text where it has no name here.
std::string account_name(PSID sid);
// The user this process runs as.
std::string own_account_name();
// The accounts that the list's entries of the file's own (not inherited from its folder) name.
std::vector<std::string> own_entries(PACL dacl);

using SidBuffer = std::array<std::byte, SECURITY_MAX_SID_SIZE>;
SidBuffer well_known_sid(WELL_KNOWN_SID_TYPE type);

// The access list for a new file under Wine, which keeps access only as mode bits. Given when
// the file is made, a list becomes a mode by Wine's rules, less the umask: the owner's entry
// gives its bits to the owner and to the group alike, and Everyone's to all. Wine shows a
// program no group bits, so the group's are the owner's unless the umask takes some; where it
// would leave the group a write that Everyone lacked (a umask of 002, as Ubuntu gives, and a
// 0644 file), the list names the null SID as the owner instead, whose entry Wine gives to the
// owner alone, and the group gets Everyone's bits. Execute rights go: Wine reads them into every
// readable file's list, and a data file is not a program.
struct ModeList {
  std::vector<std::byte> acl;
  bool owner_apart = false;  // the list's owner and its entry are the null SID's
  WineMode mode;             // what the file's mode comes out as
};
std::optional<ModeList> as_mode_bits(PACL dacl, PSID owner, std::optional<unsigned> umask);

}  // namespace vq::windows
