// The borderless frame of a page stack and the captioned frame.
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {

void Frame::create() {
  make_window(form_.toolkit().frame_class(), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

std::optional<LRESULT> Frame::message(UINT msg, WPARAM wp, LPARAM) {
  if (msg != WM_ERASEBKGND) return std::nullopt;
  return erase_background(hwnd(), reinterpret_cast<HDC>(wp));
}

void Group::show_text() {
  if (hwnd() != nullptr) InvalidateRect(hwnd(), nullptr, TRUE);
}

std::optional<LRESULT> Group::message(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return Frame::message(msg, wp, lp);
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd(), &ps);
  paint(dc);
  EndPaint(hwnd(), &ps);
  return 0;
}

// Drawn by the frame itself rather than a group box, so that it can clip its children and paint
// its whole background like any other frame.
void Group::paint(HDC dc) {
  RECT rc{};
  GetClientRect(hwnd(), &rc);
  const std::wstring caption = winapi::widen(text());
  const HGDIOBJ old = SelectObject(dc, font(false));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT edge = rc;
  edge.top = tm.tmHeight / 2;
  DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
  RECT title{px(120), 0, rc.right - px(120), tm.tmHeight};
  DrawTextW(dc, caption.c_str(), -1, &title, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  title.left -= px(30);
  title.right += px(30);
  FillRect(dc, &title, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, caption.c_str(), -1, &title, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace tk::win32
