/*
 * Connects the controls of the form built from main_layout to the patch code in Module1. Showing
 * the form runs main_Load, which loads the profile and copies its names and lines into labels and
 * text boxes. After that, buttons install, reset or copy a line, one timer blinks the notice, and
 * another keeps the selected page button's frame in front. The manual form can stay in front only
 * because but_manual_Click stops that second timer until but_auto_Click.
 */
#include "main_window/main_window.h"

#include "main_window/credits.h"
#include "main_window/main_layout.h"

namespace vq {

namespace {

// Red sits in the low byte and blue in the high one, so 0x0000FF is red, the reverse of the RRGGBB
// order of web colours.
constexpr std::uint32_t red = 0x0000FF, blue = 0xFF0000, black = 0x000000;

}  // namespace

// The handlers capture this, so the window must stay at one address while its form can raise
// events, and the toolkit and module, held by reference, must outlive it.
MainWindow::MainWindow(tk::Toolkit& toolkit, Module1& module)
    : toolkit_(toolkit), module_(module), form_(toolkit.create(main_layout)) {
  using tk::Event;
  tk::Form& f = *form_;
  f.on_load([this] { main_Load(); });
  f.on("button_exit", Event::click, [this] { button_exit_Click(); });
  f.on("Timer1", Event::timer, [this] { Timer1_Timer(); });
  f.on("Timer2", Event::timer, [this] { Timer2_Timer(); });
  f.on("button_install_veh", Event::click, [this] { button_install_veh_Click(); });
  f.on("button_reset_veh", Event::click, [this] { button_reset_veh_Click(); });
  f.on("button_install_han", Event::click, [this] { button_install_han_Click(); });
  f.on("button_reset_han", Event::click, [this] { button_reset_han_Click(); });
  f.on("button_install_cc", Event::click, [this] { button_install_cc_Click(); });
  f.on("button_reset_cc", Event::click, [this] { button_reset_cc_Click(); });
  f.on("button_install_cm", Event::click, [this] { button_install_cm_Click(); });
  f.on("button_reset_cm", Event::click, [this] { button_reset_cm_Click(); });
  f.on("but_manual", Event::click, [this] { but_manual_Click(); });
  f.on("but_auto", Event::click, [this] { but_auto_Click(); });
  // What is copied is the text in the named box at that moment, not the module's own line.
  f.on("but_copy_veh", Event::click, [this] { copy_line("text_veh"); });
  f.on("but_copy_han", Event::click, [this] { copy_line("text_han"); });
  f.on("but_copy_cc", Event::click, [this] { copy_line("text_cc"); });
  f.on("but_copy_cm", Event::click, [this] { copy_line("text_cm"); });
  f.on("Label8", Event::mouse_down, [this] { Label8_MouseDown(); });
  f.on("Label8", Event::mouse_up, [this] { Label8_MouseUp(); });
  f.on("Label8", Event::click, [this] { Label8_Click(); });
}

void MainWindow::show() { toolkit_.show(*form_); }

void MainWindow::main_Load() {
  tk::Form& f = *form_;
  // Has to come first: the texts below are built from the fields it fills, such as "Replace
  // stallion (439)" from the model's name and id.
  module_.load_profile();
  f.set_title(module_.mod_name + " Velquist");
  f.set_text("Label17", credits::rights_line);
  f.set_text("Label14", module_.mod_name);
  f.set_text("label_modname", module_.mod_name);
  f.set_text("label_idrp", "Replace " + module_.model_name + " (" + module_.model_id + ")");
  f.set_text("label_idrp2", "Replace " + module_.model_name + " (" + module_.model_id + ")");
  f.set_text("text_veh", module_.veh_line);
  f.set_text("text_han", module_.han_line);
  f.set_text("text_cc", module_.cc_line);
  f.set_text("text_cm", module_.cm_line);
  // The Home page shows from the start rather than from the poll's first tick.
  f.bring_to_front("frame_home");
}

void MainWindow::button_exit_Click() { toolkit_.end_program(); }

void MainWindow::Timer1_Timer() {
  // blink_on starts false, so the first tick turns the notice blue and the second red again.
  if (blink_on) {
    form_->set_fore_color("label_pls", red);
    blink_on = false;
  } else {
    form_->set_fore_color("label_pls", blue);
    blink_on = true;
  }
}

void MainWindow::Timer2_Timer() {
  tk::Form& f = *form_;
  // With no page button selected nothing moves. Any other frame in front is covered again at the
  // next tick.
  if (f.selected("button_home")) {
    f.bring_to_front("frame_home");
  } else if (f.selected("button_data")) {
    f.bring_to_front("frame_data");
  } else if (f.selected("button_about")) {
    f.bring_to_front("frame_about");
  }
}

void MainWindow::button_install_veh_Click() { module_.install(Target::veh); }
void MainWindow::button_reset_veh_Click() { module_.reset(Target::veh); }
void MainWindow::button_install_han_Click() { module_.install(Target::han); }
void MainWindow::button_reset_han_Click() { module_.reset(Target::han); }
void MainWindow::button_install_cc_Click() { module_.install(Target::cc); }
void MainWindow::button_reset_cc_Click() { module_.reset(Target::cc); }
void MainWindow::button_install_cm_Click() { module_.install(Target::cm); }
void MainWindow::button_reset_cm_Click() { module_.reset(Target::cm); }

void MainWindow::but_manual_Click() {
  tk::Form& f = *form_;
  // With Data selected, a running poll would bring frame_data back over the manual form. The page
  // buttons are disabled along with it, since without the poll a click would select a page that
  // does not show.
  f.set_timer_enabled("Timer2", false);
  f.set_enabled("button_data", false);
  f.set_enabled("button_home", false);
  f.set_enabled("button_about", false);
  f.bring_to_front("frame_data_man");
}

void MainWindow::but_auto_Click() {
  tk::Form& f = *form_;
  f.set_timer_enabled("Timer2", true);
  f.set_enabled("button_data", true);
  f.set_enabled("button_home", true);
  f.set_enabled("button_about", true);
  f.bring_to_front("frame_data");
}

void MainWindow::copy_line(std::string_view text_box) {
  // An empty result means success; otherwise it holds the reason, which goes into the warning.
  if (const auto error = toolkit_.set_clipboard_text(form_->text(text_box))) {
    // Another program holding the clipboard for a moment is what makes it fail nearly always.
    toolkit_.message_box("The line was not copied to the clipboard.\n\n" + *error +
                             "\n\nAnother program may be using the clipboard: press Copy again "
                             "in a moment.",
                         tk::BoxKind::ok_warning, "Error");
    return;
  }
  toolkit_.message_box("Done!", tk::BoxKind::ok_information, "Copy's done!");
}

void MainWindow::Label8_MouseDown() {
  form_->set_fore_color("Label8", blue);
  form_->set_underline("Label8", true);
}

void MainWindow::Label8_MouseUp() {
  // Sets black outright, so after a first press the label no longer has the default colour it
  // began with.
  form_->set_fore_color("Label8", black);
  form_->set_underline("Label8", true);
}

void MainWindow::Label8_Click() {
  toolkit_.shell_open(form_->handle(), "open", credits::link_address);
}

}  // namespace vq
