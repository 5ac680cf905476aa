/*
 * Runs the folder dialog on the headless toolkit, with scripts standing in for the user. A test
 * queues its box answers and one script for each showing, then starts the dialog through the rig
 * or through Module1, since the modal call returns only after the script has closed the form.
 * Checks inside a script see the dialog while it is up; those after it see the folder given back
 * and the boxes shown.
 */
#include "folder_dialog/direction_load.h"

#include <gtest/gtest.h>

#include "dialogue/module1.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"

namespace vq {
namespace {

using tk::headless::HeadlessForm;
using tk::headless::HeadlessToolkit;
using tk::headless::ProgramEnded;

struct DialogRig {
  DialogRig() : m(ui) {
    // No main window is made here to load the profile, and the install test needs its lines.
    m.load_profile();
    ui.set_program_folder("C:\\Games\\Velquist");
    // E: is the drive that cannot be read; picking it brings up the toolkit's own error box.
    ui.set_drives({{"C:\\", true}, {"D:\\", true}, {"E:\\", false}});
    m.set_ask_game_folder(folder_dialog_asker(ui));
  }
  void show() {
    DirectionLoad dialog(ui);
    showing = &dialog;
    chosen = dialog.show_modal();
    // Cleared while dialog still exists, so that folder() turns to the copy in chosen before the
    // object is gone.
    showing = nullptr;
  }
  // The folder the dialog holds while it is up, and the one it gave back once it closed.
  std::string folder() const { return showing != nullptr ? showing->chosen() : chosen; }
  // Declared ahead of m because members are built in declaration order and m's constructor takes
  // ui.
  HeadlessToolkit ui;
  Module1 m;
  DirectionLoad* showing = nullptr;
  std::string chosen;
};

TEST(DirectionLoad, OpensEmptyWithTheFolderListAtTheProgramsFolder) {
  DialogRig rig;
  rig.ui.on_modal("directionLoad", [](HeadlessForm& f) {
    EXPECT_EQ(f.title(), "Select San Andreas Direction");
    EXPECT_EQ(f.folder("Dir1"), "C:\\Games\\Velquist");
    EXPECT_EQ(f.text("Label1"), "");
    EXPECT_EQ(f.state().focus(), "Drive1");
    // One double-click takes the folder the program was started from.
    f.open_folder("Dir1", "C:\\Games\\Velquist");
    f.click("Command1");
  });
  rig.show();
  EXPECT_EQ(rig.folder(), "C:\\Games\\Velquist");
}

TEST(DirectionLoad, ConfirmBeforeAnyFolderWarnsAndStays) {
  DialogRig rig;
  // Queued before the showing: the warning comes up inside the click on Command1 and needs its
  // answer there.
  rig.ui.answer(tk::Answer::ok);
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    EXPECT_TRUE(f.click("Command1"));
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(rig.folder(), "");
    EXPECT_EQ(f.text("Label1"), "");
    f.open_folder("Dir1", "D:\\Rockstar Games\\GTA San Andreas");
    f.click("Command1");
  });
  rig.show();
  ASSERT_EQ(rig.ui.boxes().size(), 1u);
  EXPECT_EQ(rig.ui.boxes()[0].prompt, "Please select the folder where San Andreas is!");
  EXPECT_EQ(rig.ui.boxes()[0].title, "Caution");
  EXPECT_EQ(rig.ui.boxes()[0].kind, tk::BoxKind::ok_warning);
  EXPECT_EQ(rig.folder(), "D:\\Rockstar Games\\GTA San Andreas");
}

TEST(DirectionLoad, OpeningAFolderTakesItAtOnceAndTheCloseBoxAsksNothing) {
  DialogRig rig;
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    // The bytes past ASCII are UTF-8 and must reach chosen_ and the label unaltered.
    f.open_folder("Dir1", "C:\\Program Files\\\xE4\xBE\xA0\xE7\x9B\x97");
    EXPECT_EQ(rig.folder(), "C:\\Program Files\\\xE4\xBE\xA0\xE7\x9B\x97");
    EXPECT_EQ(f.text("Label1"), "Selected Folder: C:\\Program Files\\\xE4\xBE\xA0\xE7\x9B\x97");
    f.close_box();
  });
  rig.show();
  EXPECT_TRUE(rig.ui.boxes().empty());
}

TEST(DirectionLoad, PickingADriveAloneSetsTheFolder) {
  DialogRig rig;
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    // Drive1_Change moves Dir1 to the drive's folder, and that move raises Dir1_Change, which
    // fills chosen_ and the label.
    f.pick_drive("Drive1", "D:\\");
    EXPECT_EQ(f.text("Label1"), "Selected Folder: D:\\");
    f.click("Command1");
  });
  rig.show();
  EXPECT_EQ(rig.folder(), "D:\\");
}

