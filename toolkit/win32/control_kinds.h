#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/drives.h"
#include "toolkit/inputs.h"
#include "toolkit/win32/control_window.h"
#include "toolkit/win32/gdi.h"

namespace tk::win32 {

// A static text. Shows '&' as it is; takes no focus; reports presses, releases and clicks.
class Label : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  void adjust() override;
  std::optional<LRESULT> color_static(HDC dc) override;
  void show_text() override;
  // Draws the colour and the underline the form's state holds.
  void show_look();

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;
  bool underlined() const override;

 private:
  void fit_to_text();
  void paint_path();
  bool pressed_ = false;
};

// A line in a system colour.
class Line : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  std::optional<LRESULT> color_static(HDC dc) override;
};

// A locked single-line text box: the user can select and copy but not edit.
class TextBox : public Widget {
 public:
  using Widget::Widget;
  void create() override;
};

class Button : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  void command(int code) override;
};

// An option button of the form's one group, drawn as a push button. It is selected only by a
// real press (mouse, Space, Enter, an arrow key): Windows also sends a click when an unchecked
// radio button merely takes the focus, and that one is not the user's.
class Option : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  void command(int code) override;
  void show_selected();
  std::optional<LRESULT> custom_draw(const NMCUSTOMDRAW& draw) override;

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool taking_focus_ = false;
};

// A borderless frame: a page of a stack, or a panel that holds controls. A page's controls are
// made when it first shows, or when the program first asks for one of them.
class Frame : public Widget {
 public:
  using Widget::Widget;
  void create() override;

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;
};

// A frame that draws its own etched border and its caption as a title.
class Group : public Frame {
 public:
  using Frame::Frame;
  void show_text() override;

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void paint(HDC dc);
};

// Stretches its picture, one of the program's bitmap resources, over the whole box, at any DPI.
class Image : public Widget {
 public:
  using Widget::Widget;
  void create() override;

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  Bitmap picture_;
  SIZE size_{};
  bool loaded_ = false;
};

// A timer of the form's window; its id is its place in the layout, so a tick finds it at once.
class Timer : public Widget {
 public:
  Timer(Win32Form& form, const Control& row, Widget* parent, UINT_PTR id)
      : Widget(form, row, parent), id_(id) {}
  ~Timer() override;
  void create() override;
  void place() override {}
  // Runs while the form's state has it on.
  void run();

 private:
  UINT_PTR id_;
  bool on_ = false;
};

// The machine's drives in a drop-down list; a drive is taken when the choice is made, not while
// the user moves through the list.
class DriveList : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  void command(int code) override;
  // Selects the drive in use.
  void show_drive();

 protected:
  RECT bounds() const override;

 private:
  int in_use() const;
  void input(drives::Input what);
  std::vector<drives::Entry> entries_;
};

// A folder's parents from its root down, the folder itself, then its subfolders; opening one
// makes it the current folder.
class FolderList : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  void adjust() override;
  void command(int code) override;
  void draw_item(const DRAWITEMSTRUCT& item) override;
  // Shows the folder, its parents and its subfolders; the system's reason, the list as it was,
  // when it cannot be listed, unless it is to be shown even so.
  std::optional<std::string> show(const std::string& path, bool even_unlisted);

 private:
  std::vector<std::string> paths_;
  std::vector<int> levels_;
  int current_ = -1;
};

}  // namespace tk::win32
