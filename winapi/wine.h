#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "winapi/handle.h"

namespace winapi {

// Whether this program runs under Wine (on Linux, a Steam Deck or a Mac) rather than Windows:
// Wine's ntdll has an export that Windows' lacks. Where the two differ in what the user sees
// (hidden dot-folders, access kept as Unix mode bits, advice about administrators), the program
// asks this.
inline bool under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The Unix umask of this process under Wine: the one Wine's server makes files under, since the
// first Wine program of a session starts the server with its own. Read from the kernel's account
// of the process, through Wine's way to a Unix path; nothing where it cannot be read (not Wine,
// or a kernel older than 4.7).
inline std::optional<unsigned> wine_umask() {
  const UniqueHandle status(CreateFileW(L"\\\\?\\unix\\proc\\self\\status", GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!status.valid()) return std::nullopt;
  std::string text(8192, '\0');
  DWORD got = 0;
  if (!ReadFile(status.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) {
    return std::nullopt;
  }
  text.resize(got);
  const std::size_t at = text.find("\nUmask:");
  if (at == std::string::npos) return std::nullopt;
  unsigned umask = 0;
  bool digits = false;
  for (std::size_t i = at + 7; i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] >= '0' && text[i] <= '7') {
      umask = umask * 8 + static_cast<unsigned>(text[i] - '0');
      digits = true;
    } else if (text[i] != ' ' && text[i] != '\t') {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return umask & 0777;
}

// Where a file is on the Unix side under Wine ("/home/p/Games/SA/data/handling.cfg"); nothing
// where this is not Wine or the file has no Unix path.
inline std::optional<std::string> unix_path(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(const wchar_t*);
  const auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (to_unix == nullptr) return std::nullopt;
  char* name = to_unix(path.c_str());
  if (name == nullptr) return std::nullopt;
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

}  // namespace winapi
