// Which platform the program takes where Wayland is there: X11 through XWayland only where the
// compositor would leave the title bar to Qt.
#include "toolkit/qt/wayland_title_bars.h"

#include <gtest/gtest.h>

namespace tk::qt {
namespace {

TEST(WaylandTitleBars, XWaylandOnlyWhereTheCompositorDrawsNoTitleBars) {
  const std::vector<std::string> weston{"wl_compositor", "xdg_wm_base", "wl_seat"};
  const std::vector<std::string> kde{"wl_compositor", "xdg_wm_base",
                                     "org_kde_kwin_server_decoration_manager"};
  const std::vector<std::string> sway{"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1"};
  const struct {
    const char* wayland;
    const char* session;
    const char* display;
    std::vector<std::string> interfaces;
    bool x11;
    bool asked;
  } rows[] = {
      {"wayland-0", "wayland", ":0", weston, true, true},  // GNOME, Weston
      {"wayland-0", "", ":0", weston, true, true},
      {"", "wayland", ":0", weston, true, true},
      {"wayland-0", "wayland", ":0", kde, false, true},
      {"wayland-0", "wayland", ":0", sway, false, true},
      {"wayland-0", "wayland", "", weston, false, false},  // no XWayland
      {"", "x11", ":0", weston, false, false},             // an X11 session
      {"wayland-0", "wayland", ":0", {}, false, true},     // no compositor answered
  };
  for (const auto& row : rows) {
    bool asked = false;
    EXPECT_EQ(prefers_x11(row.wayland, row.session, row.display,
                          [&] {
                            asked = true;
                            return row.interfaces;
                          }),
              row.x11)
        << row.wayland << " " << row.session << " " << row.display;
    EXPECT_EQ(asked, row.asked) << row.wayland << " " << row.session << " " << row.display;
  }
}

}  // namespace
}  // namespace tk::qt
