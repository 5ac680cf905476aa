#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <winioctl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "patch/data_file.h"
#include "patch/replacement.h"
#include "patch/windows_access.h"
#include "patch/windows_rules.h"
#include "winapi/handle.h"
#include "winapi/path.h"
#include "winapi/text.h"
#include "winapi/wine.h"
#include "words/words.h"

namespace vq {

using winapi::long_path;
using winapi::UniqueHandle;
using winapi::widen;

namespace {

FileError last_error() { return system_error(static_cast<int>(GetLastError())); }

// A name as the file system compares it: whatever the case.
std::wstring folded(std::wstring name) {
  CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

// Whether the path names the file that the handle has open.
bool names_file(const std::wstring& path, HANDLE file) {
  const UniqueHandle other(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  return other.valid() && GetFileInformationByHandle(file, &a) &&
         GetFileInformationByHandle(other.get(), &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The file that the handle has open, through any links, in long form. Wine drops a trailing
// period of a part here ("Game." comes back "Game"), so a name that leads to another file, or
// to none, is not taken.
std::wstring final_path(HANDLE file, const std::wstring& fallback) {
  std::wstring path(MAX_PATH, L'\0');
  for (int turn = 0; turn < 2; ++turn) {
    const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return fallback;
    if (n < path.size()) {
      path.resize(n);
      return path == fallback || names_file(path, file) ? path : fallback;
    }
    path.resize(n + 1);
  }
  return fallback;
}

// The places of this system that tell what a refusal of target means.
windows::Places places_of(const std::wstring& target) {
  windows::Places places;
  places.unix_permissions = winapi::under_wine();
  if (places.unix_permissions) return places;
  const auto add = [](std::vector<std::string>& to, REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) {
      to.push_back(winapi::narrow(path));
    }
    CoTaskMemFree(path);
  };
  add(places.program_files, FOLDERID_ProgramFiles);
  add(places.program_files, FOLDERID_ProgramFilesX86);
  // A 32-bit program is told the 32-bit folder for both; the other is in the environment.
  wchar_t native[MAX_PATH] = {};
  if (const DWORD n = GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH);
      n > 0 && n < MAX_PATH) {
    places.program_files.push_back(winapi::narrow(native));
  }
  // What Controlled folder access guards of the user's own.
  for (const KNOWNFOLDERID& id : {FOLDERID_Documents, FOLDERID_Desktop, FOLDERID_Pictures,
                                  FOLDERID_Videos, FOLDERID_Music, FOLDERID_Favorites}) {
    add(places.protected_folders, id);
  }
  const std::wstring plain = winapi::plain_path(target);
  if (plain.size() >= 3 && plain[1] == L':') {
    places.network_drive = GetDriveTypeW(plain.substr(0, 3).c_str()) == DRIVE_REMOTE;
  }
  return places;
}

// A refusal, told apart by what it means to the user: a write-protected volume, or one of the
// places where the advice differs.
FileError refused(FileError error, const std::wstring& target) {
  if (error.fault != FileFault::access_denied) return error;
  wchar_t volume[MAX_PATH + 1] = {};
  DWORD flags = 0;
  if (GetVolumePathNameW(target.c_str(), volume, MAX_PATH) &&
      GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
      (flags & FILE_READ_ONLY_VOLUME) != 0) {
    error.fault = FileFault::write_protected;
    return error;
  }
  error.refusal =
      windows::refusal_of(winapi::narrow(winapi::plain_path(target)), places_of(target));
  return error;
}

// Whether a hold may still be waited out, after a pause that grows from the last one.
bool wait_more(Deadline until, DWORD& pause) {
  const ULONGLONG now = GetTickCount64();
  if (now >= until.at_ms) return false;
  Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause, until.at_ms - now)));
  pause = std::min<DWORD>(pause * 2, 200);
  return true;
}

// Opens the data file, waiting out a program that holds it for a moment (a virus scanner, the
// search indexer) until the press's deadline; a hold that outlasts that is the game's.
UniqueHandle open_waiting(const std::wstring& name, DWORD access, DWORD flags, Deadline until) {
  DWORD pause = 10;
  for (;;) {
    UniqueHandle file(CreateFileW(name.c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
    const DWORD code = GetLastError();
    if (file.valid() || (code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION) ||
        !wait_more(until, pause)) {
      SetLastError(code);
      return file;
    }
  }
}

bool retryable(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
         code == ERROR_LOCK_VIOLATION;
}

// Puts the open temporary file in the target's place under its own handle, so that nobody can
// open it between its last write and the replace.
DWORD rename_by_handle(HANDLE file, const std::wstring& target) {
  // The call takes the system's own form of the name: "\??\" where a long path has "\\?\".
  const std::wstring name = L"\\??\\" + target.substr(4);
  std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) +
                                (name.size() + 1) * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  if (SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size()))) {
    return 0;
  }
  return GetLastError();
}

