#pragma once

#include <memory>
#include <string_view>

#include "dialogue/module1.h"
#include "toolkit/toolkit.h"

namespace vq {

// The window the program starts with: the Home, Data and About pages behind three page buttons
// that a timer polls, and Exit.
class MainWindow {
 public:
  MainWindow(tk::Toolkit& toolkit, Module1& module);

  tk::Form& form() { return *form_; }
  // Runs the load handler and shows the window centred, Home selected.
  void show();

 private:
  // The handlers bear the names of the layout's controls; the numbered ones are its defaults.
  void main_Load();
  void button_exit_Click();
  void Timer1_Timer();  // Timer1 blinks the Home page's request to ask before reuploading
  void Timer2_Timer();  // Timer2 polls the three page buttons and brings the chosen page up
  void but_manual_Click();
  void but_auto_Click();
  void copy_line(std::string_view text_box);
  // Label8 is the About page's link to the mod's site.
  void Label8_MouseDown();
  void Label8_MouseUp();
  void Label8_Click();

  tk::Toolkit& toolkit_;
  Module1& module_;
  std::unique_ptr<tk::Form> form_;
  bool blink_on = false;
};

}  // namespace vq
