/*
 * Measures the DPI of the screen and of a window, and sizes metrics and window frames for a DPI.
 * Newer system functions are looked up by name once each and kept in function statics; a null
 * pointer there selects the fallback. The readings that could be had go to pick_dpi(), with
 * system_dpi() as the last.
 */
#include "toolkit/win32/dpi.h"

#include <optional>

#include "toolkit/win32/dpi_rules.h"

namespace tk::win32 {

namespace {

template <typename Fn>
Fn look_up(const wchar_t* module, const char* name, bool load) {
  HMODULE m = GetModuleHandleW(module);
  // Searches System32 only, so a library of the same name beside the program is not taken. The
  // module is never freed, which keeps the pointers held in the statics valid.
  if (m == nullptr && load) m = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (m == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

}  // namespace

UINT system_dpi() {
  const HDC dc = GetDC(nullptr);
  // Zero stands for no reading when the screen gives no device context.
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return static_cast<UINT>(pick_dpi(std::nullopt, std::nullopt, dpi));
}

UINT window_dpi(HWND hwnd) {
  using ForWindow = UINT(WINAPI*)(HWND);
  using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto for_window = look_up<ForWindow>(L"user32.dll", "GetDpiForWindow", false);
  std::optional<int> window;
  std::optional<int> monitor;
  if (for_window != nullptr) {
    window = static_cast<int>(for_window(hwnd));
  } else {
    // Windows 8.1 knows each monitor's DPI; only there is the shell's scaling library loaded.
    static const auto for_monitor = look_up<ForMonitor>(L"shcore.dll", "GetDpiForMonitor", true);
    UINT x = 0;
    UINT y = 0;
    if (for_monitor != nullptr &&
        SUCCEEDED(for_monitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), 0, &x, &y))) {
      // Windows reports the same DPI for both axes, so x is enough.
      monitor = static_cast<int>(x);
    }
  }
  return static_cast<UINT>(pick_dpi(window, monitor, static_cast<int>(system_dpi())));
}

int metric_for_dpi(int index, UINT dpi) {
  using ForDpi = int(WINAPI*)(int, UINT);
  static const auto for_dpi = look_up<ForDpi>(L"user32.dll", "GetSystemMetricsForDpi", false);
  if (for_dpi != nullptr) return for_dpi(index, dpi);
  // Without it the metrics are at the system DPI, not at 96.
  return metric_at(GetSystemMetrics(index), static_cast<int>(system_dpi()), static_cast<int>(dpi));
}

std::optional<SIZE> window_size_for_dpi(HWND hwnd, SIZE client, UINT dpi) {
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = look_up<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi", false);
  if (adjust == nullptr) return std::nullopt;
  RECT rc{0, 0, client.cx, client.cy};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  if (!adjust(&rc, style, FALSE, ex_style, dpi)) return std::nullopt;
  // The adjusted corner goes negative, so the size is a difference: a 400 by 300 client with 8
  // pixel borders and 31 above becomes {-8, -31, 408, 308}, thus 416 by 339.
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

}  // namespace tk::win32