// The version of the file the handle has open; what the file system does not keep stays zero.
FileVersion version_of(HANDLE file) {
  FileVersion version;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info)) {
    version.volume = info.dwVolumeSerialNumber;
    version.id = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    version.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  }
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    version.written = basic.LastWriteTime.QuadPart;
    version.changed = basic.ChangeTime.QuadPart;
  }
  return version;
}

}  // namespace

extern const char folder_separator = '\\';

Deadline wait_budget() { return {GetTickCount64() + 2000}; }

FileError system_error(int code) {
  FileFault fault = FileFault::other;
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      fault = FileFault::not_found;
      break;
    case ERROR_ACCESS_DENIED:
      fault = FileFault::access_denied;
      break;
    case ERROR_WRITE_PROTECT:
      fault = FileFault::write_protected;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      fault = FileFault::in_use;
      break;
    default:
      break;
  }
  return {fault, winapi::system_reason(static_cast<DWORD>(code))};
}

FileStatus read_whole_file(const std::string& path, FileBytes& contents, Deadline until,
                           FileVersion* version) {
  contents.clear();
  const std::wstring name = long_path(widen(path));
  UniqueHandle file = open_waiting(name, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN, until);
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
      const DWORD attributes = GetFileAttributesW(name.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return folder_not_file();
      }
    }
    return refused(system_error(static_cast<int>(code)), name);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return last_error();
  if (version != nullptr) *version = version_of(file.get());
  return replacement::read_all(
      static_cast<std::uint64_t>(size.QuadPart), contents,
      [&](char* where, std::size_t want, std::size_t& got) -> FileStatus {
        DWORD n = 0;
        if (!ReadFile(file.get(), where, static_cast<DWORD>(std::min<std::size_t>(want, 1 << 24)),
                      &n, nullptr)) {
          return last_error();
        }
        got = n;
        return std::nullopt;
      });
}

