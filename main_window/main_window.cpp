/*
 * Fills the main window from the module's profile and turns its clicks and timer ticks into calls
 * on the module and the toolkit. The constructor only ties handlers to control names; the texts go
 * in when the form loads. After that Timer2 keeps the page in step with the selected option
 * button, except while the Manual form is up, when the poll is stopped and the options are
 * disabled. Install and Reset go to the module, while copying and the link go straight to the
 * toolkit.
 */
#include "main_window/main_window.h"

#include <utility>

#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "words/words.h"

namespace vq {

namespace {

constexpr std::uint32_t red = 0x0000FF, blue = 0xFF0000, black = 0x000000;

// The Data page's eight buttons: each rewrites its target's file with the mod's line (Install)
// or the game's own (Reset).
struct DataButton {
  std::string_view name;
  Target target;
  bool install;
};
constexpr DataButton data_buttons[] = {
    {"button_install_veh", Target::veh, true}, {"button_reset_veh", Target::veh, false},
    {"button_install_han", Target::han, true}, {"button_reset_han", Target::han, false},
    {"button_install_cc", Target::cc, true},   {"button_reset_cc", Target::cc, false},
    {"button_install_cm", Target::cm, true},   {"button_reset_cm", Target::cm, false},
};

// The Manual form's four Copy buttons, each with the text box whose line it copies.
constexpr std::pair<std::string_view, std::string_view> copy_buttons[] = {
    {"but_copy_veh", "text_veh"},
    {"but_copy_han", "text_han"},
    {"but_copy_cc", "text_cc"},
    {"but_copy_cm", "text_cm"},
};

}  // namespace

MainWindow::MainWindow(tk::Toolkit& toolkit, Module1& module)
    : toolkit_(toolkit), module_(module), form_(toolkit.create(main_layout)) {
  using tk::Event;
  tk::Form& f = *form_;
  f.on_load([this] { main_Load(); });
  f.on("button_exit", Event::click, [this] { button_exit_Click(); });
  f.on("Timer1", Event::timer, [this] { Timer1_Timer(); });
  f.on("Timer2", Event::timer, [this] { Timer2_Timer(); });
  for (const DataButton& button : data_buttons) {
    // The capture copies button into the handler, which runs long after the loop variable has
    // gone.
    f.on(button.name, Event::click, [this, button] {
      if (button.install) {
        module_.install(button.target);
      } else {
        module_.reset(button.target);
      }
    });
  }
  f.on("but_manual", Event::click, [this] { but_manual_Click(); });
  f.on("but_auto", Event::click, [this] { but_auto_Click(); });
  for (const auto& button : copy_buttons) {
    const std::string_view text_box = button.second;
    f.on(button.first, Event::click, [this, text_box] { copy_line(text_box); });
  }
  f.on("Label8", Event::mouse_down, [this] { Label8_MouseDown(); });
  f.on("Label8", Event::mouse_up, [this] { Label8_MouseUp(); });
  f.on("Label8", Event::click, [this] { Label8_Click(); });
}

void MainWindow::show() { toolkit_.show(*form_); }

void MainWindow::main_Load() {
  tk::Form& f = *form_;
  // Comes first because the lines below read the module's names and data lines.
  module_.load_profile();
  f.set_title(module_.mod_name + " Velquist");
  f.set_text("Label17", words::text(credits::rights_line));
  f.set_text("Label14", module_.mod_name);
  f.set_text("label_modname", module_.mod_name);
  const std::string replaced = words::format(
      "Replace {model} ({id})", {{"model", module_.model_name}, {"id", module_.model_id}});
  f.set_text("label_idrp", replaced);
  f.set_text("label_idrp2", replaced);
  f.set_text("text_veh", module_.veh_line);
  f.set_text("text_han", module_.han_line);
  f.set_text("text_cc", module_.cc_line);
  f.set_text("text_cm", module_.cm_line);
  // The Home page shows from the start rather than from the poll's first tick.
  f.bring_to_front("frame_home");
}

void MainWindow::button_exit_Click() { toolkit_.end_program(); }

// blink_on is true while the label is blue. With one change a tick and the layout's interval of
// 500, a full round of red and blue takes 1000.
void MainWindow::Timer1_Timer() {
  if (blink_on) {
    form_->set_fore_color("label_pls", red);
    blink_on = false;
  } else {
    form_->set_fore_color("label_pls", blue);
    blink_on = true;
  }
}

// The option buttons have no click handlers of their own, so a click turns the page at the next
// tick, which the layout's interval of 10 keeps close. With no option selected the front page
// stays as it is.
void MainWindow::Timer2_Timer() {
  tk::Form& f = *form_;
  if (f.selected("button_home")) {
    f.bring_to_front("frame_home");
  } else if (f.selected("button_data")) {
    f.bring_to_front("frame_data");
  } else if (f.selected("button_about")) {
    f.bring_to_front("frame_about");
  }
}

void MainWindow::but_manual_Click() {
  tk::Form& f = *form_;
  // but_manual lies on the Data page, so button_data is normally still selected, and a running
  // poll would bring frame_data back over this form at its next tick. The options are disabled
  // because, with the poll stopped, a click on one would turn no page.
  f.set_timer_enabled("Timer2", false);
  f.set_enabled("button_data", false);
  f.set_enabled("button_home", false);
  f.set_enabled("button_about", false);
  f.bring_to_front("frame_data_man");
}

// Undoes but_manual_Click. With button_data still selected, the poll's next tick agrees with the
// page brought up here.
void MainWindow::but_auto_Click() {
  tk::Form& f = *form_;
  f.set_timer_enabled("Timer2", true);
  f.set_enabled("button_data", true);
  f.set_enabled("button_home", true);
  f.set_enabled("button_about", true);
  f.bring_to_front("frame_data");
}

void MainWindow::copy_line(std::string_view text_box) {
  // The result is empty on success and otherwise holds the reason. The text comes from the box and
  // not from the module, so what is copied is what the box holds at that moment.
  if (const auto error = toolkit_.set_clipboard_text(form_->text(text_box))) {
    // Another program holding the clipboard for a moment is what makes it fail nearly always.
    toolkit_.message_box(words::format("The line was not copied to the clipboard.\n\n{reason}\n\n"
                                       "Another program may be using the clipboard: press Copy "
                                       "again in a moment.",
                                       {{"reason", *error}}),
                         tk::BoxKind::ok_warning, words::text("Error"));
    return;
  }
  toolkit_.message_box(words::text("Done!"), tk::BoxKind::ok_information,
                       words::text("Copy's done!"));
}

void MainWindow::Label8_MouseDown() {
  form_->set_fore_color("Label8", blue);
  form_->set_underline("Label8", true);
}

// Only the colour goes back. The layout already underlines Label8, and both mouse handlers leave
// it underlined.
void MainWindow::Label8_MouseUp() {
  form_->set_fore_color("Label8", black);
  form_->set_underline("Label8", true);
}

void MainWindow::Label8_Click() {
  toolkit_.shell_open(form_->handle(), "open", credits::link_address);
}

}  // namespace vq