TEST(DirectionLoad, AnUnreadableDriveWarnsAndKeepsTheDriveItHad) {
  DialogRig rig;
  rig.ui.answer(tk::Answer::ok);
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    f.pick_drive("Drive1", "E:\\");
    // The drive list falls back to C: and no folder is taken, so the user must still choose one
    // before Confirm will close the dialog.
    EXPECT_EQ(f.drive("Drive1"), "C:\\");
    EXPECT_EQ(rig.folder(), "");
    f.open_folder("Dir1", "C:\\Games");
    f.click("Command1");
  });
  rig.show();
  ASSERT_EQ(rig.ui.boxes().size(), 1u);
  EXPECT_EQ(rig.ui.boxes()[0].title, "Error");
  EXPECT_NE(rig.ui.boxes()[0].prompt.find("E:\\"), std::string::npos);
}

TEST(DirectionLoad, HighlightingWithoutOpeningChangesNothing) {
  DialogRig rig;
  // This answers the exit question: a highlighted folder is not a chosen one, so closing still
  // asks.
  rig.ui.answer(tk::Answer::cancel);
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    f.highlight_folder("Dir1", "C:\\Games");
    EXPECT_EQ(f.state().row("Dir1").highlighted, "C:\\Games");
    EXPECT_EQ(rig.folder(), "");
    EXPECT_EQ(f.text("Label1"), "");
    f.close_box();
  });
  rig.show();
  EXPECT_EQ(rig.folder(), "");
}

TEST(DirectionLoad, CloseWithoutAFolderAndOkEndsTheProgramBeforeTheCallerGoesOn) {
  DialogRig rig;
  rig.ui.answer(tk::Answer::ok);
  rig.ui.on_modal("directionLoad", [](HeadlessForm& f) { f.close_box(); });
  bool went_on = false;
  // install asks for the folder, the exit question is answered with OK, and end_program throws
  // ProgramEnded here, which unwinds install before it can return.
  EXPECT_THROW(
      {
        rig.m.install(Target::cc);
        went_on = true;
      },
      ProgramEnded);
  EXPECT_FALSE(went_on);
  ASSERT_EQ(rig.ui.boxes().size(), 1u);
  EXPECT_EQ(rig.ui.boxes()[0].prompt, "Do you want to exit?");
  EXPECT_EQ(rig.ui.boxes()[0].title, "Wait...");
  EXPECT_EQ(rig.ui.boxes()[0].kind, tk::BoxKind::ok_cancel_question);
}

TEST(DirectionLoad, CancelClosesAndTheNextAttemptShowsTheDialogFresh) {
  DialogRig rig;
  testing::GameFolder game;
  game.write("carcols.dat", "stallion, stock\r\n");
  rig.ui.answer(tk::Answer::cancel);
  // The scripts run in order, one for each showing. The single install call below uses both:
  // Cancel gives it an empty folder, so it asks again with a new DirectionLoad that remembers
  // nothing.
  rig.ui.on_modal("directionLoad", [](HeadlessForm& f) { f.close_box(); });
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    EXPECT_EQ(f.text("Label1"), "");
    EXPECT_EQ(f.folder("Dir1"), "C:\\Games\\Velquist");
    f.open_folder("Dir1", game.game_path());
    f.click("Command1");
  });
  rig.ui.answer(tk::Answer::ok);
  rig.m.install(Target::cc);
  EXPECT_EQ(rig.ui.modal_shows("directionLoad"), 2);
  EXPECT_EQ(game.read("carcols.dat"), rig.m.cc_line + "\r\n");
  EXPECT_EQ(rig.ui.boxes().back().prompt, "Done!");
  // Once set, the folder is not asked for again.
  rig.ui.answer(tk::Answer::ok);
  rig.m.reset(Target::cc);
  EXPECT_EQ(rig.ui.modal_shows("directionLoad"), 2);
  EXPECT_EQ(game.read("carcols.dat"), rig.m.cc_reset + "\r\n");
}

TEST(DirectionLoad, EnterAndEscPressNothingAndEnterInTheListOpensTheHighlightedFolder) {
  DialogRig rig;
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& f) {
    // The layout gives Command1 no flags, so neither key presses it while the focus is on Drive1.
    f.press_key(tk::headless::Key::escape);
    f.press_key(tk::headless::Key::enter);
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(rig.folder(), "");
    f.press_key(tk::headless::Key::tab);
    EXPECT_EQ(f.state().focus(), "Dir1");
    f.highlight_folder("Dir1", "C:\\Games");
    f.press_key(tk::headless::Key::enter);
    EXPECT_EQ(rig.folder(), "C:\\Games");
    // Tab passes over Label1, whose number lies between those of Dir1 and Command1.
    f.press_key(tk::headless::Key::tab);
    EXPECT_EQ(f.state().focus(), "Command1");
    f.press_key(tk::headless::Key::space);
  });
  rig.show();
  EXPECT_EQ(rig.folder(), "C:\\Games");
}

}  // namespace
}  // namespace vq
