/*
 * Decides where the focus may go and what a key does, from a layout's rows and the answers of a
 * Controls object. Nothing is changed or remembered here: on_key and focus_after_restack return a
 * decision for the caller to carry out. Tab and the arrows admit only controls that pass
 * reachable, while Esc settles for the looser usable. Results point into the layout's rows, so the
 * rows must outlive them.
 */
#include "toolkit/keyboard.h"

#include <algorithm>

namespace tk::keyboard {

namespace {

const Control* parent_of(const Layout& layout, const Control& row) {
  // Null ends the upward walks below, at the window or at a parent name that has no row; parents
  // that formed a ring would never end them.
  return row.parent.empty() ? nullptr : find_control(layout, row.parent);
}

bool inside(const Layout& layout, const Control& row, std::string_view frame) {
  for (const Control* p = parent_of(layout, row); p != nullptr; p = parent_of(layout, *p)) {
    if (p->name == frame) return true;
  }
  return false;
}

// It and every frame that holds it take input; pages need not be in front.
bool usable(const Layout& layout, const Controls& controls, const Control& row) {
  for (const Control* c = &row; c != nullptr; c = parent_of(layout, *c)) {
    if (!controls.enabled(*c)) return false;
  }
  return true;
}

// The reachable options, in layout order.
std::vector<const Control*> group(const Layout& layout, const Controls& controls) {
  std::vector<const Control*> out;
  for (const Control& c : layout.controls) {
    if (c.kind == Kind::option && reachable(layout, controls, c)) out.push_back(&c);
  }
  return out;
}

}  // namespace

bool takes_focus(const Control& row) {
  switch (row.kind) {
    case Kind::button:
    case Kind::option:
    case Kind::text_box:
    case Kind::drive_list:
    case Kind::folder_list:
      return row.tab >= 0;
    default:
      return false;
  }
}

bool within_reach(const Layout& layout, const Controls& controls, const Control& row) {
  // The row's own enabled is asked but not its own shown; the frames above it are asked both.
  if (!controls.enabled(row)) return false;
  for (const Control* p = parent_of(layout, row); p != nullptr; p = parent_of(layout, *p)) {
    if (!controls.enabled(*p) || !controls.shown(*p)) return false;
  }
  return true;
}

bool reachable(const Layout& layout, const Controls& controls, const Control& row) {
  return takes_focus(row) && within_reach(layout, controls, row);
}

std::vector<const Control*> tab_stops(const Layout& layout, const Controls& controls) {
  std::vector<const Control*> stops;
  const Control* group_stop = nullptr;
  for (const Control& c : layout.controls) {
    if (!reachable(layout, controls, c)) continue;
    if (c.kind != Kind::option) {
      stops.push_back(&c);
      continue;
    }
    const bool selected = controls.selected(c);
    // A selected option displaces an unselected one, and between equals the lower tab index wins.
    // With tabs 3, 4 and 5 the stop is 3 if none is selected, but 5 if that one is.
    if (group_stop == nullptr || (selected && !controls.selected(*group_stop)) ||
        (selected == controls.selected(*group_stop) && c.tab < group_stop->tab)) {
      group_stop = &c;
    }
  }
  if (group_stop != nullptr) stops.push_back(group_stop);
  // The group's stop was added last, so at an equal tab index it comes after the other controls,
  // which keep layout order.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Control* a, const Control* b) { return a->tab < b->tab; });
  return stops;
}

const Control* first_stop(const Layout& layout, const Controls& controls) {
  const auto stops = tab_stops(layout, controls);
  return stops.empty() ? nullptr : stops.front();
}

const Control* focus_after_restack(const Layout& layout, const Controls& controls,
                                   std::string_view behind, std::string_view in_front) {
  const Control* focus = controls.focused();
  if (focus == nullptr || !inside(layout, *focus, behind)) return nullptr;
  // The stops depend on which page is shown, so the new frame must already be in front.
  const auto stops = tab_stops(layout, controls);
  for (const Control* c : stops) {
    if (inside(layout, *c, in_front)) return c;
  }
  return stops.empty() ? nullptr : stops.front();
}

Action on_key(const Layout& layout, const Controls& controls, Key key) {
  const Control* focus = controls.focused();
  switch (key) {
    case Key::tab:
    case Key::shift_tab: {
      const auto stops = tab_stops(layout, controls);
      if (stops.empty()) return {Action::Do::nothing, nullptr, true};
      const auto it = std::find(stops.begin(), stops.end(), focus);
      const Control* next = nullptr;
      if (key == Key::shift_tab) {
        // A focus that is no stop, such as none at all or an option the group does not stop at,
        // goes to the last stop here and to the first for Tab.
        next = it == stops.end() || it == stops.begin() ? stops.back() : *(it - 1);
      } else {
        next = it == stops.end() || it + 1 == stops.end() ? stops.front() : *(it + 1);
      }
      return {Action::Do::focus, next, true};
    }
    case Key::up:
    case Key::down:
    case Key::left:
    case Key::right: {
      if (focus == nullptr || focus->kind != Kind::option) return {};
      const auto options = group(layout, controls);
      const auto it = std::find(options.begin(), options.end(), focus);
      if (it == options.end()) return {};
      const bool forward = key == Key::down || key == Key::right;
      const std::size_t at = static_cast<std::size_t>(it - options.begin());
      // Adding size - 1 steps back without taking an unsigned index below zero. Of three options,
      // up from 0 gives (0 + 2) % 3 = 2, and down from 2 gives 3 % 3 = 0.
      const std::size_t next = (at + (forward ? 1 : options.size() - 1)) % options.size();
      return {Action::Do::select, options[next], true};
    }
    case Key::escape:
      // Esc works from any page: the cancel button need not be in the frame in front.
      for (const Control& c : layout.controls) {
        if ((c.flags & flag::cancel_button) == 0) continue;
        // The first row with the flag decides; while it is not usable, Esc is still taken but does
        // nothing.
        if (!usable(layout, controls, c)) return {Action::Do::nothing, nullptr, true};
        return {Action::Do::click, &c, true};
      }
      return {};
    case Key::enter:
      if (focus == nullptr) return {};
      // Whether the focus is still within reach is not asked here, so it must already have left a
      // page that went behind.
      return {Action::Do::enter, focus, true};
    case Key::space:
      // Space presses a focused button; the system's buttons do that themselves.
      if (focus == nullptr) return {};
      if (focus->kind == Kind::button) return {Action::Do::click, focus, true};
      if (focus->kind == Kind::option) return {Action::Do::select, focus, true};
      return {};
  }
  return {};
}

}  // namespace tk::keyboard
