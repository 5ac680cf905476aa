#pragma once

#include <optional>

// Windows' rules of scaling, apart from the system, so that they can be checked anywhere.
namespace tk::win32 {

// The DPI to lay a window out at: the window's own where the system tells it (Windows 10), else
// its monitor's (8.1), else the system's (7).
inline int pick_dpi(std::optional<int> window, std::optional<int> monitor, int system) {
  for (const std::optional<int>& d : {window, monitor}) {
    if (d && *d > 0) return *d;
  }
  return system > 0 ? system : 96;
}

// A system metric for a DPI, from its value at the system DPI where the system cannot give it
// for another DPI.
inline int metric_at(int value_at_system_dpi, int system_dpi, int dpi) {
  if (system_dpi <= 0 || system_dpi == dpi) return value_at_system_dpi;
  const long long scaled = static_cast<long long>(value_at_system_dpi) * dpi;
  return static_cast<int>((scaled + system_dpi / 2) / system_dpi);
}

}  // namespace tk::win32
