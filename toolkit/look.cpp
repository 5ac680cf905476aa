#include "toolkit/look.h"

#include <algorithm>

namespace tk::look {

Face choose_face(const Program& program, bool face_found, bool alias_found,
                 std::string_view message_font) {
  if (face_found) return {std::string(program.face), true};
  if (alias_found) return {std::string(program.face_alias), true};
  return {std::string(message_font), false};
}

int pick_dpi(std::optional<int> window, std::optional<int> monitor, int system) {
  for (const std::optional<int>& d : {window, monitor}) {
    if (d && *d > 0) return *d;
  }
  return system > 0 ? system : 96;
}

int metric_at(int value_at_system_dpi, int system_dpi, int dpi) {
  if (system_dpi <= 0 || system_dpi == dpi) return value_at_system_dpi;
  const long long scaled = static_cast<long long>(value_at_system_dpi) * dpi;
  return static_cast<int>((scaled + system_dpi / 2) / system_dpi);
}

std::uint32_t text_color(std::uint32_t color, bool link, bool high_contrast, const Theme& theme,
                         std::uint32_t default_text) {
  if (high_contrast) return link ? theme.link : theme.text;
  if (color == default_color) return default_text;
  return color;
}

std::pair<int, int> centred(const Area& work, int width, int height) {
  const auto place = [](int low, int high, int size) {
    const int at = low + (high - low - size) / 2;
    return std::max(low, std::min(at, high - size));
  };
  return {place(work.left, work.right, width), place(work.top, work.bottom, height)};
}

Accessible accessible(const Control& row) {
  switch (row.kind) {
    case Kind::group:
      return {Role::grouping, std::string(row.caption)};
    case Kind::drive_list:
      return {Role::none, "Drive"};
    case Kind::folder_list:
      return {Role::none, "Folder"};
    case Kind::label:
      if ((row.flags & flag::link) != 0) return {Role::link, {}};
      return {};
    default:
      return {};
  }
}

}  // namespace tk::look
