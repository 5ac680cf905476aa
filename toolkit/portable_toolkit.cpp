/*
 * Keeps the forms and the stack of open dialogs as plain pointers it does not own, and decides
 * from them which window the user works in. Events come through handle_next, pumped by run for the
 * main window and by a nested loop in show_modal for each dialog. A quit met in the nested loop
 * travels as QuitRequested out to run, which turns it into the exit code.
 */
#include "toolkit/portable_toolkit.h"

#include <algorithm>
#include <utility>

#include "toolkit/portable_form.h"
#include "words/words.h"

namespace tk {

void PortableToolkit::remove_form(const PortableForm& form) {
  // Matched by address; a form that is in neither list changes nothing.
  std::erase(forms_, &form);
  std::erase(modal_, &form);
}

bool PortableToolkit::behind_modal(const PortableForm& form) const {
  return !modal_.empty() && modal_.back() != &form;
}

PortableForm* PortableToolkit::active_form() const {
  if (!modal_.empty()) return modal_.back();
  const auto it = std::find_if(forms_.rbegin(), forms_.rend(),
                               [](const PortableForm* f) { return f->loaded() && f->shown(); });
  return it == forms_.rend() ? nullptr : *it;
}

bool PortableToolkit::main_gone() const { return main_ != nullptr && !main_->loaded(); }

void PortableToolkit::show(Form& form) {
  auto& f = static_cast<PortableForm&>(form);
  f.raise_load();
  if (!f.loaded()) return;
  f.shown_ = true;
  show_window(f, nullptr);
}

void PortableToolkit::show_modal(Form& form) {
  auto& f = static_cast<PortableForm&>(form);
  // Asked before the form joins modal_: from then on active_form would answer with the dialog
  // itself.
  PortableForm* owner = active_form();
  f.raise_load();
  if (!f.loaded()) return;
  begin_modal(f, owner);
  modal_.push_back(&f);
  // However the show ends, the dialog goes and the others take input again.
  struct EndShow {
    PortableToolkit& toolkit;
    PortableForm& dialog;
    ~EndShow() {
      std::erase(toolkit.modal_, &dialog);
      toolkit.end_modal(dialog);
    }
  } end_show{*this, f};
  f.shown_ = true;
  show_window(f, owner);
  while (f.loaded() && !main_gone()) {
    if (const std::optional<int> quit = handle_next()) throw QuitRequested{*quit};
  }
  // The main window went during the dialog: what opened the dialog does not go on.
  if (main_gone()) end_program();
}

PortableToolkit::BoxButtons PortableToolkit::box_buttons() {
  return {words::text("OK"), words::text("Cancel")};
}

Answer PortableToolkit::message_box(std::string_view prompt, BoxKind kind, std::string_view title) {
  const Answer answer = show_box(prompt, kind, title, active_form());
  if (main_gone()) end_program();
  return answer;
}

int PortableToolkit::run(Form& main) {
  main_ = &main;
  struct Forget {
    // A reference to main_ itself, so that return and exception alike set it back to null and
    // main_gone is false outside run.
    const Form*& main;
    ~Forget() { main = nullptr; }
  } forget{main_};
  try {
    while (main.loaded()) {
      if (const std::optional<int> quit = handle_next()) return *quit;
    }
  } catch (const QuitRequested& quit) {
    return quit.exit_code;
  }
  return 0;
}

}  // namespace tk
