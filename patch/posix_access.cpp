/*
 * Reads and writes the bytes of a Linux access list, works out which mode and list a replacement
 * file may carry, and puts into words what could not be carried or why a write was refused. A
 * parsed list travels inside an Access: narrowed cuts it down, and acl_bytes turns it back into an
 * attribute value. Where the list cannot be kept, mode_without_acl gives the mode to use and
 * setfacl_entries the entries that are lost. The functions work on the values passed in and make
 * no system calls, so callers gather the facts first.
 */
#include "patch/posix_access.h"

#include <algorithm>

#include "words/words.h"

namespace vq::posix {

namespace {

constexpr std::uint32_t acl_version = 2;
constexpr std::size_t header_size = 4;
// Two bytes of tag, two of perm and four of id, which parse_acl and acl_bytes both have to follow.
constexpr std::size_t entry_size = 8;

// Lowest byte first on any machine. The caller makes sure that the bytes are there, and size is at
// most 4, the width of the result. The step through unsigned char keeps a byte such as 0xFF from
// spreading its sign over the higher bits.
std::uint32_t little(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

void put_little(std::string& out, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The first entry with the tag, which is enough for the tags asked for here; named users and
// groups can occur more than once. The pointer is good only until the list changes size.
AclEntry* find(std::vector<AclEntry>& acl, std::uint16_t tag) {
  for (AclEntry& e : acl) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

// The mode bits that the kernel shows for a list: the owner's, the mask's (the owning group's
// where there is no mask) and everyone's.
unsigned mode_of(unsigned mode, std::vector<AclEntry>& acl) {
  const AclEntry* owner = find(acl, acl_user_obj);
  const AclEntry* mask = find(acl, acl_mask);
  const AclEntry* group = mask != nullptr ? mask : find(acl, acl_group_obj);
  const AclEntry* other = find(acl, acl_other);
  // Set-id bits stay, and a class without an entry is left with no rights. Owner 6, mask 4, owning
  // group 6 and other 0 give 0640.
  mode &= ~0777u;
  if (owner != nullptr) mode |= (owner->perm & 7u) << 6;
  if (group != nullptr) mode |= (group->perm & 7u) << 3;
  if (other != nullptr) mode |= other->perm & 7u;
  return mode;
}

}  // namespace

std::optional<std::vector<AclEntry>> parse_acl(std::string_view bytes) {
  // The size is tested first, so that the version is read only where four bytes exist. A header
  // alone is a valid, empty list; 20 bytes hold two entries, and 21 are refused.
  if (bytes.size() < header_size || (bytes.size() - header_size) % entry_size != 0 ||
      little(bytes, 0, 4) != acl_version) {
    return std::nullopt;
  }
  std::vector<AclEntry> entries;
  for (std::size_t at = header_size; at < bytes.size(); at += entry_size) {
    entries.push_back({static_cast<std::uint16_t>(little(bytes, at, 2)),
                       static_cast<std::uint16_t>(little(bytes, at + 2, 2)),
                       little(bytes, at + 4, 4)});
  }
  return entries;
}

std::string acl_bytes(const std::vector<AclEntry>& entries) {
  std::string out;
  put_little(out, acl_version, 4);
  for (const AclEntry& e : entries) {
    put_little(out, e.tag, 2);
    put_little(out, e.perm, 2);
    put_little(out, e.id, 4);
  }
  return out;
}

Access narrowed(Access old, bool owner_kept, bool group_kept, unsigned granted) {
  if (owner_kept && group_kept) return old;
  // Set-id bits mean another account's rights once owner or group is another.
  old.mode &= 0777u;
  // Taken before the mode is worked out anew, so that the group is held to what everyone had on
  // the old file.
  const unsigned others = old.mode & 7u;
  // Only the owner's and the owning group's entries are cut; named entries and the mask stay as
  // they were.
  if (old.acl) {
    std::vector<AclEntry>& acl = *old.acl;
    if (AclEntry* owner = find(acl, acl_user_obj); owner != nullptr && !owner_kept) {
      owner->perm &= granted;
    }
    if (AclEntry* group = find(acl, acl_group_obj); group != nullptr && !group_kept) {
      group->perm &= others;
    }
    // Keeps mode and list in step. With a mask the group bits show the mask, so they can stay 6
    // while the owning group's entry drops to 4.
    old.mode = mode_of(old.mode, acl);
    return old;
  }
  // Clears the owner bits that granted lacks: 0664 with granted 4 loses 0300 and becomes 0464. The
  // next line does the same for the group, whose 6 is held to everyone's 4, giving 0444.
  if (!owner_kept) old.mode &= ~(~(granted & 7u) << 6 & 0700u);
  if (!group_kept) old.mode &= ~(~(others << 3) & 0070u);
  return old;
}

unsigned mode_without_acl(const Access& old) {
  if (!old.acl) return old.mode;
  // A copy, because find takes a list it may hand out for change.
  std::vector<AclEntry> acl = *old.acl;
  unsigned mode = mode_of(old.mode, acl);
  const AclEntry* group = find(acl, acl_group_obj);
  const AclEntry* mask = find(acl, acl_mask);
  unsigned group_perm = group != nullptr ? group->perm & 7u : 0u;
  // The mask limits the owning group too: group 6 under mask 4 gives 4. Group 4 under mask 6 also
  // gives 4, where the mode with the list showed 6.
  if (mask != nullptr) group_perm &= mask->perm;
  return (mode & ~0070u) | (group_perm << 3);
}

std::string setfacl_entries(const std::vector<AclEntry>& acl, const NameOf& user,
                            const NameOf& group) {
  std::string out;
  for (const AclEntry& e : acl) {
    std::string who;
    if (e.tag == acl_user) {
      who = "u:" + user(e.id);
    } else if (e.tag == acl_group) {
      who = "g:" + group(e.id);
    } else if (e.tag == acl_mask) {
      who = "m:";
    } else {
      // The owner, the owning group and everyone else are in the mode bits already.
      continue;
    }
    // The mask's own colon and the one added here make its empty name: perm 4 gives m::r--.
    out += (out.empty() ? "" : ",") + who + ':' + ((e.perm & 4u) != 0 ? 'r' : '-') +
           ((e.perm & 2u) != 0 ? 'w' : '-') + ((e.perm & 1u) != 0 ? 'x' : '-');
  }
  return out;
}

std::string setfattr_command(std::string_view name, std::string_view value, std::string_view path) {
  constexpr std::size_t longest_shown = 128;
  if (value.size() > longest_shown) {
    return words::format("{name}: a value of {size} bytes, too long to show here",
                         {{"name", name}, {"size", std::to_string(value.size())}});
  }
  // Text within double quotes, where it has no character the shell's single quotes or
  // setfattr's own escapes would change; any other value in hex.
  const bool text = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return c >= ' ' && c <= '~' && c != '\'' && c != '"' && c != '\\';
  });
  std::string shown;
  if (text) {
    // The single quotes are for the shell; the double quotes inside reach setfattr, which takes
    // what they hold as text.
    shown = "'\"" + std::string(value) + "\"'";
  } else {
    static constexpr char digits[] = "0123456789abcdef";
    shown = "0x";
    for (const char c : value) {
      // Unsigned, since a negative char would give an index before the digits. The byte 0xAD gives
      // a, then d.
      const auto byte = static_cast<unsigned char>(c);
      shown += digits[byte >> 4];
      shown += digits[byte & 15];
    }
  }
  return std::string(name.starts_with("user.") ? "" : "sudo ") + "setfattr -n " +
         std::string(name) + " -v " + shown + " " + std::string(path);
}

// The first cause that fits is told, so the order counts: a file both immutable and closed by its
// mode is told as immutable. An owner with id 0 is still an account to name, apart from an empty
// optional.
Told tell_refusal(const Sight& s) {
  if (s.reading && s.file_exists && !s.file_readable) {
    return {Refusal::unreadable, s.file_owner == s.me ? std::nullopt : std::optional(s.file_owner)};
  }
  if (s.file_exists && s.immutable) return {Refusal::immutable, std::nullopt};
  if (s.file_exists && !s.file_writable) {
    if (s.file_owner == s.me) return {Refusal::file_mode, std::nullopt};
    return {Refusal::another_owner, s.file_owner};
  }
  // A folder of this account's own names no one to ask.
  if (!s.folder_writable) {
    return {Refusal::closed_folder,
            s.folder_owner == s.me ? std::nullopt : std::optional(s.folder_owner)};
  }
  // In a sticky folder, write access to the folder is not enough to replace a file: without
  // privileges, one has to own the file or the folder.
  if (s.folder_sticky && s.file_exists && s.file_owner != s.me && s.folder_owner != s.me) {
    return {Refusal::sticky_folder, s.file_owner};
  }
  return {Refusal::linux_plain, std::nullopt};
}

// One of the three is enough. With me 1000 and the folder's owner 0, a link of account 1001 passes
// only if it leads inside.
bool link_is_trusted(unsigned link_owner, unsigned folder_owner, unsigned me, bool leads_inside) {
  return link_owner == me || link_owner == folder_owner || leads_inside;
}

}  // namespace vq::posix
