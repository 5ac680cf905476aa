/*
 * Reads who owns a file and who may use it, names those accounts for messages, and builds the
 * access list for a new file under Wine. permissions_of supplies the owner and list that
 * own_entries and as_mode_bits can work on; both are pointers into the descriptor it returns with
 * them, so that Permissions must outlive their use. as_mode_bits reduces a list to Unix digits
 * through unix_bits_of and leaves the choice of mode to wine_mode.
 */
#include "patch/windows_access.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstring>

#include "winapi/text.h"
#include "words/words.h"

namespace vq::windows {

namespace {

using winapi::UniqueHandle;

// What a list lets one account (or Everyone) do with a file, as the Unix bits Wine maps it to:
// 4 read, 2 write, 1 run.
unsigned unix_bits_of(PACL dacl, PSID who) {
  // Bits add up over the entries: one that allows reading and another that allows writing give 4 |
  // 2 = 6. Denied entries are passed over and take nothing away, and only entries for exactly this
  // SID count, not those of groups it belongs to. Generic rights are mapped first, because a
  // generic read does not itself have the FILE_READ_DATA bit set.
  unsigned bits = 0;
  ACL_SIZE_INFORMATION size{};
  if (dacl == nullptr || !GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return 0;
  GENERIC_MAPPING file_mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    if (static_cast<const ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if (!EqualSid(const_cast<DWORD*>(&allowed->SidStart), who)) continue;
    DWORD mask = allowed->Mask;
    MapGenericMask(&mask, &file_mapping);
    if ((mask & FILE_READ_DATA) != 0) bits |= 4;
    if ((mask & FILE_WRITE_DATA) != 0) bits |= 2;
    if ((mask & FILE_EXECUTE) != 0) bits |= 1;
  }
  return bits;
}

}  // namespace

std::optional<Permissions> permissions_of(HANDLE file) {
  Permissions p;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                      &p.owner, nullptr, &p.dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Takes ownership before the next check, so the descriptor is freed on the early return as well.
  p.descriptor = winapi::LocalMemory(descriptor);
  if (p.dacl == nullptr) return std::nullopt;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    p.dacl_protected = (control & SE_DACL_PROTECTED) != 0;
  }
  // Whether the owner is the user this process runs as.
  HANDLE token_handle = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token_handle)) {
    const UniqueHandle token(token_handle);
    // The system writes the SID behind the TOKEN_USER in the same buffer, hence the extra room,
    // and the struct's pointer leads into it. If the token cannot be read, owner_is_someone_else
    // stays false.
    alignas(TOKEN_USER) std::byte buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) {
      const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer);
      p.owner_is_someone_else = p.owner != nullptr && !EqualSid(p.owner, user->User.Sid);
    }
  }
  return p;
}

std::string account_name(PSID sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = 256;
  DWORD domain_size = 256;
  SID_NAME_USE use{};
  if (LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use)) {
    // Some accounts, such as Everyone, have no domain, and then the name stands alone without a
    // backslash.
    return winapi::narrow(domain_size > 0 ? std::wstring(domain) + L"\\" + name : name);
  }
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text))
    return std::string(words::text("an account unknown here"));
  // Frees the system's string on return, after the narrowed copy has been made from it.
  const winapi::LocalMemory owned(text);
  return winapi::narrow(text);
}

std::string own_account_name() {
  HANDLE token_handle = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token_handle)) return {};
  const UniqueHandle token(token_handle);
  alignas(TOKEN_USER) std::byte buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return {};
  // The SID lies in the local buffer, so it has to be turned into a name before this function
  // returns.
  return account_name(reinterpret_cast<const TOKEN_USER*>(buffer)->User.Sid);
}

std::vector<std::string> own_entries(PACL dacl) {
  std::vector<std::string> names;
  ACL_SIZE_INFORMATION size{};
  if (dacl == nullptr || !GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) {
    return names;
  }
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if ((header->AceFlags & INHERITED_ACE) != 0) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE) {
      continue;
    }
    // An allowed and a denied entry have the same layout.
    const std::string name = account_name(
        &const_cast<ACCESS_ALLOWED_ACE*>(static_cast<const ACCESS_ALLOWED_ACE*>(ace))->SidStart);
    // An account with both an allowed and a denied entry is named once, at the place of its first.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// size goes in as the buffer's capacity. The SID comes back by value, so a caller must keep it in
// a variable for as long as a PSID points to it.
SidBuffer well_known_sid(WELL_KNOWN_SID_TYPE type) {
  SidBuffer sid{};
  DWORD size = static_cast<DWORD>(sid.size());
  CreateWellKnownSid(type, nullptr, sid.data(), &size);
  return sid;
}

// Works on a copy, so the caller's list is not changed. An owner with read and write and an
// Everyone with read give wine_mode 6 and 4; with a umask of 002 that is the case where the owner
// is set apart. An unknown umask counts as 0, which takes no bits away.
std::optional<ModeList> as_mode_bits(PACL dacl, PSID owner, std::optional<unsigned> umask) {
  ACL_SIZE_INFORMATION size{};
  if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return std::nullopt;
  ModeList list;
  list.acl.resize(size.AclBytesInUse);
  std::memcpy(list.acl.data(), dacl, list.acl.size());
  auto* acl = reinterpret_cast<PACL>(list.acl.data());
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) return std::nullopt;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
      // Cleared before the bits are read below, so that the mode is worked out from the same
      // rights the new list holds.
      static_cast<ACCESS_ALLOWED_ACE*>(ace)->Mask &= ~static_cast<DWORD>(FILE_EXECUTE);
    }
  }
  SidBuffer everyone = well_known_sid(WinWorldSid);
  const unsigned owner_bits = owner != nullptr ? unix_bits_of(acl, owner) : 0;
  const unsigned everyone_bits = unix_bits_of(acl, everyone.data());
  list.mode = wine_mode(owner_bits, everyone_bits, umask.value_or(0));
  if (!list.mode.owner_apart) return list;
  // The same entries, the owner's given to the null SID.
  SidBuffer null_sid = well_known_sid(WinNullSid);
  std::vector<std::byte> apart(list.acl.size() + SECURITY_MAX_SID_SIZE);
  auto* out = reinterpret_cast<PACL>(apart.data());
  // From here on a failure gives back the first list, which still names the real owner.
  if (!InitializeAcl(out, static_cast<DWORD>(apart.size()), ACL_REVISION)) return list;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) return list;
    // An allowed and a denied entry have the same layout.
    const BYTE type = static_cast<const ACE_HEADER*>(ace)->AceType;
    // Entries of other types are left out of the second list, as the two Add calls can make only
    // these.
    if (type != ACCESS_ALLOWED_ACE_TYPE && type != ACCESS_DENIED_ACE_TYPE) continue;
    auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    PSID sid = &entry->SidStart;
    if (EqualSid(sid, owner)) sid = null_sid.data();
    const bool added = type == ACCESS_ALLOWED_ACE_TYPE
                           ? AddAccessAllowedAce(out, ACL_REVISION, entry->Mask, sid)
                           : AddAccessDeniedAce(out, ACL_REVISION, entry->Mask, sid);
    if (!added) return list;
  }
  return ModeList{std::move(apart), true, list.mode};
}

}  // namespace vq::windows
