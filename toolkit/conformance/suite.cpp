// The toolkit's rules as a user meets them, once for every realisation: each realisation's test
// program links this file with its own driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/conformance/driver.h"
#include "toolkit/folders.h"
#include "toolkit/test_layouts.h"
#include "words/words.h"

namespace tk::conformance {
namespace {

using keyboard::Key;

// Tab and Shift+Tab go round the stops that can be reached, in the order of their tab
// indexes, and the control that has the focus shows it.
TEST(Conformance, TabGoesRoundTheStopsInTheirOrder) {
  auto d = make_driver();
  Form& f = d->open(testing::pages);
  // The start page is in front: the option group and Quit, by tab index.
  EXPECT_EQ(d->focused(), "quit");
  std::vector<std::string> seen{d->focused()};
  for (int i = 0; i < 4; ++i) {
    d->key(Key::tab);
    seen.push_back(d->focused());
  }
  // Of the option group only the selected option is a stop.
  EXPECT_EQ(seen, (std::vector<std::string>{"quit", "opt_start", "quit", "opt_start", "quit"}));
  f.bring_to_front("page_files");
  d->settle();
  seen = {d->focused()};
  for (int i = 0; i < 5; ++i) {
    d->key(Key::tab);
    seen.push_back(d->focused());
  }
  EXPECT_EQ(seen.front(), "quit");
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()),
            (std::vector<std::string>{"opt_start", "one_go", "one_undo", "two_go", "to_copy"}));
  d->key(Key::shift_tab);
  EXPECT_EQ(d->focused(), "two_go");
}

// The arrow keys move the selection through the option group, the focus with it; Space and
// Enter press a focused button; Esc presses the cancel button from any page.
TEST(Conformance, ArrowsEnterSpaceAndEsc) {
  auto d = make_driver();
  Form& f = d->open(testing::pages);
  int quits = 0, copies = 0;
  f.on("quit", Event::click, [&] { ++quits; });
  f.on("copy", Event::click, [&] { ++copies; });
  d->key(Key::tab);
  ASSERT_EQ(d->focused(), "opt_start");
  d->key(Key::down);
  EXPECT_EQ(d->focused(), "opt_about");
  EXPECT_TRUE(d->shows_selected("opt_about"));
  EXPECT_FALSE(d->shows_selected("opt_start"));
  d->key(Key::up);
  d->key(Key::up);
  EXPECT_EQ(d->focused(), "opt_files");
  EXPECT_TRUE(d->shows_selected("opt_files"));
  d->key(Key::tab);
  ASSERT_EQ(d->focused(), "quit");
  d->key(Key::enter);
  d->key(Key::space);
  EXPECT_EQ(quits, 2);
  d->key(Key::escape);
  EXPECT_EQ(copies, 1) << "the cancel button lies on a page behind";
  EXPECT_EQ(d->focused(), "quit") << "Esc presses the cancel button without taking the focus";
}

// A page that goes behind takes the focus with it: the focus moves to a stop that shows.
TEST(Conformance, APageThatGoesBehindLeavesTheFocusOnOneThatShows) {
  auto d = make_driver();
  Form& f = d->open(testing::pages);
  f.bring_to_front("page_files");
  d->settle();
  d->click("one_undo");
  ASSERT_EQ(d->focused(), "one_undo");
  f.bring_to_front("page_about");
  d->settle();
  EXPECT_FALSE(d->showing("one_undo"));
  const std::string now = d->focused();
  ASSERT_FALSE(now.empty());
  EXPECT_TRUE(d->showing(now)) << now;
}

// The dialog's lists by the names every realisation gives a screen reader, in the language in
// use.
TEST(Conformance, TheListsCarryTheToolkitsNames) {
  auto d = make_driver();
  d->open(testing::dialog);
  EXPECT_EQ(d->accessible_name("drives"), words::text("Drive"));
  EXPECT_EQ(d->accessible_name("folders"), words::text("Folder"));
  if (words::in_use() == words::Language::chinese) {
    EXPECT_NE(words::text("Drive"), "Drive");
  }
}

// The system asks for the language the run is in: under Wine, LANG gives a Windows program its
// preferred UI languages, and a program on the realisation would choose the run's.
TEST(Conformance, TheSystemAsksForTheLanguageOfTheRun) {
  auto d = make_driver();
  EXPECT_EQ(words::choose(d->ui_languages(), true), words::in_use());
}

