#pragma once

#include <windows.h>

#include <optional>

namespace tk::win32 {

// Sent by Windows 10 before a move to a screen of another DPI; the headers name it only for
// programs that need Windows 10, and this one starts on Windows 7.
inline constexpr UINT get_dpi_scaled_size = 0x02E4;

// The DPI that the system lays the screen out at (Windows 7 knows no other).
UINT system_dpi();

// The DPI of the monitor the window is on. Newer functions are asked for by name at run time, so
// that the program still starts on Windows 7 and 8.1.
UINT window_dpi(HWND hwnd);

// A system metric in pixels at the given DPI.
int metric_for_dpi(int index, UINT dpi);

// The size of the window whose client area is client, with its frame at the given DPI; nothing
// where the system cannot tell (before Windows 10), and then it scales the window itself.
std::optional<SIZE> window_size_for_dpi(HWND hwnd, SIZE client, UINT dpi);

}  // namespace tk::win32
