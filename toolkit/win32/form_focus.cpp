// The keyboard side of a form: Tab order, the option group, Enter and Esc, and where the focus
// goes when its frame leaves the front.
#include <algorithm>

#include "toolkit/win32/widgets.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

namespace {

bool inside(const Widget& w, const Widget* frame) {
  for (const Widget* p = w.parent(); p != nullptr; p = p->parent()) {
    if (p == frame) return true;
  }
  return false;
}

}  // namespace

// The controls that Tab stops at, by tab index. The option group is one stop: its selected
// button, or its first where none of those that can be reached is selected.
std::vector<Widget*> Win32Form::tab_stops() const {
  std::vector<Widget*> stops;
  Option* group_stop = nullptr;
  for (const auto& w : widgets_) {
    if (!w->takes_focus() || !w->reachable()) continue;
    if (auto* option = dynamic_cast<Option*>(w.get()); option != nullptr) {
      const bool better = group_stop == nullptr ||
                          (option->selected() && !group_stop->selected()) ||
                          (option->selected() == group_stop->selected() &&
                           option->row().tab < group_stop->row().tab);
      if (better) group_stop = option;
      continue;
    }
    stops.push_back(w.get());
  }
  if (group_stop != nullptr) stops.push_back(group_stop);
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Widget* a, const Widget* b) { return a->row().tab < b->row().tab; });
  return stops;
}

void Win32Form::focus_first() {
  const auto stops = tab_stops();
  if (!stops.empty()) SetFocus(stops.front()->hwnd());
}

void Win32Form::focus_first_in(const Widget* frame) {
  for (Widget* w : tab_stops()) {
    if (inside(*w, frame)) {
      SetFocus(w->hwnd());
      return;
    }
  }
  focus_first();
}

bool Win32Form::move_in_group(const Option& from, bool forward) {
  std::vector<Option*> group;
  for (const auto& w : widgets_) {
    if (auto* option = dynamic_cast<Option*>(w.get()); option != nullptr && option->reachable()) {
      group.push_back(option);
    }
  }
  const auto it = std::find(group.begin(), group.end(), &from);
  if (it == group.end()) return false;
  const std::size_t at = static_cast<std::size_t>(it - group.begin());
  Option* next = group[(at + (forward ? 1 : group.size() - 1)) % group.size()];
  SetFocus(next->hwnd());
  next->press();
  return true;
}

bool Win32Form::handle_key(WPARAM key) {
  const HWND focus = GetFocus();
  Widget* focused = owns(focus) ? Widget::of(focus) : nullptr;
  switch (key) {
    case VK_TAB: {
      const auto stops = tab_stops();
      if (stops.empty()) return true;
      const auto it = std::find(stops.begin(), stops.end(), focused);
      const bool back = GetKeyState(VK_SHIFT) < 0;
      Widget* next = nullptr;
      if (it == stops.end()) {
        next = back ? stops.back() : stops.front();
      } else if (back) {
        next = it == stops.begin() ? stops.back() : *(it - 1);
      } else {
        next = it + 1 == stops.end() ? stops.front() : *(it + 1);
      }
      SetFocus(next->hwnd());
      return true;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      if (auto* option = dynamic_cast<Option*>(focused); option != nullptr) {
        return move_in_group(*option, key == VK_DOWN || key == VK_RIGHT);
      }
      return false;
    case VK_ESCAPE:
      // Esc works from any page: the cancel button need not be in the frame in front.
      for (const auto& w : widgets_) {
        if ((w->row().flags & flag::cancel_button) == 0) continue;
        made(*w);
        bool usable = IsWindowEnabled(w->hwnd()) != 0;
        for (const Widget* p = w->parent(); p != nullptr; p = p->parent()) {
          usable = usable && IsWindowEnabled(p->hwnd()) != 0;
        }
        if (usable) raise(w->name(), Event::click);
        return true;
      }
      return false;
    case VK_RETURN:
      return focused != nullptr && focused->enter();
    default:
      return false;
  }
}

void Win32Form::bring_to_front(std::string_view name) {
  Widget& frame = widget(name);
  std::string_view& front = front_[frame.row().parent];
  // The page poll asks a hundred times a second; a frame already in front costs nothing.
  if (front == frame.name()) return;
  Widget* behind = front.empty() ? nullptr : &widget(front);
  front = frame.name();
  fill(frame);
  const HWND focus = GetFocus();
  const bool focus_behind = behind != nullptr && focus != nullptr &&
                            (focus == behind->hwnd() || IsChild(behind->hwnd(), focus));
  // Only the frame in front is shown: frames behind would otherwise paint through it whenever
  // one of their own controls repaints (the blinking notice).
  SetWindowPos(frame.hwnd(), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (behind != nullptr) ShowWindow(behind->hwnd(), SW_HIDE);
  // A hidden control keeps no focus: Enter would press it and a screen reader would name it.
  if (focus_behind) focus_first_in(&frame);
}

}  // namespace tk::win32
