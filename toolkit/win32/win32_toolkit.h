#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"
#include "toolkit/win32/accessibility.h"

namespace tk::win32 {

class Win32Form;

// Ends the modal show and the message loop when the program is asked to quit (WM_QUIT) while a
// dialog is up: what opened the dialog must not go on.
struct QuitRequested {
  int exit_code;
};

// The toolkit on the Win32 API. One per program; every window of the program belongs to it.
class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit(HINSTANCE instance, int icon_resource, const Program& program);
  ~Win32Toolkit() override;

  std::unique_ptr<Form> create(const Layout& layout) override;
  void show(Form& form) override;
  void show_modal(Form& form) override;
  Answer message_box(std::string_view prompt, BoxKind kind, std::string_view title) override;
  [[noreturn]] void end_program() override;
  std::string program_folder() const override;
  std::optional<std::string> set_clipboard_text(std::string_view text) override;
  void shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) override;
  void set_busy(bool busy) override;

  // Runs the message loop until the window is gone or the program is asked to quit, and gives
  // the exit code. A failure inside a handler comes out of here as the exception it was. The
  // window is the program's: once it has gone, by whatever means, the program ends at once, also
  // from inside a modal show or a message box, so that what was waiting there never goes on.
  int run(Form& main);
  // Delivers one message, the window-wide keys first, then passes on any failure it caused.
  void dispatch(const MSG& msg);
  // Handles the keys that work across a whole window (Tab, arrows, Enter, Esc); true when it
  // took msg.
  bool translate_keys(const MSG& msg);
  // Keeps a failure from a window procedure for the message loop and asks the loop to end.
  void fail(std::exception_ptr failure);

  HINSTANCE instance() const { return instance_; }
  // The program's own window classes: for forms, frames and images.
  const wchar_t* form_class() const { return form_class_.c_str(); }
  const wchar_t* frame_class() const { return frame_class_.c_str(); }
  const wchar_t* image_class() const { return image_class_.c_str(); }
  int icon_resource() const { return icon_resource_; }
  Accessibility& accessibility() { return accessibility_; }
  ComSession& com() { return com_; }
  // The face and character set every text is drawn with.
  const std::wstring& face() const { return face_; }
  BYTE charset() const { return charset_; }
  // Whether the last input the program took was a key rather than a click.
  bool last_input_was_key() const { return last_input_was_key_; }
  // A form joins the program's windows when it is made and leaves them when it goes.
  void add_form(Win32Form* form) { forms_.push_back(form); }
  void remove_form(Win32Form* form);
  // Whether the form is the window run() was given.
  bool is_main(const Form* form) const { return main_ != nullptr && main_ == form; }
  // The program's window that the user works in now: the last shown that takes input.
  HWND active_window() const;

 private:
  void rethrow_failure();
  void end_if_main_gone();

  HINSTANCE instance_;
  int icon_resource_;
  std::wstring form_class_;
  std::wstring frame_class_;
  std::wstring image_class_;
  std::wstring face_;  // the layouts' face, or the system's message font where it is missing
  BYTE charset_;
  std::vector<Win32Form*> forms_;
  std::exception_ptr failure_;
  const Form* main_ = nullptr;       // the window run() was given, while it runs
  HCURSOR before_busy_ = nullptr;    // the cursor the wait cursor took the place of
  bool last_input_was_key_ = false;  // rather than the mouse
  ComSession com_;                   // before what holds COM objects, so that it ends after them
  Accessibility accessibility_{com_};
};

// For the program's entry: its last word when it cannot go on.
void report_fatal(std::string_view program_name, std::string_view what);

}  // namespace tk::win32