// A caption the catalogue has shows translated, to the eye and to a screen reader; one it has
// not, a file's name, as it is.
TEST(Conformance, CaptionsAreShownInTheLanguageInUse) {
  auto d = make_driver();
  Form& f = d->open(testing::pages);
  EXPECT_EQ(d->accessible_name("opt_about"), words::caption("About"));
  EXPECT_EQ(f.text("opt_about"), words::caption("About"));
  f.bring_to_front("page_copy");
  d->settle();
  EXPECT_EQ(d->accessible_name("copy"), words::caption("Copy"));
  EXPECT_EQ(d->accessible_name("box_text"), "text.dat");
  if (words::in_use() == words::Language::chinese) {
    EXPECT_NE(words::caption("About"), "About") << "the catalogue has the caption";
  }
}

// A folder's subfolders in the one order, after the folder and its parents.
TEST(Conformance, SubfoldersShowInOneOrder) {
  auto d = make_driver();
  Form& f = d->open(testing::dialog);
  const std::string folder = d->folder_with({"_Mods", "Games", "audio", "Zeta"});
  f.set_folder("folders", folder);
  d->settle();
  const std::vector<std::string> shown = d->entries("folders");
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 4, shown.end()),
            (std::vector<std::string>{"audio", "Games", "Zeta", "_Mods"}));
}

// A click on a folder list's entry only highlights it; a double-click opens it, and so does
// Enter on the entry highlighted.
TEST(Conformance, TheFolderListHighlightsOnAClickAndOpensOnADoubleClickOrEnter) {
  auto d = make_driver();
  Form& f = d->open(testing::dialog);
  const std::string folder = d->folder_with({"alpha", "beta"});
  f.set_folder("folders", folder);
  d->settle();
  int changes = 0;
  f.on("folders", Event::change, [&] { ++changes; });
  d->click_entry("folders", "beta");
  EXPECT_EQ(d->current_entry("folders"), "beta");
  EXPECT_EQ(f.folder("folders"), folder);
  EXPECT_EQ(changes, 0);
  d->double_click_entry("folders", "alpha");
  EXPECT_TRUE(f.folder("folders").ends_with("alpha")) << f.folder("folders");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d->current_entry("folders"), "alpha");
  // Back up by Enter on the folder that holds it.
  const std::string parent = folders::label(folder);
  d->click_entry("folders", parent);
  ASSERT_EQ(d->focused(), "folders");
  d->key(Key::enter);
  EXPECT_EQ(f.folder("folders"), folder);
  EXPECT_EQ(changes, 2);
}

// Moving through the closed drive list with the keys only highlights; Enter takes the drive.
TEST(Conformance, TheKeysOnTheDriveListHighlightAndEnterTakes) {
  auto d = make_driver();
  Form& f = d->open(testing::dialog);
  int changes = 0;
  f.on("drives", Event::change, [&] { ++changes; });
  ASSERT_EQ(d->focused(), "drives");
  const std::vector<std::string> drives = d->entries("drives");
  ASSERT_GE(drives.size(), 2u) << "the test needs two drives or places";
  const std::string before = f.drive("drives");
  const std::string shown = d->current_entry("drives");
  const bool last = shown == drives.back();
  d->key(last ? Key::up : Key::down);
  EXPECT_NE(d->current_entry("drives"), shown);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f.drive("drives"), before);
  d->key(Key::enter);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f.drive("drives"), before);
}

// A dialog keeps the window behind it from input for as long as it is up, and that window takes
// input again once it has gone.
TEST(Conformance, ADialogKeepsTheWindowBehindItFromInput) {
  auto d = make_driver();
  Form& f = d->open(testing::pages);
  int quits = 0;
  f.on("quit", Event::click, [&] { ++quits; });
  bool turn = false;
  d->open_modal(testing::dialog, [&](Form& dialog) {
    turn = true;
    d->click("quit");
    EXPECT_EQ(quits, 0) << "a click on the window behind the dialog";
    EXPECT_TRUE(dialog.loaded());
    dialog.unload();
  });
  ASSERT_TRUE(turn);
  d->click("quit");
  EXPECT_EQ(quits, 1);
}

// Closing the main window ends the program at once, also while a dialog is up over it: what
// opened the dialog does not go on.
TEST(ConformanceDeathTest, ClosingTheMainWindowDuringADialogEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto d = make_driver();
        Form& main = d->open(testing::pages);
        d->run([&] {
          d->open_modal(testing::dialog, [&](Form&) { d->close_window(main); });
          std::fprintf(stderr, "went on after the dialog\n");
          std::exit(3);
        });
        std::exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tk::conformance
