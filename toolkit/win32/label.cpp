// Static texts: the label, the line and the locked text box.
#include <algorithm>

#include "toolkit/look.h"
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "winapi/text.h"

namespace tk::win32 {

// SS_NOTIFY lets the static control receive the mouse, which message() depends on; without it
// clicks fall through to the parent. SS_NOPREFIX draws an ampersand as it is.
void Label::create() {
  make_window(L"STATIC",
              SS_NOTIFY | SS_NOPREFIX | ((row().flags & flag::centred) != 0 ? SS_CENTER : SS_LEFT),
              0);
}

void Label::adjust() {
  if (hwnd() != nullptr && (row().flags & flag::grow_to_fit) != 0) fit_to_text();
}

// Sets the colours on the DC and returns the background brush. The brush belongs to the system and
// must not be deleted. paint_path() dereferences the result unchecked, so this must go on
// returning a value.
std::optional<LRESULT> Label::color_static(HDC dc) {
  const look::Theme theme{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_HOTLIGHT)};
  SetTextColor(dc,
               look::text_color(form_.state().row(name()).color, (row().flags & flag::link) != 0,
                                form_.high_contrast(), theme, GetSysColor(COLOR_BTNTEXT)));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Label::show_text() {
  Widget::show_text();
  adjust();
  // A shorter text is drawn over the whole box again.
  if (hwnd() != nullptr && (row().flags & flag::path_ellipsis) != 0) {
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
}

bool Label::underlined() const { return form_.state().row(name()).underline; }

void Label::show_look() {
  if (hwnd() == nullptr) return;
  // Setting the font draws the label at once besides the paint asked for below: a blink, which
  // changes the colour alone, is drawn once.
  const HFONT wanted = font(underlined());
  if (reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)) != wanted) {
    SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(wanted), FALSE);
  }
  InvalidateRect(hwnd(), nullptr, TRUE);
}

// Measures one line in the font that is drawn with, as a fresh DC does not have the control's font
// selected. An empty text still gives a box of at least 1 by 1, and the position is left alone.
void Label::fit_to_text() {
  const std::wstring shown = winapi::widen(text());
  const HDC dc = GetDC(hwnd());
  const HGDIOBJ old = SelectObject(dc, font(underlined()));
  RECT rc{0, 0, 0, 0};
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &rc,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(hwnd(), dc);
  SetWindowPos(hwnd(), nullptr, 0, 0, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window text stays whole, for screen readers and for whoever reads it; only what is drawn
// gives way in the middle.
void Label::paint_path() {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd(), &ps);
  RECT box{};
  GetClientRect(hwnd(), &box);
  FillRect(dc, &box, reinterpret_cast<HBRUSH>(*color_static(dc)));
  const HGDIOBJ old = SelectObject(dc, font(underlined()));
  SetBkMode(dc, TRANSPARENT);
  constexpr UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
  // A candidate fits when, wrapped to the box's width, it is neither taller nor wider than the
  // box. Measuring uses the same format as the drawing below, so both break lines alike.
  const std::string shown = look::middle_ellipsis(text(), [&](std::string_view candidate) {
    const std::wstring wide = winapi::widen(candidate);
    RECT need{0, 0, box.right, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &need, format | DT_CALCRECT);
    return need.bottom <= box.bottom && need.right <= box.right;
  });
  const std::wstring wide = winapi::widen(shown);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, format);
  SelectObject(dc, old);
  EndPaint(hwnd(), &ps);
}

std::optional<LRESULT> Label::message(UINT msg, WPARAM, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      if ((row().flags & flag::path_ellipsis) == 0) break;
      paint_path();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With the capture the release arrives here even when the button is let go outside the
      // label.
      SetCapture(hwnd());
      pressed_ = true;
      form_.input({FormState::Input::Kind::press, name()});
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // A release with no press before it on this label is swallowed and not reported.
      if (!pressed_) return 0;
      pressed_ = false;
      ReleaseCapture();
      RECT rc{};
      GetClientRect(hwnd(), &rc);
      // The coordinates are signed, since captured releases can lie left of or above the label:
      // 0xFFFB must read as -5 and not 65531.
      const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      form_.input({PtInRect(&rc, at) ? FormState::Input::Kind::release_over
                                     : FormState::Input::Kind::release_elsewhere,
                   name()});
      return 0;
    }
    case WM_SETCURSOR:
      if ((row().flags & flag::cross_cursor) != 0) {
        SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

void Line::create() { make_window(L"STATIC", 0, 0); }

std::optional<LRESULT> Line::color_static(HDC) {
  // The low byte of the row's colour is used as a system colour index, so 0x80000010 picks index
  // 16.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(static_cast<int>(row().color & 0xFFu)));
}

void TextBox::create() {
  // Read-only instead of disabled, so the text can still be focused, selected and copied.
  make_window(L"EDIT", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
}

}  // namespace tk::win32
