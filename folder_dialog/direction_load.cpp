/*
 * Lets the user pick the game folder in a modal dialog built from a static table of controls.
 * Opening a folder in the list puts it in chosen_ at once; a new drive only moves the list, and
 * the change that follows does the choosing. Confirm and the close box merely end the showing, so
 * show_modal returns whatever chosen_ holds then, which is empty after a close with no choice.
 */
#include "folder_dialog/direction_load.h"

#include <array>

#include "words/words.h"

namespace vq {

namespace {

using tk::Kind;

constexpr int pt9 = 900;

// Places and sizes are in twips. The number after the font size is the tab order: focus starts on
// 0, Tab goes to 1 and then to 3, as the label at 2 takes none.
constexpr std::array controls{
    tk::Control{"Drive1", Kind::drive_list, "", "", 105, 105, 4530, 375, pt9, 0},
    tk::Control{"Dir1", Kind::folder_list, "", "", 105, 525, 4530, 2370, pt9, 1},
    tk::Control{"Label1", Kind::label, "", "", 105, 3045, 4530, 750, pt9, 2,
                tk::flag::path_ellipsis},
    tk::Control{"Command1", Kind::button, "", words::mark("Confirm"), 1470, 3990, 1800, 435, pt9,
                3},
};

}  // namespace

const tk::Layout direction_load_layout{
    "directionLoad", words::mark("Select San Andreas Direction"), 4755, 4500, 0, controls};

DirectionLoad::DirectionLoad(tk::Toolkit& toolkit)
    : toolkit_(toolkit), form_(toolkit.create(direction_load_layout)) {
  form_->on_load([this] { directionLoad_Load(); });
  form_->on("Drive1", tk::Event::change, [this] { Drive1_Change(); });
  form_->on("Dir1", tk::Event::change, [this] { Dir1_Change(); });
  form_->on("Command1", tk::Event::click, [this] { Command1_Click(); });
  // The handler leaves the request's bool alone, so Cancel still closes the dialog, with nothing
  // chosen.
  form_->on_close_request([this](bool&) { directionLoad_QueryUnload(); });
}

std::string DirectionLoad::show_modal() {
  toolkit_.show_modal(*form_);
  return chosen_;
}

// The starting folder is only shown: chosen_ stays empty until the user opens a folder, even this
// one, or picks a drive.
void DirectionLoad::directionLoad_Load() { form_->set_folder("Dir1", toolkit_.program_folder()); }

void DirectionLoad::Drive1_Change() { form_->set_folder("Dir1", form_->drive("Drive1")); }

void DirectionLoad::Dir1_Change() {
  chosen_ = form_->folder("Dir1");
  form_->set_text("Label1", words::format("Selected Folder: {folder}", {{"folder", chosen_}}));
}

void DirectionLoad::Command1_Click() {
  if (chosen_.empty()) {
    toolkit_.message_box(words::text("Please select the folder where San Andreas is!"),
                         tk::BoxKind::ok_warning, words::text("Caution"));
    return;
  }
  form_->unload();
}

void DirectionLoad::directionLoad_QueryUnload() {
  if (!chosen_.empty()) return;
  exit_answer = std::to_string(tk::button_code(
      toolkit_.message_box(words::text("Do you want to exit?"), tk::BoxKind::ok_cancel_question,
                           words::text("Wait..."))));
  if (std::stoi(exit_answer) == tk::button_code(tk::Answer::ok)) toolkit_.end_program();
}

}  // namespace vq
