/*
 * Drives the main window on the headless toolkit, with no real screen, clipboard or clock. A rig
 * builds the toolkit, the module and the window and shows it; a test then clicks, presses keys and
 * moves the toolkit's time forward, and reads back the form's state, the boxes shown and the
 * clipboard. A page button only changes the selection, and the poll brings the page up on its next
 * tick, so a test advances 10 ms after a click before it looks at the page in front. Where a press
 * opens a box or a dialog, its answer is set up beforehand.
 */
#include "main_window/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder_dialog/direction_load.h"
#include "main_window/credits.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"

namespace vq {
namespace {

using tk::headless::HeadlessForm;
using tk::headless::HeadlessToolkit;
using tk::headless::Key;
using tk::headless::ProgramEnded;

// Red is in the lowest byte and blue in the third, the order of a Windows COLORREF and not that of
// web colours.
constexpr std::uint32_t red = 0x0000FF, blue = 0xFF0000, black = 0x000000;

// The order of the members matters: the module and the window are built on the toolkit, and the
// window keeps references to both, so ui must be constructed first and destroyed last.
struct MainRig {
  MainRig() : m(ui), window(ui, m) {
    m.set_ask_game_folder(folder_dialog_asker(ui));
    window.show();
  }
  // The cast is unchecked; it holds because the window is given a HeadlessToolkit to make its form
  // with.
  HeadlessForm& f() { return static_cast<HeadlessForm&>(window.form()); }
  HeadlessToolkit ui;
  Module1 m;
  MainWindow window;
};

TEST(MainWindow, LoadFillsTitleLabelsAndTextBoxesFromTheProfile) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  EXPECT_EQ(f.title(), "Tarnovel Velquist");
  EXPECT_EQ(f.text("label_modname"), "Tarnovel");
  EXPECT_EQ(f.text("Label14"), "Tarnovel");
  EXPECT_EQ(f.text("Label17"), credits::rights_line);
  EXPECT_EQ(f.text("label_idrp"), "Replace stallion (439)");
  EXPECT_EQ(f.text("label_idrp2"), "Replace stallion (439)");
  EXPECT_EQ(f.text("text_veh"), rig.m.veh_line);
  EXPECT_EQ(f.text("text_han"), rig.m.han_line);
  EXPECT_EQ(f.text("text_cc"), rig.m.cc_line);
  EXPECT_EQ(f.text("text_cm"), rig.m.cm_line);
  EXPECT_TRUE(f.selected("button_home"));
  EXPECT_EQ(f.state().focus(), "button_exit");
  EXPECT_EQ(f.state().row("label_pls").color, red);
  EXPECT_EQ(f.state().front(""), "frame_home");
  // Loading must not ask for the game folder: the path stays empty until something needs it.
  EXPECT_TRUE(rig.m.game_path.empty());
}

TEST(MainWindow, ThePollShowsTheSelectedPageWithinOneTick) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  // Home is selected at the start, so it comes last here; that way each click is a real change of
  // page.
  const std::pair<const char*, const char*> pages[] = {{"button_about", "frame_about"},
                                                       {"button_data", "frame_data"},
                                                       {"button_home", "frame_home"}};
  for (const auto& [button, frame] : pages) {
    ASSERT_TRUE(f.click(button));
    rig.ui.advance(10);
    EXPECT_EQ(f.state().front(""), frame) << button;
    EXPECT_TRUE(f.selected(button));
  }
}

TEST(MainWindow, ThePollCostsNothingWhileThePageStays) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  // Lets the first tick settle the page before the count is taken.
  rig.ui.advance(10);
  const int before = f.restacks();
  rig.ui.advance(1000);
  EXPECT_EQ(f.restacks(), before);
  f.click("button_data");
  rig.ui.advance(1000);
  // A second holds a hundred 10 ms ticks, yet the change of page may raise a frame only once.
  EXPECT_EQ(f.restacks(), before + 1);
}

