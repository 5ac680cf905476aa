// The command button and the option button.
#include <algorithm>

#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"

namespace tk::win32 {

void Button::create() { make_window(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0); }

void Button::command(int code) {
  if (code == BN_CLICKED) form_.input({FormState::Input::Kind::click, name()});
}

void Option::create() {
  make_window(L"BUTTON", BS_RADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP, 0);
  show_selected();
}

void Option::command(int code) {
  if (code == BN_CLICKED && !taking_focus_) form_.input({FormState::Input::Kind::click, name()});
}

void Option::show_selected() {
  if (hwnd() == nullptr) return;
  const bool on = form_.state().row(name()).selected;
  SendMessageW(hwnd(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The system's dotted focus rectangle is drawn in the inverse of the fill, which on a selected
// page button's blue is orange dots that can hardly be seen. A ring of the text colour inside one
// of the window colour stands out on every fill, and follows a high-contrast theme.
std::optional<LRESULT> Option::custom_draw(const NMCUSTOMDRAW& draw) {
  if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
  if (draw.dwDrawStage != CDDS_POSTPAINT || (draw.uItemState & CDIS_FOCUS) == 0 ||
      (SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0) {
    return CDRF_DODEFAULT;
  }
  const int unit = std::max(1, px(15));
  RECT ring = draw.rc;
  InflateRect(&ring, -3 * unit, -3 * unit);
  for (const int color : {COLOR_WINDOWTEXT, COLOR_WINDOW}) {
    const HBRUSH brush = GetSysColorBrush(color);
    for (int i = 0; i < unit; ++i) {
      FrameRect(draw.hdc, &ring, brush);
      InflateRect(&ring, -1, -1);
    }
  }
  return CDRF_DODEFAULT;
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
