#pragma once

#include <windows.h>

namespace tk::win32 {

// The DPI that the system lays the screen out at (Windows 7 knows no other).
UINT system_dpi();

// The DPI of the monitor the window is on. Newer functions are asked for by name at run time, so
// that the program still starts on Windows 7 and 8.1.
UINT window_dpi(HWND hwnd);

// A system metric in pixels at the given DPI.
int metric_for_dpi(int index, UINT dpi);

}  // namespace tk::win32