// While nothing changes, the poll rests, so that an idle program does not wake a hundred times a
// second: the blink's colour changes no page. A page change made while it rests, by a click,
// by a key or by a handler that brings another page to the front, still shows within a tick.
TEST(MainWindow, ThePollRestsWhileNothingChangesAndWakesWithinATick) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  // A reference, not a copy, so that each later check reads the row's present state.
  const auto& poll = f.state().row("Timer2");
  rig.ui.advance(20);
  EXPECT_TRUE(poll.resting);
  const std::uint32_t colour = f.state().row("label_pls").color;
  // The blinks fall at 500 and 1000 ms, both inside this span, so the colour goes to blue and back
  // to red and must equal the one noted before.
  rig.ui.advance(1000);
  EXPECT_TRUE(poll.resting) << "the blink woke the poll";
  EXPECT_EQ(f.state().row("label_pls").color, colour) << "two blinks in a second";

  ASSERT_TRUE(f.click("button_data"));
  EXPECT_FALSE(poll.resting);
  rig.ui.advance(10);
  EXPECT_EQ(f.state().front(""), "frame_data");
  rig.ui.advance(1000);
  EXPECT_TRUE(poll.resting);

  // A key: the arrows move the selection through the page buttons.
  while (f.state().focus() != "button_data") ASSERT_TRUE(f.press_key(Key::tab));
  // Data is the first of the page buttons and About the last, so Up from Data wraps round to
  // About.
  ASSERT_TRUE(f.press_key(Key::up));
  ASSERT_TRUE(f.selected("button_about"));
  rig.ui.advance(10);
  EXPECT_EQ(f.state().front(""), "frame_about");
  // Long enough for the poll to rest again, so that the next step tests waking and not a poll
  // still running.
  rig.ui.advance(1000);

  // The program itself puts another page in front: the poll puts the selected one back.
  f.bring_to_front("frame_home");
  // No selection changed here: the tick has to notice that the page in front differs from the
  // selected one.
  rig.ui.advance(10);
  EXPECT_EQ(f.state().front(""), "frame_about");
}

TEST(MainWindow, TheNoticeBlinksRedAndBlueEveryHalfSecondOnEveryPage) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  // The notice starts red, so the first change is to blue.
  const std::uint32_t expected[] = {blue, red, blue, red, blue};
  for (const std::uint32_t colour : expected) {
    // 499 ms and then 1 ms pin each change to its exact moment: a blink that came early would fail
    // the first check, a late one the second.
    rig.ui.advance(499);
    EXPECT_NE(f.state().row("label_pls").color, colour);
    rig.ui.advance(1);
    EXPECT_EQ(f.state().row("label_pls").color, colour);
    // A click takes no time on the toolkit's clock, so the half seconds stay aligned while the
    // later rounds run with About selected.
    f.click("button_about");
  }
}

TEST(MainWindow, ManualHoldsThePageUntilAuto) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  f.click("button_data");
  rig.ui.advance(10);
  ASSERT_TRUE(f.click("but_manual"));
  // The Data button is still selected, so a running poll would bring frame_data back over the
  // manual form.
  EXPECT_FALSE(f.timer_enabled("Timer2"));
  for (const char* b : {"button_data", "button_home", "button_about"}) {
    EXPECT_FALSE(f.enabled(b));
    EXPECT_FALSE(f.click(b));
  }
  EXPECT_TRUE(f.enabled("button_exit"));
  EXPECT_EQ(f.state().front(""), "frame_data_man");
  rig.ui.advance(100);
  EXPECT_EQ(f.state().front(""), "frame_data_man");
  ASSERT_TRUE(f.click("but_auto"));
  EXPECT_TRUE(f.timer_enabled("Timer2"));
  // No time has passed since the click, so the button's handler itself must bring the page back,
  // without waiting for the poll.
  EXPECT_EQ(f.state().front(""), "frame_data");
  f.click("button_about");
  rig.ui.advance(10);
  EXPECT_EQ(f.state().front(""), "frame_about");
}

