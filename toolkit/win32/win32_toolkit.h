#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tk::win32 {

class Win32Form;

// The toolkit on the Win32 API. One per program; every window of the program belongs to it.
class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit(HINSTANCE instance, int icon_resource);
  ~Win32Toolkit() override;

  std::unique_ptr<Form> create(const Layout& layout) override;
  void show(Form& form) override;
  void show_modal(Form& form) override;
  int message_box(std::string_view prompt, int style, std::string_view title) override;
  [[noreturn]] void end_program() override;
  std::string program_folder() const override;
  std::optional<std::string> set_clipboard_text(std::string_view text) override;
  void shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) override;

  // Runs the message loop until the window is gone or the program is asked to quit.
  int run(Form& main);
  // Handles the keys that work across a whole window (Tab, Enter, Esc); true when it took msg.
  bool translate_keys(const MSG& msg);

  HINSTANCE instance() const { return instance_; }
  int icon_resource() const { return icon_resource_; }

 private:
  friend class Win32Form;
  HWND active_window() const;

  HINSTANCE instance_;
  int icon_resource_;
  std::wstring face_;  // the layouts' face, or the system's message font where it is missing
  BYTE charset_;
  bool ole_ready_;
  std::vector<Win32Form*> forms_;
};

}  // namespace tk::win32
