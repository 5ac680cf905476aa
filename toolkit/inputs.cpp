/*
 * Holds the input rules as functions without state: they take a row, a kind or a layout and return
 * what should happen, leaving the caller to do it.
 */
#include "toolkit/inputs.h"

#include "toolkit/folders.h"

namespace tk::inputs {

Initial initial(const Control& row) {
  // The selected and timer_on flags count only on an option and a timer; underline is taken from
  // any kind of row.
  return {.selected = row.kind == Kind::option && (row.flags & flag::selected) != 0,
          .underline = (row.flags & flag::underline) != 0,
          .timer_on = row.kind == Kind::timer && (row.flags & flag::timer_on) != 0};
}

OnEnter on_enter(Kind kind) {
  switch (kind) {
    case Kind::button:
    case Kind::option:
      return OnEnter::click;
    case Kind::folder_list:
      return OnEnter::open_highlighted;
    case Kind::drive_list:
      return OnEnter::choose_highlighted;
    default:
      return OnEnter::nothing;
  }
}

std::vector<Event> label_events(Mouse what) {
  switch (what) {
    case Mouse::press:
      return {Event::mouse_down};
    case Mouse::release_over:
      return {Event::mouse_up, Event::click};
    case Mouse::release_elsewhere:
      return {Event::mouse_up};
    case Mouse::click:
      break;
  }
  return {Event::mouse_down, Event::mouse_up, Event::click};
}

// Lists unchanged options too, and all as false if chosen names no option. The pointers lead into
// the layout, which must outlive them.
std::vector<std::pair<const Control*, bool>> options_after_pressing(const Layout& layout,
                                                                    std::string_view chosen) {
  std::vector<std::pair<const Control*, bool>> out;
  for (const Control& row : layout.controls) {
    if (row.kind == Kind::option) out.emplace_back(&row, row.name == chosen);
  }
  return out;
}

std::optional<std::string> positioned(std::string_view current, std::string_view wanted) {
  std::string folder = folders::normalised(wanted);
  // Compared after normalising: with "D:\\" current, "D:" becomes "D:\\" and gives nothing.
  if (folder == current) return std::nullopt;
  return folder;
}

}  // namespace tk::inputs
