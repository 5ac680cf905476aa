// The command button and the option button.
#include "toolkit/win32/widgets.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

void Button::create() { make_window(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0); }

bool Button::enter() {
  form_.raise(name(), Event::click);
  return true;
}

void Button::command(int code) {
  if (code == BN_CLICKED) form_.raise(name(), Event::click);
}

void Option::create() {
  make_window(L"BUTTON", BS_RADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP, 0);
  if (selected_) SendMessageW(hwnd(), BM_SETCHECK, BST_CHECKED, 0);
}

bool Option::enter() {
  press();
  return true;
}

void Option::command(int code) {
  if (code == BN_CLICKED && !taking_focus_) press();
}

void Option::set_selected(bool on) {
  selected_ = on;
  if (hwnd() != nullptr) SendMessageW(hwnd(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Option::press() {
  form_.select_option(*this);
  form_.raise(name(), Event::click);
}

std::optional<LRESULT> Option::message(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_SETFOCUS) return std::nullopt;
  // The click that the button sends while it takes the focus is not a press.
  taking_focus_ = true;
  const LRESULT result = pass(msg, wp, lp);
  taking_focus_ = false;
  return result;
}

}  // namespace tk::win32