namespace {

// Copies the named streams of one file to another (the mark of a download, a mod manager's
// notes); the names of those that could not be copied.
std::vector<std::string> copy_streams(const std::wstring& from, const std::wstring& to) {
  std::vector<std::string> lost;
  WIN32_FIND_STREAM_DATA data{};
  const winapi::FindHandle find(FindFirstStreamW(from.c_str(), FindStreamInfoStandard, &data, 0));
  if (!find.valid()) return lost;
  do {
    std::wstring stream = data.cStreamName;  // ":name:$DATA"
    constexpr std::wstring_view kind = L":$DATA";
    if (stream == L"::$DATA" || !stream.ends_with(kind)) continue;
    stream.resize(stream.size() - kind.size());
    bool copied = false;
    const UniqueHandle source(CreateFileW((from + stream).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const UniqueHandle target(CreateFileW((to + stream).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (source.valid() && target.valid()) {
      copied = true;
      char buffer[65536];
      for (;;) {
        DWORD got = 0;
        DWORD put = 0;
        if (!ReadFile(source.get(), buffer, sizeof buffer, &got, nullptr)) copied = false;
        if (!copied || got == 0) break;
        if (!WriteFile(target.get(), buffer, got, &put, nullptr) || put != got) {
          copied = false;
          break;
        }
      }
    }
    if (!copied) lost.push_back(winapi::narrow(stream.substr(1)));
  } while (FindNextStreamW(find.get(), &data));
  return lost;
}

// Whether the file the handle has open is compressed; nothing where the file system cannot say.
std::optional<bool> compressed(HANDLE file) {
  USHORT format = 0;
  DWORD got = 0;
  if (!DeviceIoControl(file, FSCTL_GET_COMPRESSION, nullptr, 0, &format, sizeof format, &got,
                       nullptr)) {
    return std::nullopt;
  }
  return format != COMPRESSION_FORMAT_NONE;
}

}  // namespace

namespace replacement {

struct System::Impl {
  Impl(std::wstring path, const FaultInjector& fault, Deadline wait)
      : target(std::move(path)), inject(fault), until(wait) {}
  std::wstring target;  // long form, through any links
  std::wstring temp;
  const FaultInjector& inject;
  Deadline until;     // of the waits for a file held elsewhere
  UniqueHandle file;  // the temporary file, shared with nobody until it is in place
  bool committed = false;
  bool probed = false;  // the target was open for writing and deleting a moment ago
  bool have_original = false;
  FILE_BASIC_INFO original{};
  DWORD original_links = 1;
  std::optional<bool> original_compressed;
  std::optional<windows::Permissions> permissions;  // the original's, for the new file
  bool mode_bits = false;                           // access is kept as Unix mode bits (Wine)
  std::optional<windows::ModeList> made_with;       // under Wine, the new file's list
  windows::SidBuffer null_sid = windows::well_known_sid(WinNullSid);
  bool may_set_dacl = false;   // the temporary file was opened to take an access list
  bool may_set_owner = false;  // the temporary file was opened to take an owner
  std::string joined;          // reused for every gathered write

  bool fails(WriteStep step) const { return inject && inject(step); }

  // What the user sees of the old file's attributes (hidden, system, archive, not indexed).
  DWORD kept_attributes() const {
    const DWORD kept =
        original.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  }
  // The attributes the temporary file is made with: under Wine the old file's, since setting
  // them later changes the mode; elsewhere they are set with the creation time.
  DWORD made_attributes() const {
    return mode_bits && have_original ? kept_attributes() : FILE_ATTRIBUTE_NORMAL;
  }
};

System::System(const std::string& path, AccessLists lists, const FaultInjector& inject,
               Deadline until)
    : impl_(std::make_unique<Impl>(long_path(widen(path)), inject, until)) {
  impl_->mode_bits = lists == AccessLists::mode_bits ||
                     (lists == AccessLists::of_the_system && winapi::under_wine());
}

System::~System() {
  Impl& d = *impl_;
  if (!d.committed && !d.temp.empty()) {
    // While open, the handle shares nothing, so it is the one to delete the file with.
    FILE_DISPOSITION_INFO gone{TRUE};
    if (!d.file.valid() ||
        !SetFileInformationByHandle(d.file.get(), FileDispositionInfo, &gone, sizeof gone)) {
      d.file.reset();
      DeleteFileW(d.temp.c_str());
    }
  }
  d.file.reset();
}

FileStatus System::examine(bool& exists) {
  Impl& d = *impl_;
  exists = false;
  const DWORD attributes = GetFileAttributesW(d.target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::nullopt;
    return last_error();
  }
  exists = true;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return FileError{FileFault::read_only, std::string(words::text("The file is read-only."))};
  }
  // A handle held elsewhere without write or delete sharing (the game running) would make the
  // final replace fail; find out now, before anything is written.
  UniqueHandle probe = open_waiting(d.target, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES,
                                    FILE_ATTRIBUTE_NORMAL, d.until);
  if (!probe.valid()) return refused(last_error(), d.target);
  d.probed = true;
  d.target = final_path(probe.get(), d.target);
  d.have_original =
      GetFileInformationByHandleEx(probe.get(), FileBasicInfo, &d.original, sizeof d.original) != 0;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(probe.get(), &info)) d.original_links = info.nNumberOfLinks;
  d.original_compressed = compressed(probe.get());
  // Read through a handle of its own: the right to read them is not the right to write.
  const UniqueHandle reader = open_waiting(d.target, READ_CONTROL, FILE_ATTRIBUTE_NORMAL, d.until);
  if (reader.valid()) d.permissions = windows::permissions_of(reader.get());
  if (!d.permissions) return std::nullopt;
  // Under Wine the new file is made with the list, so that its mode comes out as the old one's.
  // Elsewhere its maker may give it the list, where the folder grants the right to; to give it
  // another owner it must ask for the right when it makes it, and only a process with the
  // privilege to restore files gets it.
  if (d.mode_bits) {
    d.made_with =
        windows::as_mode_bits(d.permissions->dacl, d.permissions->owner, winapi::wine_umask());
  } else {
    d.may_set_dacl = true;
    d.may_set_owner = d.permissions->owner_is_someone_else;
  }
  return std::nullopt;
}

std::vector<std::string> System::temporaries() const {
  std::vector<std::string> found;
  const std::wstring& target = impl_->target;
  const std::size_t slash = target.rfind(L'\\');
  if (slash == std::wstring::npos) return found;
  const std::wstring folder = target.substr(0, slash + 1);
  const std::string name = winapi::narrow(folded(target.substr(slash + 1)));
  WIN32_FIND_DATAW data{};
  const winapi::FindHandle find(FindFirstFileExW((target + L"*").c_str(), FindExInfoBasic, &data,
                                                 FindExSearchNameMatch, nullptr, 0));
  if (!find.valid()) return found;
  do {
    // The pattern can also match a file by its short name; only the full names count.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        is_temporary_of(winapi::narrow(folded(data.cFileName)), name)) {
      found.push_back(winapi::narrow(winapi::plain_path(folder + data.cFileName)));
    }
  } while (FindNextFileW(find.get(), &data));
  return found;
}

// One that a running rewrite holds cannot be deleted: it shares nothing.
void System::remove_unheld(const std::string& temporary) {
  DeleteFileW(long_path(widen(temporary)).c_str());
}

FileStatus System::create(unsigned n, bool& taken) {
  Impl& d = *impl_;
  taken = false;
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
  if (d.made_with && InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(d.made_with->acl.data()),
                                FALSE) &&
      (!d.made_with->owner_apart ||
       SetSecurityDescriptorOwner(&descriptor, d.null_sid.data(), FALSE))) {
    security.lpSecurityDescriptor = &descriptor;
  }
  // As ReplaceFileW does when told to ignore access list errors, a right refused is done
  // without: first the owner, then the list.
  std::wstring name = d.target + widen(temporary_suffix(n));
  for (;;) {
    const DWORD rights = (d.may_set_dacl ? WRITE_DAC : 0) | (d.may_set_owner ? WRITE_OWNER : 0);
    if (rights != 0 && d.fails(WriteStep::access_rights)) {
      SetLastError(ERROR_ACCESS_DENIED);
    } else {
      // Read as well as write, which setting its compression wants.
      d.file =
          UniqueHandle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | rights, 0,
                                   &security, CREATE_NEW, d.made_attributes(), nullptr));
    }
    if (d.file.valid()) {
      d.temp = std::move(name);
      return std::nullopt;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED && rights != 0) {
      // The same name again, with a right fewer.
      if (d.may_set_owner) {
        d.may_set_owner = false;
      } else {
        d.may_set_dacl = false;
      }
      continue;
    }
    taken = code == ERROR_FILE_EXISTS;
    if (taken) return std::nullopt;
    return refused(system_error(static_cast<int>(code)), d.target);
  }
}

