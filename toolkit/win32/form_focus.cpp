// The keyboard side of a form: the toolkit's keyboard rules, answered and carried out with the
// system's windows.
#include "toolkit/inputs.h"
#include "toolkit/keyboard.h"
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

// What the keyboard rules ask of the form's controls, read off their windows.
class Win32Form::KeyboardControls : public keyboard::Controls {
 public:
  explicit KeyboardControls(const Win32Form& form) : form_(form) {}
  bool enabled(const Control& row) const override {
    const HWND hwnd = form_.widget(row.name).hwnd();
    return hwnd == nullptr || IsWindowEnabled(hwnd) != 0;
  }
  bool shown(const Control& row) const override {
    // A page counts as gone the moment another takes the front, before its window hides.
    if (row.kind == Kind::frame) {
      const auto front = form_.front_.find(row.parent);
      return front != form_.front_.end() && front->second == row.name;
    }
    const HWND hwnd = form_.widget(row.name).hwnd();
    return hwnd != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  }
  bool selected(const Control& option) const override {
    return form_.as<Option>(option.name).selected();
  }
  const Control* focused() const override {
    const HWND focus = GetFocus();
    const Widget* w = form_.widget_of(focus);
    return w != nullptr ? &w->row() : nullptr;
  }

 private:
  const Win32Form& form_;
};

// Windows draws no focus rectangle until the keyboard is used, and the dialog manager shows them
// on the first key it handles. The form handles its keys itself, so it says so as the dialog
// manager does; without it, a player who tabs would see nothing move.
void Win32Form::show_focus_cues() {
  if ((SendMessageW(hwnd_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0) {
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
}

bool Win32Form::reachable(const Widget& w) const {
  // A control not made yet is on a page that has never shown, so it cannot have the focus.
  return w.hwnd() != nullptr && keyboard::reachable(layout(), KeyboardControls(*this), w.row());
}

void Win32Form::focus(const Control* row) {
  if (row != nullptr) SetFocus(made(widget(row->name)).hwnd());
}

void Win32Form::focus_first() { focus(keyboard::first_stop(layout(), KeyboardControls(*this))); }

std::optional<keyboard::Key> key_of(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_TAB:
      return GetKeyState(VK_SHIFT) < 0 ? keyboard::Key::shift_tab : keyboard::Key::tab;
    case VK_UP:
      return keyboard::Key::up;
    case VK_DOWN:
      return keyboard::Key::down;
    case VK_LEFT:
      return keyboard::Key::left;
    case VK_RIGHT:
      return keyboard::Key::right;
    case VK_ESCAPE:
      return keyboard::Key::escape;
    case VK_RETURN:
      return keyboard::Key::enter;
    default:
      return std::nullopt;
  }
}

bool Win32Form::handle_key(WPARAM virtual_key) {
  const std::optional<keyboard::Key> k = key_of(virtual_key);
  if (!k) return false;
  show_focus_cues();
  const keyboard::Action action = keyboard::on_key(layout(), KeyboardControls(*this), *k);
  using Do = keyboard::Action::Do;
  switch (action.what) {
    case Do::nothing:
      break;
    case Do::focus:
      focus(action.target);
      break;
    case Do::select: {
      focus(action.target);
      as<Option>(action.target->name).press();
      break;
    }
    case Do::click:
      raise(action.target->name, Event::click);
      break;
    case Do::enter:
      return enter(*action.target);
  }
  return action.taken;
}

bool Win32Form::enter(const Control& focused) {
  switch (inputs::on_enter(focused.kind)) {
    case inputs::OnEnter::click:
      if (focused.kind == Kind::option) {
        as<Option>(focused.name).press();
      } else {
        raise(focused.name, Event::click);
      }
      return true;
    case inputs::OnEnter::open_highlighted:
      as<FolderList>(focused.name).open_highlighted();
      return true;
    case inputs::OnEnter::choose_highlighted:
      as<DriveList>(focused.name).choose_highlighted();
      return true;
    case inputs::OnEnter::nothing:
      break;
  }
  return false;
}

void Win32Form::bring_to_front(std::string_view name) {
  Widget& frame = widget(name);
  std::string_view& front = front_[frame.row().parent];
  // The page poll asks a hundred times a second; a frame already in front costs nothing.
  if (front == frame.name()) return;
  Widget* behind = front.empty() ? nullptr : &widget(front);
  front = frame.name();
  fill(frame);
  // Only the frame in front is shown: frames behind would otherwise paint through it whenever
  // one of their own controls repaints (the blinking notice).
  SetWindowPos(frame.hwnd(), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (behind == nullptr) return;
  // Asked while the focus is still behind: hiding its frame hands it to the form.
  const Control* refocus =
      keyboard::focus_after_restack(layout(), KeyboardControls(*this), behind->name(), name);
  ShowWindow(behind->hwnd(), SW_HIDE);
  focus(refocus);
}

}  // namespace tk::win32
