#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/keyboard.h"
#include "toolkit/toolkit.h"

// What the conformance suite asks of a realisation: to show a window and to act in it as a user
// does, through the system's own events, and to read back what the window shows and what a
// screen reader is told. The suite is written once against it; each realisation's tests supply
// one, so that a rule kept differently in one of them fails there.
namespace tk::conformance {

class Driver {
 public:
  virtual ~Driver() = default;

  // A window of the layout, shown with the focus on its first stop, as the system shows it.
  virtual Form& open(const Layout& layout) = 0;
  // A window of the layout shown modally over the one opened, as the system shows it, with
  // while_up run once inside its show as the user's turn; returns once the show has ended. The
  // other calls keep acting in the window opened.
  virtual void open_modal(const Layout& layout, const std::function<void(Form&)>& while_up) = 0;
  // Runs the program's loop on the window opened, as its entry does, with first run once the
  // loop runs; returns once the window is unloaded. The program's end ends the process, with
  // exit code 0, as on the system.
  virtual void run(const std::function<void()>& first) = 0;
  // What the desktop asks of the window when the user closes it from outside (the taskbar, the
  // window manager), which reaches a window behind a dialog too.
  virtual void close_window(Form& form) = 0;
  // The mouse's left button pressed and let go over the middle of the control.
  virtual void click(std::string_view control) = 0;
  // A click, or a double-click, on the entry of a list that shows this text.
  virtual void click_entry(std::string_view list, std::string_view entry) = 0;
  virtual void double_click_entry(std::string_view list, std::string_view entry) = 0;
  // A key pressed where the focus is.
  virtual void key(keyboard::Key key) = 0;
  // Lets the system deliver what is pending.
  virtual void settle() = 0;

  // The control that shows the keyboard focus; empty where none does.
  virtual std::string focused() = 0;
  // Whether the control is on the screen: its own window and every page holding it shown.
  virtual bool showing(std::string_view control) = 0;
  // Whether an option shows itself selected.
  virtual bool shows_selected(std::string_view option) = 0;
  // The entries a list shows, in order, and the one it shows as current or highlighted.
  virtual std::vector<std::string> entries(std::string_view list) = 0;
  virtual std::string current_entry(std::string_view list) = 0;
  // The name a screen reader reads for the control.
  virtual std::string accessible_name(std::string_view control) = 0;
  // The languages the system asks the program's windows to speak in, as the toolkit reads them.
  virtual std::vector<std::string> ui_languages() = 0;

  // A new folder holding empty subfolders of these names, as the toolkit takes paths.
  virtual std::string folder_with(const std::vector<std::string>& subfolders) = 0;
};

// The realisation's driver, made afresh for each test.
std::unique_ptr<Driver> make_driver();

}  // namespace tk::conformance
