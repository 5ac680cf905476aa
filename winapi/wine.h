#pragma once

#include <windows.h>

namespace winapi {

// Whether this program runs under Wine (on Linux, a Steam Deck or a Mac) rather than Windows:
// Wine's ntdll has an export that Windows' lacks. Where the two differ in what the user sees
// (hidden dot-folders, access kept as Unix mode bits, advice about administrators), the program
// asks this.
inline bool under_wine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace winapi
