#pragma once

#include <windows.h>

#include <string>

namespace winapi {

// The system's long form of a path: full, and marked "\\?\" ("\\?\UNC\" for a share) so that no
// part of the system cuts it at MAX_PATH. Making it full also reads a doubled separator, such as
// the one after a drive root, as one.
inline std::wstring long_path(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A long-form path as a user would write it.
inline std::wstring plain_path(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

}  // namespace winapi
