#pragma once

#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/layout.h"

namespace tk::win32 {

class Win32Form;

// One control of a form: its row of the layout and its child window, which carries this object
// in its user data, so that a message finds its control in one read. Each kind adds its own
// state and answers the messages it cares about.
class Widget {
 public:
  Widget(Win32Form& form, const Control& row, Widget* parent);
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  const Control& row() const { return row_; }
  std::string_view name() const { return row_.name; }
  HWND hwnd() const { return hwnd_; }
  Widget* parent() const { return parent_; }
  // The window that holds this control's window: its frame's, or the form's.
  HWND parent_hwnd() const;

  // Makes the child window at its place, with its font; a control without one (a timer) makes
  // nothing.
  virtual void create() = 0;
  // What the kind does once its window has its place and font: fit to the text, size its items.
  virtual void adjust() {}
  // Moves to the row's place at the form's (new) DPI and takes the font for it.
  virtual void place();

  // Notifications that the parent window reflects to the control they are about.
  virtual void command(int /*code*/) {}
  virtual std::optional<LRESULT> color_static(HDC /*dc*/) { return std::nullopt; }
  virtual void draw_item(const DRAWITEMSTRUCT& /*item*/) {}
  virtual std::optional<LRESULT> custom_draw(const NMCUSTOMDRAW& /*draw*/) { return std::nullopt; }

  // The row's text as the form's state holds it, which the window is made with and shows.
  std::string text() const;
  virtual void show_text();
  // The window is gone; the object stays until its form goes.
  void forget_window() { hwnd_ = nullptr; }

 protected:
  // Messages to the control's own window; nothing means the window's class handles it.
  virtual std::optional<LRESULT> message(UINT /*msg*/, WPARAM /*wp*/, LPARAM /*lp*/) {
    return std::nullopt;
  }
  // Creates the child window at its place, with its font, and attaches this object to it.
  void make_window(const wchar_t* window_class, DWORD style, DWORD ex_style);
  // The window's place and size in its parent at the form's DPI.
  virtual RECT bounds() const;
  virtual bool underlined() const { return false; }
  // The window class's own handling of a message.
  LRESULT pass(UINT msg, WPARAM wp, LPARAM lp);
  int px(int twips) const;
  HFONT font(bool underline) const;

  Win32Form& form_;

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void unhook(HWND hwnd);

  const Control& row_;
  Widget* parent_;
  HWND hwnd_ = nullptr;
  WNDPROC class_proc_ = nullptr;  // the window class's own procedure
};

// Paints a window's background in the dialog face colour, as every frame and box of the program.
LRESULT erase_background(HWND hwnd, HDC dc);

// The one place where a row's kind picks its class.
std::unique_ptr<Widget> make_widget(Win32Form& form, const Control& row, Widget* parent, int index);

}  // namespace tk::win32
