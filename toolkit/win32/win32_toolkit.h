#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "toolkit/portable_toolkit.h"
#include "toolkit/win32/accessibility.h"

namespace tk::win32 {

class Win32Form;

// The toolkit on the Win32 API. One per program; every window of the program belongs to it.
class Win32Toolkit : public PortableToolkit {
 public:
  Win32Toolkit(HINSTANCE instance, int icon_resource, const Program& program);
  ~Win32Toolkit() override;

  std::unique_ptr<Form> create(const Layout& layout) override;
  [[noreturn]] void end_program() override;
  std::string program_folder() const override;
  std::optional<std::string> set_clipboard_text(std::string_view text) override;
  void shell_open(std::uintptr_t owner, std::string_view verb, std::string_view file) override;
  void set_busy(bool busy) override;
  std::vector<std::string> ui_languages() const override;
  bool has_program_face() const override { return has_program_face_; }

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
  // The program's window that the user works in now; none while none is shown.
  HWND active_window() const;

 private:
  void show_window(PortableForm& form, PortableForm* owner) override;
  // As a standard modal dialog: owned by the window that was active, the others disabled.
  void begin_modal(PortableForm& form, PortableForm* owner) override;
  void end_modal(PortableForm& form) override;
  // Delivers the next message, waiting for it; the exit code once WM_QUIT comes.
  std::optional<int> handle_next() override;
  Answer show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                  PortableForm* owner) override;
  void rethrow_failure();

  HINSTANCE instance_;
  int icon_resource_;
  std::wstring form_class_;
  std::wstring frame_class_;
  std::wstring image_class_;
  std::wstring face_;  // the layouts' face, or the system's message font where it is missing
  BYTE charset_;
  bool has_program_face_;
  std::exception_ptr failure_;
  HCURSOR before_busy_ = nullptr;    // the cursor the wait cursor took the place of
  bool last_input_was_key_ = false;  // rather than the mouse
  ComSession com_;                   // before what holds COM objects, so that it ends after them
  Accessibility accessibility_{com_};
};

// For the program's entry: its last word when it cannot go on.
void report_fatal(std::string_view prompt, std::string_view title);

}  // namespace tk::win32
