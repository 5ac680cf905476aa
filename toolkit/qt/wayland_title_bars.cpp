/*
 * Chooses between X11 and Wayland from three strings and, only when those leave the question open,
 * from the interfaces a Wayland compositor announces. prefers_x11 gets that list through a
 * callback, so the choice can be made without a connection, while compositor_interfaces opens a
 * short one of its own.
 */
#include "toolkit/qt/wayland_title_bars.h"

#include <wayland-client.h>

#include <algorithm>
#include <memory>

namespace tk::qt {

bool draws_title_bars(const std::vector<std::string>& interfaces) {
  return std::any_of(interfaces.begin(), interfaces.end(), [](const std::string& name) {
    return name == "zxdg_decoration_manager_v1" || name == "org_kde_kwin_server_decoration_manager";
  });
}

std::vector<std::string> compositor_interfaces() {
  const std::unique_ptr<wl_display, void (*)(wl_display*)> display(wl_display_connect(nullptr),
                                                                   &wl_display_disconnect);
  if (display == nullptr) return {};
  std::vector<std::string> names;
  // Declared after the display so that it is destroyed first, while the connection is still open.
  const std::unique_ptr<wl_registry, void (*)(wl_registry*)> registry(
      wl_display_get_registry(display.get()), &wl_registry_destroy);
  static constexpr wl_registry_listener listener{
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry.get(), &listener, &names);
  // The listener runs inside this call, which returns once the server has answered; before it,
  // names is empty.
  if (wl_display_roundtrip(display.get()) < 0) return {};
  return names;
}

bool prefers_x11(std::string_view wayland_display, std::string_view session_type,
                 std::string_view display,
                 const std::function<std::vector<std::string>()>& interfaces) {
  if (wayland_display.empty() && session_type != "wayland") return false;
  if (display.empty()) return false;
  const std::vector<std::string> announced = interfaces();
  return !announced.empty() && !draws_title_bars(announced);
}

}  // namespace tk::qt