TEST(MainWindow, InstallAndResetButtonsRewriteTheirOwnFile) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  testing::GameFolder game;
  // The files and keys of the target table, in the order of the buttons' suffixes.
  std::vector<std::string> files;
  for (const Target t : all_targets) {
    const Module1::Row row = rig.m.row(t);
    // Keeps what follows the last backslash: "a\b.txt" gives "b.txt". A path with no backslash
    // would stay whole, since npos + 1 is 0.
    files.emplace_back(row.rel_path.substr(row.rel_path.rfind('\\') + 1));
    // The stock line starts with the row's key and ends in CRLF; the checks below expect the whole
    // line replaced and the line end kept.
    game.write(files.back(), row.key + " stock\r\n");
  }
  // Set before the first install, which opens the dialog; the handler picks the test's folder and
  // confirms it.
  rig.ui.on_modal("directionLoad", [&](HeadlessForm& dialog) {
    dialog.open_folder("Dir1", game.game_path());
    dialog.click("Command1");
  });
  f.click("button_data");
  rig.ui.advance(10);
  // Must stay in the order of all_targets, since one index picks the button, the row and the file.
  const char* suffixes[] = {"veh", "han", "cc", "cm"};
  for (std::size_t i = 0; i < all_targets.size(); ++i) {
    const Module1::Row row = rig.m.row(all_targets[i]);
    rig.ui.answer(tk::Answer::ok);
    ASSERT_TRUE(f.click(std::string("button_install_") + suffixes[i]));
    EXPECT_EQ(game.read(files[i]), row.install_line + "\r\n");
    rig.ui.answer(tk::Answer::ok);
    ASSERT_TRUE(f.click(std::string("button_reset_") + suffixes[i]));
    EXPECT_EQ(game.read(files[i]), row.reset_line + "\r\n");
  }
  // Eight presses, one question: the folder chosen at the first install serves the rest.
  EXPECT_EQ(rig.ui.modal_shows("directionLoad"), 1);
  // Four targets, each installed and reset, give one box a press.
  EXPECT_EQ(rig.ui.boxes().size(), 8u);
  for (const auto& box : rig.ui.boxes()) EXPECT_EQ(box.title, "Done!");
}

TEST(MainWindow, CopyPutsTheWholeLineOnTheClipboardThenConfirms) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  f.click("button_data");
  rig.ui.advance(10);
  f.click("but_manual");
  const std::pair<const char*, const std::string*> copies[] = {{"but_copy_veh", &rig.m.veh_line},
                                                               {"but_copy_han", &rig.m.han_line},
                                                               {"but_copy_cc", &rig.m.cc_line},
                                                               {"but_copy_cm", &rig.m.cm_line}};
  for (const auto& [button, line] : copies) {
    // Different text each round, so that a copy that did nothing cannot pass on what was there
    // before.
    rig.ui.set_clipboard("something else");
    rig.ui.answer(tk::Answer::ok);
    ASSERT_TRUE(f.click(button));
    EXPECT_EQ(rig.ui.clipboard(), *line);
    // Here "Done!" is the prompt; in the install and reset boxes it is the title.
    EXPECT_EQ(rig.ui.boxes().back().prompt, "Done!");
    EXPECT_EQ(rig.ui.boxes().back().title, "Copy's done!");
    EXPECT_EQ(rig.ui.boxes().back().kind, tk::BoxKind::ok_information);
  }
}

// Esc works whichever page is in front, though the manual form with the copy buttons is never
// opened here.
TEST(MainWindow, EscCopiesTheHandlingLineFromAnyPage) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  for (const char* page : {"button_home", "button_about", "button_data"}) {
    f.click(page);
    rig.ui.advance(10);
    rig.ui.set_clipboard("");
    rig.ui.answer(tk::Answer::ok);
    ASSERT_TRUE(f.press_key(Key::escape));
    EXPECT_EQ(rig.ui.clipboard(), rig.m.han_line) << page;
  }
}

TEST(MainWindow, AHeldClipboardWarnsSaysWhatToDoAndCopiesOnTheNextPress) {
  MainRig rig;
  rig.ui.hold_clipboard(true);
  rig.ui.answer(tk::Answer::ok);
  rig.f().press_key(Key::escape);
  // One box only: the warning takes the place of the confirmation and does not precede it.
  ASSERT_EQ(rig.ui.boxes().size(), 1u);
  EXPECT_EQ(rig.ui.boxes()[0].title, "Error");
  EXPECT_EQ(rig.ui.boxes()[0].kind, tk::BoxKind::ok_warning);
  EXPECT_NE(rig.ui.boxes()[0].prompt.find("not copied"), std::string::npos);
  EXPECT_TRUE(rig.ui.boxes()[0].prompt.ends_with("press Copy again in a moment."));
  // The failure leaves nothing behind, so the same key copies once the clipboard is free.
  rig.ui.hold_clipboard(false);
  rig.ui.answer(tk::Answer::ok);
  rig.f().press_key(Key::escape);
  EXPECT_EQ(rig.ui.clipboard(), rig.m.han_line);
}

