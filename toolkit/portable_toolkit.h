#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/toolkit.h"

namespace tk {

class PortableForm;

// Ends a modal show and the program's loop when the system asks the program to quit while a
// dialog is up: what opened the dialog must not go on.
struct QuitRequested {
  int exit_code;
};

// The program's windows as every system keeps them. A window shows once its load handler has run
// and left it loaded; a modal one keeps the others from input until it is unloaded; the window
// the user works in is the dialog on top, or else the last one shown; and once the main window
// is gone, by whatever means, the program ends, from inside a dialog or a message box too, so
// that what waited there never goes on. A realisation supplies its native show, its way of
// keeping windows from input, its message box and its event loop.
class PortableToolkit : public Toolkit {
 public:
  void show(Form& form) final;
  void show_modal(Form& form) final;
  Answer message_box(std::string_view prompt, BoxKind kind, std::string_view title) final;
  // Handles events until the main window is unloaded or the system asks the program to quit,
  // and gives the exit code. A failure inside a handler comes out of here as the exception it
  // was.
  int run(Form& main);

  // A form joins the program's windows when it is made and leaves them when it goes.
  void add_form(PortableForm& form) { forms_.push_back(&form); }
  void remove_form(const PortableForm& form);
  // The languages the user asked the system's windows to speak in, best first, in the system's
  // names for them; and whether a face of the program's character set is installed, without
  // which its writing shows as boxes.
  virtual std::vector<std::string> ui_languages() const = 0;
  virtual bool has_program_face() const = 0;
  // In the order they were made.
  const std::vector<PortableForm*>& forms() const { return forms_; }
  bool is_main(const Form& form) const { return main_ == &form; }
  // The dialog on top; none while none is up.
  PortableForm* modal_form() const { return modal_.empty() ? nullptr : modal_.back(); }
  // Whether a dialog other than the form is on top, which keeps the form from input.
  bool behind_modal(const PortableForm& form) const;
  // The window the user works in now: the dialog on top, or else the last made that is shown;
  // none while none is.
  PortableForm* active_form() const;

 protected:
  // Shows the window centred on owner's screen, or on the main screen, with the focus on its
  // first stop.
  virtual void show_window(PortableForm& form, PortableForm* owner) = 0;
  // Keeps the other windows from input while form is up modally over owner; end_modal undoes
  // it and takes the dialog down, however its show ended.
  virtual void begin_modal(PortableForm& form, PortableForm* owner) = 0;
  virtual void end_modal(PortableForm& form) = 0;
  // Handles what the system has next, waiting for it; the exit code where the system asks the
  // program to quit.
  virtual std::optional<int> handle_next() = 0;
  virtual Answer show_box(std::string_view prompt, BoxKind kind, std::string_view title,
                          PortableForm* owner) = 0;
  // The words on a message box's buttons, for a system that gives none in the player's language.
  struct BoxButtons {
    std::string_view ok, cancel;
  };
  static BoxButtons box_buttons();
  // The main window was unloaded while the program still runs.
  bool main_gone() const;

 private:
  std::vector<PortableForm*> forms_;
  std::vector<PortableForm*> modal_;
  const Form* main_ = nullptr;  // the window run() was given, while it runs
};

}  // namespace tk
