#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::qt {

// Whether a Wayland compositor that announces these interfaces draws the windows' title bars
// itself: it offers the decoration protocol (KDE, Sway, Hyprland) or KDE's older one. GNOME and
// Weston offer neither, and leave the title bar to each program.
bool draws_title_bars(const std::vector<std::string>& interfaces);

// The interfaces the compositor the environment names announces; none where there is no
// compositor to ask.
std::vector<std::string> compositor_interfaces();

// Whether the program takes X11 (XWayland) though Qt would take Wayland: where the compositor
// draws no title bars, Qt draws its own, which offers maximise whatever the window says and cuts
// a title it has no room for, while a compositor's title bar of an X11 window keeps to the
// window's fixed size. Only where XWayland is there (display) and Qt would take Wayland is the
// compositor asked for its interfaces.
bool prefers_x11(std::string_view wayland_display, std::string_view session_type,
                 std::string_view display,
                 const std::function<std::vector<std::string>()>& interfaces);

}  // namespace tk::qt