TEST(MainWindow, TheLinkTurnsBlueWhilePressedBlackAfterAndOpensOncePerClick) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  f.click("button_about");
  rig.ui.advance(10);
  EXPECT_EQ(f.state().row("Label8").color, tk::default_color);
  EXPECT_TRUE(f.state().row("Label8").underline);
  f.press("Label8");
  EXPECT_EQ(f.state().row("Label8").color, blue);
  EXPECT_TRUE(f.state().row("Label8").underline);
  f.release("Label8");
  EXPECT_EQ(f.state().row("Label8").color, black);
  // Press and release only change the colour; opening the link belongs to the click.
  EXPECT_TRUE(rig.ui.shell_requests().empty());
  f.click("Label8");
  f.click("Label8");
  ASSERT_EQ(rig.ui.shell_requests().size(), 2u);
  for (const auto& request : rig.ui.shell_requests()) {
    EXPECT_EQ(request.owner, f.handle());
    EXPECT_EQ(request.verb, "open");
    EXPECT_EQ(request.file, credits::link_address);
  }
  EXPECT_EQ(f.text("Label8"), credits::link_address);
  EXPECT_EQ(f.state().row("Label8").color, black);
}

TEST(MainWindow, ExitEndsTheProgramFromAnyPageAndForm) {
  for (const bool manual : {false, true}) {
    // A fresh rig for each case, because the exception marks the end of the program that the rig
    // was running.
    MainRig rig;
    if (manual) rig.f().click("but_manual");
    EXPECT_THROW(rig.f().click("button_exit"), ProgramEnded);
  }
  MainRig rig;
  EXPECT_THROW(rig.f().press_key(Key::enter), ProgramEnded) << "Exit holds the focus";
}

TEST(MainWindow, TabReachesTheSelectedPageButtonOnlyAndTheArrowsChangeThePage) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  rig.ui.advance(10);
  // The focus starts on Exit. Of the three page buttons only the selected one is a Tab stop, so on
  // the Home page Tab goes back and forth between two controls.
  for (const char* next : {"button_home", "button_exit", "button_home"}) {
    ASSERT_TRUE(f.press_key(Key::tab));
    EXPECT_EQ(f.state().focus(), next);
    rig.ui.advance(10);
    EXPECT_EQ(f.state().front(""), "frame_home") << "the focus alone changes no page";
  }
  ASSERT_TRUE(f.press_key(Key::down));
  rig.ui.advance(10);
  EXPECT_EQ(f.state().focus(), "button_about");
  EXPECT_EQ(f.state().front(""), "frame_about");
  ASSERT_TRUE(f.press_key(Key::down));
  rig.ui.advance(10);
  EXPECT_EQ(f.state().front(""), "frame_data") << "the arrows wrap round the group";
  // On the Data page, Tab goes on into the page after the page buttons.
  ASSERT_TRUE(f.press_key(Key::tab));
  // The page's own controls join the Tab order once its frame is in front, which is why the poll
  // had to tick first.
  EXPECT_EQ(f.state().focus(), "button_install_veh");
  ASSERT_TRUE(f.press_key(Key::shift_tab));
  EXPECT_EQ(f.state().focus(), "button_data");
}

TEST(MainWindow, TheFocusFollowsTheFormInFrontOfTheDataPage) {
  MainRig rig;
  HeadlessForm& f = rig.f();
  f.click("button_data");
  rig.ui.advance(10);
  ASSERT_TRUE(f.click("but_manual"));
  EXPECT_EQ(f.state().focus(), "text_veh");
  ASSERT_TRUE(f.press_key(Key::shift_tab));
  EXPECT_EQ(f.state().focus(), "button_exit") << "the page buttons are disabled";
  ASSERT_TRUE(f.press_key(Key::shift_tab));
  // Exit is the first stop left, so going back from it wraps to the last control of the manual
  // form.
  EXPECT_EQ(f.state().focus(), "but_auto");
  // Enter presses the focused button, whose form then goes behind; the focus must not stay on a
  // hidden control and moves to the first one of the page now in front.
  ASSERT_TRUE(f.press_key(Key::enter));
  EXPECT_EQ(f.state().front(""), "frame_data");
  EXPECT_EQ(f.state().focus(), "button_install_veh");
}

// Unlike Exit, which throws ProgramEnded here, the close box just unloads the form.
TEST(MainWindow, TheCloseBoxClosesWithoutAQuestion) {
  MainRig rig;
  rig.f().close_box();
  EXPECT_FALSE(rig.f().loaded());
  EXPECT_TRUE(rig.ui.boxes().empty());
}

}  // namespace
}  // namespace vq
