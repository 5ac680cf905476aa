#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winapi {

// The system's long form of a path: full, and marked "\\?\" ("\\?\UNC\" for a share) so that no
// part of the system cuts it at MAX_PATH or rewrites it. A path that is full already is made
// long by hand: GetFullPathNameW drops a trailing period or space of every part ("Game." becomes
// "Game"), which would lead to another folder. Doubled separators, such as the one after a drive
// root, read as one; "." parts go and ".." takes the part before it, as the system reads them.
inline std::wstring long_path(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  std::wstring p = path;
  for (wchar_t& c : p) {
    if (c == L'/') c = L'\\';
  }
  const bool drive = p.size() >= 3 && p[1] == L':' && p[2] == L'\\' &&
                     ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
  std::wstring root;
  std::size_t pos = 0;
  if (drive) {
    root = L"\\\\?\\" + p.substr(0, 2);
    pos = 2;
  } else if (p.starts_with(L"\\\\")) {
    const std::size_t server_end = p.find(L'\\', 2);
    if (server_end != std::wstring::npos && server_end > 2) {
      std::size_t share_end = p.find(L'\\', server_end + 1);
      if (share_end == std::wstring::npos) share_end = p.size();
      if (share_end > server_end + 1) {
        root = L"\\\\?\\UNC\\" + p.substr(2, share_end - 2);
        pos = share_end;
      }
    }
  }
  if (root.empty()) {
    // Relative to the current folder or drive: only the system knows the rest.
    DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    full.resize(n);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
  }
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
  std::wstring out = root;
  for (const std::wstring& part : parts) out += L"\\" + part;
  if (parts.empty()) out += L"\\";
  return out;
}

// A long-form path as a user would write it.
inline std::wstring plain_path(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

}  // namespace winapi