FileStatus System::write(std::span<const std::string_view> pieces) {
  Impl& d = *impl_;
  std::string_view bytes = pieces.size() == 1 ? pieces.front() : std::string_view();
  if (pieces.size() != 1) {
    // Gathered writes want unbuffered, page-aligned files; a buffered file takes them joined.
    d.joined.clear();
    for (const std::string_view piece : pieces) d.joined += piece;
    bytes = d.joined;
  }
  while (!bytes.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24));
    DWORD put = 0;
    if (!WriteFile(d.file.get(), bytes.data(), want, &put, nullptr)) return last_error();
    bytes.remove_prefix(put);
  }
  return std::nullopt;
}

FileStatus System::flush() {
  Impl& d = *impl_;
  if (d.fails(WriteStep::flush_unsupported)) {
    SetLastError(ERROR_INVALID_FUNCTION);
  } else if (FlushFileBuffers(d.file.get())) {
    SetLastError(ERROR_SUCCESS);
  }
  // Some shares and file systems have no flush of their own: what was written stands.
  if (const DWORD code = GetLastError();
      code != ERROR_SUCCESS && code != ERROR_INVALID_FUNCTION && code != ERROR_NOT_SUPPORTED) {
    return system_error(static_cast<int>(code));
  }
  return std::nullopt;
}

