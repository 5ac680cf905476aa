// The keyboard side of a form: the toolkit's keyboard rules, answered and carried out with the
// system's windows.
#include "toolkit/keyboard.h"
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

// Windows draws no focus rectangle until the keyboard is used, and the dialog manager shows them
// on the first key it handles. The form handles its keys itself, so it says so as the dialog
// manager does; without it, a player who tabs would see nothing move.
void Win32Form::show_focus_cues() {
  if ((SendMessageW(hwnd_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0) {
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
}

bool Win32Form::can_refocus(const Widget& w) const {
  // A control not made yet is on a page that has never shown, so it cannot have the focus.
  return w.hwnd() != nullptr && reachable(w.name());
}

std::optional<keyboard::Key> key_of(WPARAM virtual_key) {
  for (const WindowKey& row : window_keys) {
    if (row.virtual_key != virtual_key) continue;
    if (row.key == keyboard::Key::tab && GetKeyState(VK_SHIFT) < 0) return keyboard::Key::shift_tab;
    return row.key;
  }
  return std::nullopt;
}

bool Win32Form::handle_key(WPARAM virtual_key) {
  const std::optional<keyboard::Key> k = key_of(virtual_key);
  if (!k) return false;
  show_focus_cues();
  return key(*k);
}

bool Win32Form::enter(const Control& focused) {
  if (focused.kind == Kind::drive_list) {
    const HWND list = widget(focused.name).hwnd();
    if (SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0) {
      // Closing it reports the choice.
      SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
      return true;
    }
  }
  return PortableForm::enter(focused);
}

void Win32Form::show_front(const Control& frame, const Control* behind) {
  build_page(frame);
  Widget& w = widget(frame.name);
  // Only the frame in front is shown: frames behind would otherwise paint through it whenever
  // one of their own controls repaints (the blinking notice). Hiding the one that held the
  // focus hands it to the form, until the rules put it back on a control.
  SetWindowPos(w.hwnd(), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (behind != nullptr) ShowWindow(widget(behind->name).hwnd(), SW_HIDE);
}

}  // namespace tk::win32
