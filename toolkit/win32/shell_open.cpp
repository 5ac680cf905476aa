#include <windows.h>

#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

// Declared here rather than through the shell's header: this is the one call into it.
extern "C" HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                          LPCSTR directory, INT show);

namespace tk::win32 {

void Win32Toolkit::shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) {
  const std::string ansi_verb = winapi::narrow(winapi::widen(verb), CP_ACP);
  const std::string ansi_file = winapi::narrow(winapi::widen(file), CP_ACP);
  // The shell may hand the request to an extension, which wants COM on the calling thread. It
  // reports its own failures; nothing here depends on the outcome.
  com_.begin();
  ShellExecuteA(reinterpret_cast<HWND>(owner), ansi_verb.c_str(), ansi_file.c_str(), nullptr,
                nullptr, SW_SHOWNORMAL);
}

}  // namespace tk::win32
