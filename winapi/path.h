#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace winapi {

namespace detail {

// The parts of a path from pos on, as the system reads them: "." parts go, ".." takes the part
// before it, and each part stays as it is written, a trailing period or space included.
inline std::wstring joined_parts(const std::wstring& p, std::size_t pos) {
  std::vector<std::wstring> parts;
  while (pos < p.size()) {
    std::size_t next = p.find(L'\\', pos);
    if (next == std::wstring::npos) next = p.size();
    const std::wstring part = p.substr(pos, next - pos);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::wstring out;
  for (const std::wstring& part : parts) out += L"\\" + part;
  return out.empty() ? L"\\" : out;
}

inline std::wstring current_folder() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring folder(n, L'\0');
  n = GetCurrentDirectoryW(n, folder.data());
  folder.resize(n);
  return folder;
}

// A drive's current folder ("C:" gives the folder a program last used on C:).
inline std::wstring current_folder_of(const std::wstring& drive) {
  DWORD n = GetFullPathNameW(drive.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(drive.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return full;
}

inline bool is_drive_letter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace detail

// The system's long form of a path: full, and marked "\\?\" ("\\?\UNC\" for a share) so that no
// part of the system cuts it at MAX_PATH or rewrites it. Made by hand, relative paths included:
// GetFullPathNameW drops a trailing period or space of every part ("Game." becomes "Game"),
// which would lead to another folder. As the system reads a path: slashes are backslashes, a run
// of separators after the two that begin a share is one, "." parts go and ".." takes the part
// before it. A path in the "\\?\" form is passed on as it stands; "//?/" is that form's
// prefix written with slashes, and is read like any other path after it.
inline std::wstring long_path(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  std::wstring p;
  for (const wchar_t c : path) {
    const wchar_t d = c == L'/' ? L'\\' : c;
    // "\\server\share" keeps its two; every other run is one.
    if (d == L'\\' && p.size() >= 2 && p.back() == L'\\') continue;
    p.push_back(d);
  }
  if (p.starts_with(L"\\\\?\\") || p.starts_with(L"\\\\.\\")) {
    return p.substr(0, 3) + detail::joined_parts(p, 4);
  }
  const bool drive =
      p.size() >= 3 && p[1] == L':' && p[2] == L'\\' && detail::is_drive_letter(p[0]);
  if (drive) return L"\\\\?\\" + p.substr(0, 2) + detail::joined_parts(p, 2);
  if (p.starts_with(L"\\\\")) {
    const std::size_t server_end = p.find(L'\\', 2);
    if (server_end == std::wstring::npos || server_end == 2) return path;
    std::size_t share_end = p.find(L'\\', server_end + 1);
    if (share_end == std::wstring::npos) share_end = p.size();
    if (share_end == server_end + 1) return path;
    return L"\\\\?\\UNC\\" + p.substr(2, share_end - 2) + detail::joined_parts(p, share_end);
  }
  // Relative to the current folder, its drive's root, or a drive's current folder: the system
  // knows only that base, and the rest is read by hand as above.
  std::wstring base;
  std::wstring rest = p;
  if (p.size() >= 2 && p[1] == L':' && detail::is_drive_letter(p[0])) {
    base = detail::current_folder_of(p.substr(0, 2));
    rest = p.substr(2);
  } else {
    base = detail::current_folder();
    if (p.starts_with(L'\\')) {
      // Rooted: the current drive's root, or the current share's.
      const std::wstring full = long_path(base);
      const std::size_t root_end =
          full.starts_with(L"\\\\?\\UNC\\") ? full.find(L'\\', full.find(L'\\', 8) + 1) : 6;
      base = full.substr(0, std::min(root_end, full.size()));
    }
  }
  if (base.empty()) return path;
  const std::wstring whole = base + L"\\" + rest;
  // A base of the "\\?\" form is not read again by the lines above: read the rest onto it here.
  if (whole.starts_with(L"\\\\?\\")) {
    const std::size_t root_end =
        whole.starts_with(L"\\\\?\\UNC\\") ? whole.find(L'\\', whole.find(L'\\', 8) + 1) : 6;
    if (root_end == std::wstring::npos) return whole;
    return whole.substr(0, root_end) + detail::joined_parts(whole, root_end);
  }
  return long_path(whole);
}

// A long-form path as a user would write it.
inline std::wstring plain_path(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

}  // namespace winapi
