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
  void set_text(std::string_view text) override;
  void set_fore_color(std::uint32_t colorref);
  void set_underline(bool on);

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;
  bool underlined() const override { return underline_; }

 private:
  void fit_to_text();
  void paint_path();
  void raise(inputs::Mouse what);
  std::uint32_t color_ = row().color;
  bool underline_ = inputs::initial(row()).underline;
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
  bool selected() const { return selected_; }
  void set_selected(bool on);
  // Selects this one of the group and reports the click.
  void press();
  std::optional<LRESULT> custom_draw(const NMCUSTOMDRAW& draw) override;

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool selected_ = inputs::initial(row()).selected;
  bool taking_focus_ = false;
};

// A borderless frame: a page of a stack, or a panel that holds controls. A page's controls are
// made when it first shows, or when the program first asks for one of them.
class Frame : public Widget {
 public:
  using Widget::Widget;
  void create() override;
  bool filled = false;

 protected:
  std::optional<LRESULT> message(UINT msg, WPARAM wp, LPARAM lp) override;
};

// A frame that draws its own etched border and its caption as a title.
class Group : public Frame {
 public:
  using Frame::Frame;
  void set_text(std::string_view text) override;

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
  void set_enabled(bool on);
  bool enabled() const { return on_; }
  void tick();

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
  std::string drive() const;
  // Takes the drive the list highlights; an open list is closed, which reports the choice.
  void choose_highlighted();

 protected:
  RECT bounds() const override;

 private:
  void input(drives::Input what);
  std::vector<drives::Entry> entries_;
  int in_use_ = -1;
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
  std::string folder() const { return folder_; }
  // Raises the change event when the folder differs from the one shown.
  void set_folder(std::string_view path);
  // Opens the folder the list highlights, or says why it cannot.
  void open_highlighted();

 private:
  // Shows the folder, its parents and its subfolders; false, with the system's error, when it
  // cannot be listed, unless it is to be shown even so.
  bool show(const std::string& path, bool even_unlisted);
  // Shows the folder, or says why it cannot, and leaves the list as it was.
  bool open(const std::string& path);
  std::string folder_;
  std::vector<std::string> paths_;
  std::vector<int> levels_;
  int current_ = -1;
};

}  // namespace tk::win32