// What ReplaceFileW keeps, and what it could not keep named in a caution, which it does not give.
void System::carry(std::vector<std::string>& cautions) {
  Impl& d = *impl_;
  windows::Losses losses;
  if (d.have_original) {
    // The new file takes the old one's place in every way the user can see: hidden, archive and
    // the time it was made. Times left zero stay as they are. A file system that keeps none of
    // this must not stop the rewrite, so the outcome is not examined.
    FILE_BASIC_INFO info{};
    info.CreationTime = d.original.CreationTime;
    info.FileAttributes = d.kept_attributes();
    // Under Wine setting them on a file gives write to every class that may read, less the
    // umask (with a umask of 002, a 0644 file would come back 0664): there the file was made
    // with them.
    if (d.mode_bits) info.FileAttributes = 0;
    SetFileInformationByHandle(d.file.get(), FileBasicInfo, &info, sizeof info);
    FILE_BASIC_INFO now{};
    if (GetFileInformationByHandleEx(d.file.get(), FileBasicInfo, &now, sizeof now)) {
      const bool was = (d.original.FileAttributes & FILE_ATTRIBUTE_ENCRYPTED) != 0;
      const bool is = (now.FileAttributes & FILE_ATTRIBUTE_ENCRYPTED) != 0;
      losses.encrypted = was == is ? windows::State::kept
                         : was     ? windows::State::lost
                                   : windows::State::gained;
    }
    losses.streams_lost = copy_streams(d.target, d.temp);
    // A compressed file in a folder that does not compress, or the other way round.
    if (d.original_compressed && compressed(d.file.get()) != d.original_compressed) {
      USHORT format = *d.original_compressed ? COMPRESSION_FORMAT_DEFAULT : COMPRESSION_FORMAT_NONE;
      DWORD got = 0;
      if (!DeviceIoControl(d.file.get(), FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0,
                           &got, nullptr)) {
        losses.compressed = *d.original_compressed ? windows::State::lost : windows::State::gained;
      }
    }
  }
  losses.other_names = d.original_links > 1 ? d.original_links - 1 : 0;
  const auto told = [&] {
    const std::vector<std::string> more =
        windows::cautions_of(losses, winapi::narrow(winapi::plain_path(d.target)));
    cautions.insert(cautions.end(), more.begin(), more.end());
  };
  // Under Wine the list was given as the file was made, as mode bits.
  if (d.made_with) {
    if (const std::optional<std::string> unix_file = winapi::unix_path(d.target)) {
      const std::vector<std::string> more = windows::mode_cautions(d.made_with->mode, *unix_file);
      cautions.insert(cautions.end(), more.begin(), more.end());
    }
  }
  if (!d.permissions || d.mode_bits) return told();
  windows::Permissions& p = *d.permissions;
  const auto owner_lost = [&] {
    losses.owner_now = windows::own_account_name();
    losses.owner_was = windows::account_name(p.owner);
  };
  if (!d.may_set_dacl) {
    // The right to give the list was refused as the file was made.
    losses.list_names = windows::own_entries(p.dacl);
    losses.list_lost = p.dacl_protected || !losses.list_names.empty();
    if (p.owner_is_someone_else) owner_lost();
    return told();
  }
  // As ReplaceFileW keeps them: whoever could read or write the old file can the new one.
  // Inherited entries come from the folder again, which is the same one. A list or an owner that
  // cannot be carried leaves the new file with what its folder gives, as ReplaceFileW does: the
  // content is what the player asked for, and it is written.
  const SECURITY_INFORMATION dacl =
      DACL_SECURITY_INFORMATION | (p.dacl_protected ? PROTECTED_DACL_SECURITY_INFORMATION
                                                    : UNPROTECTED_DACL_SECURITY_INFORMATION);
  const bool carried = !d.fails(WriteStep::carry_access) &&
                       SetSecurityInfo(d.file.get(), SE_FILE_OBJECT, dacl, nullptr, nullptr, p.dacl,
                                       nullptr) == ERROR_SUCCESS;
  if (!carried) {
    losses.list_names = windows::own_entries(p.dacl);
    losses.list_lost = p.dacl_protected || !losses.list_names.empty();
  }
  if (p.owner_is_someone_else &&
      (!carried || !d.may_set_owner ||
       SetSecurityInfo(d.file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, p.owner, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)) {
    owner_lost();
  }
  told();
}

FileStatus System::version(FileVersion& now) {
  Impl& d = *impl_;
  // The right to read attributes is shared with any hold, the game's too.
  const UniqueHandle file(CreateFileW(d.target.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return refused(last_error(), d.target);
  now = version_of(file.get());
  return std::nullopt;
}

bool System::late_write(FileBytes&, FileVersion&) { return false; }

FileStatus System::replace(const FileVersion*) {
  Impl& d = *impl_;
  DWORD pause = 10;
  bool by_name = false;
  for (;;) {
    DWORD code = 0;
    if (!by_name) {
      code = rename_by_handle(d.file.get(), d.target);
      if (code == ERROR_INVALID_PARAMETER || code == ERROR_NOT_SUPPORTED ||
          code == ERROR_INVALID_FUNCTION) {
        // A file system that cannot rename by handle: close, then replace by name.
        by_name = true;
        if (!d.file.reset()) return last_error();
        continue;
      }
    } else if (!MoveFileExW(d.temp.c_str(), d.target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      code = GetLastError();
    }
    if (code == 0) break;
    if (retryable(code) && wait_more(d.until, pause)) continue;
    FileError error = system_error(static_cast<int>(code));
    // The probe could write and delete the file a moment ago: whoever blocks the replace now
    // holds the file open, which no administrator's rights would change.
    if (code == ERROR_ACCESS_DENIED && d.probed) error.fault = FileFault::in_use;
    return refused(std::move(error), d.target);
  }
  d.committed = true;
  d.file.reset();
  return std::nullopt;
}

}  // namespace replacement

std::optional<std::string> virtual_store_copy(const std::string& path) {
  // The copy is kept under the name the game opens the file by: the long, final one, not a
  // short name or a way through a junction that the player chose.
  std::wstring full = long_path(widen(path));
  {
    const UniqueHandle file(CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) full = final_path(file.get(), full);
  }
  full = winapi::plain_path(full);
  const auto variable = [](const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(n < value.size() ? n : 0);
    return value;
  };
  // Windows keeps such copies only for files on the system drive.
  const std::wstring system_drive = variable(L"SystemDrive");
  const std::wstring local = variable(L"LOCALAPPDATA");
  if (local.empty() || system_drive.size() != 2 || full.size() < 3 || full[1] != L':' ||
      !folded(full).starts_with(folded(system_drive))) {
    return std::nullopt;
  }
  const std::wstring copy = local + L"\\VirtualStore" + full.substr(2);
  const DWORD attributes = GetFileAttributesW(long_path(copy).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return winapi::narrow(copy);
}

}  // namespace vq
