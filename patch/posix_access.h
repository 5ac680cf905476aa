#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "patch/data_file.h"

// What a Linux file's access is made of, as plain values, so that what a rewrite carries to the
// new file and how a refusal is told are decided where a test can see every case.
namespace vq::posix {

// One entry of an access list as the kernel keeps it in "system.posix_acl_access".
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t perm;  // 4 read, 2 write, 1 execute
  std::uint32_t id;    // the user or group of a named entry
  bool operator==(const AclEntry&) const = default;
};
inline constexpr std::uint16_t acl_user_obj = 0x01;
inline constexpr std::uint16_t acl_user = 0x02;
inline constexpr std::uint16_t acl_group_obj = 0x04;
inline constexpr std::uint16_t acl_group = 0x08;
inline constexpr std::uint16_t acl_mask = 0x10;
inline constexpr std::uint16_t acl_other = 0x20;

// The attribute's bytes and back; nothing where they are not an access list of this form.
std::optional<std::vector<AclEntry>> parse_acl(std::string_view bytes);
std::string acl_bytes(const std::vector<AclEntry>& entries);

// The old file's access, and what the new one may carry of it when the system lets this account
// give it neither the old owner nor the old group: the account that now owns it gets no more than
// it was granted on the old file, and the group that now has it no more than everyone had.
struct Access {
  unsigned mode;                             // the permission bits and set-id bits
  std::optional<std::vector<AclEntry>> acl;  // the access list, where the file has one
  bool operator==(const Access&) const = default;
};
Access narrowed(Access old, bool owner_kept, bool group_kept, unsigned granted);

// The mode that grants no more than the access list did, for a new file the list cannot be put
// on: the group bits are what the owning group had, not the list's mask.
unsigned mode_without_acl(const Access& old);

// The entries of a list that the mode bits cannot show (named accounts and groups, and the mask),
// as setfacl -m takes them: "u:ann:rw-,g:staff:r--,m::rw-".
using NameOf = std::function<std::string(unsigned)>;
std::string setfacl_entries(const std::vector<AclEntry>& acl, const NameOf& user,
                            const NameOf& group);

// The command that sets one extended attribute on the file again: its value as text where it is
// plain text, else in hex; one too long to read in a box is left out, with its size. Attributes
// outside the user's own namespace need an administrator. path is quoted for the shell already.
std::string setfattr_command(std::string_view name, std::string_view value, std::string_view path);

// What a refusal to write a file is, from what can be seen of the file and of its folder.
struct Sight {
  bool file_exists = true;
  unsigned file_owner = 0;
  bool file_writable = true;  // for this process, as the system judges it
  bool file_readable = true;
  bool immutable = false;  // marked immutable or append-only
  unsigned folder_owner = 0;
  bool folder_writable = true;  // this process may create and remove files in it
  bool folder_sticky = false;
  unsigned me = 0;       // the process's effective user
  bool reading = false;  // the refusal was of reading the file, not of replacing it
};
// The refusal, and the account it names where it names one (by user id).
struct Told {
  Refusal refusal;
  std::optional<unsigned> who;
  bool operator==(const Told&) const = default;
};
Told tell_refusal(const Sight& sight);

// Whether a link is followed to a file that is to be rewritten: where it belongs to this account
// (me) or to the owner of the folder it is in, as in a sticky folder, or where it leads inside the
// game's folder; a link another member of a shared folder put there is not.
bool link_is_trusted(unsigned link_owner, unsigned folder_owner, unsigned me, bool leads_inside);

}  // namespace vq::posix
