#include "toolkit/win32/control_window.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {

Widget::Widget(Win32Form& form, const Control& row, Widget* parent)
    : form_(form), row_(row), parent_(parent) {}

Widget::~Widget() {
  if (hwnd_ != nullptr) unhook(hwnd_);
}

// Takes this procedure out of the window's chain, unless another program has put its own before
// it since: taking it out then would take theirs out too. It stays, and finds no object.
void Widget::unhook(HWND hwnd) {
  if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&proc)) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(class_proc_));
  }
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
}

HWND Widget::parent_hwnd() const { return parent_ != nullptr ? parent_->hwnd() : form_.hwnd(); }

void Widget::make_window(const wchar_t* window_class, DWORD style, DWORD ex_style) {
  // Made at its place, so that nothing has to move it before the window shows.
  const RECT at = bounds();
  const std::wstring caption = winapi::widen(text());
  if (!form_.state().row(row_.name).enabled) style |= WS_DISABLED;
  hwnd_ = CreateWindowExW(ex_style, window_class, caption.c_str(),
                          style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, at.left, at.top,
                          at.right - at.left, at.bottom - at.top, parent_hwnd(), nullptr,
                          form_.toolkit().instance(), nullptr);
  if (hwnd_ == nullptr) {
    throw std::runtime_error("The control " + std::string(row_.name) + " cannot be created. " +
                             winapi::system_reason(GetLastError()));
  }
  // The object rides in the user data, which the system's control classes leave to the
  // program, and this procedure stands before the class's own. Both are read without a call to
  // the system: a window property or the common controls' subclass, which keeps its list in one,
  // costs Wine a round trip to its server for every message.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  class_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&proc)));
  if (class_proc_ == nullptr) {
    DestroyWindow(std::exchange(hwnd_, nullptr));
    throw std::runtime_error("The control " + std::string(row_.name) + " cannot be created.");
  }
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font(underlined())), FALSE);
}

RECT Widget::bounds() const {
  const int left = px(row_.left);
  const int top = px(row_.top);
  return {left, top, left + std::max(px(row_.width), 1), top + std::max(px(row_.height), 1)};
}

LRESULT Widget::pass(UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(class_proc_, hwnd_, msg, wp, lp);
}

int Widget::px(int twips) const { return MulDiv(twips, form_.dpi(), 1440); }

HFONT Widget::font(bool underline) const { return form_.font_for(row_, underline); }

void Widget::place() {
  if (hwnd_ == nullptr) return;
  const RECT at = bounds();
  MoveWindow(hwnd_, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font(underlined())), TRUE);
  adjust();
}

std::string Widget::text() const { return form_.state().row(row_.name).text; }

void Widget::show_text() {
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, winapi::widen(text()).c_str());
}

LRESULT CALLBACK Widget::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Widget*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) {
    // Left in the chain under another program's procedure after the control went.
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC)), hwnd,
                           msg, wp, lp);
  }
  const WNDPROC class_proc = self->class_proc_;
  if (msg == WM_NCDESTROY) {
    self->unhook(hwnd);
    self->forget_window();
    return CallWindowProcW(class_proc, hwnd, msg, wp, lp);
  }
  // A failure must not unwind through the system's code: the toolkit carries it to the message
  // loop, which reports it.
  try {
    if (const auto r = self->form_.reflect(msg, wp, lp)) return *r;
    if (msg == WM_GETOBJECT) self->form_.describe_for_screen_readers();
    // The rules read the focus from the form's state, which follows the system's.
    if (msg == WM_SETFOCUS) self->form_.focus_moved(&self->row_);
    if (msg == WM_KILLFOCUS) self->form_.focus_moved(nullptr);
    if (const auto r = self->message(msg, wp, lp)) return *r;
  } catch (...) {
    self->form_.toolkit().fail(std::current_exception());
  }
  return CallWindowProcW(class_proc, hwnd, msg, wp, lp);
}

LRESULT erase_background(HWND hwnd, HDC dc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  return 1;
}

std::unique_ptr<Widget> make_widget(Win32Form& form, const Control& row, Widget* parent,
                                    int index) {
  switch (row.kind) {
    case Kind::label:
      return std::make_unique<Label>(form, row, parent);
    case Kind::line:
      return std::make_unique<Line>(form, row, parent);
    case Kind::text_box:
      return std::make_unique<TextBox>(form, row, parent);
    case Kind::button:
      return std::make_unique<Button>(form, row, parent);
    case Kind::option:
      return std::make_unique<Option>(form, row, parent);
    case Kind::frame:
      return std::make_unique<Frame>(form, row, parent);
    case Kind::group:
      return std::make_unique<Group>(form, row, parent);
    case Kind::image:
      return std::make_unique<Image>(form, row, parent);
    case Kind::timer:
      return std::make_unique<Timer>(form, row, parent, static_cast<UINT_PTR>(index) + 1);
    case Kind::drive_list:
      return std::make_unique<DriveList>(form, row, parent);
    case Kind::folder_list:
      return std::make_unique<FolderList>(form, row, parent);
  }
  throw std::logic_error("no control kind for " + std::string(row.name));
}

}  // namespace tk::win32
