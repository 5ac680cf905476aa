#include "toolkit/headless/headless.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tk::headless {
namespace {

constexpr std::array rows{
    Control{"page_a", Kind::frame, "", "", 0, 0, 10, 10, 900, -1},
    Control{"page_b", Kind::frame, "", "", 0, 0, 10, 10, 900, -1},
    Control{"opt_a", Kind::option, "", "A", 0, 0, 10, 10, 900, 1},
    Control{"opt_b", Kind::option, "", "B", 0, 0, 10, 10, 900, 2, flag::selected},
    Control{"quit", Kind::button, "", "Quit", 0, 0, 10, 10, 900, 0},
    Control{"a_go", Kind::button, "page_a", "Go", 0, 0, 10, 10, 900, 3},
    Control{"b_copy", Kind::button, "page_b", "Copy", 0, 0, 10, 10, 900, 4, flag::cancel_button},
    Control{"drives", Kind::drive_list, "", "", 0, 0, 10, 10, 900, 5},
    Control{"folders", Kind::folder_list, "", "", 0, 0, 10, 10, 900, 6},
};
const Layout window{"window", "Window", 100, 100, 0, rows};

struct Rig {
  Rig() : form(ui.create(window)), f(static_cast<HeadlessForm&>(*form)) {
    for (const char* name : {"opt_a", "opt_b", "quit", "a_go", "b_copy", "drives", "folders"}) {
      f.on(name, Event::click, [this, name] { clicks.push_back(name); });
    }
    f.on("drives", Event::change, [this] { clicks.push_back("drives changed"); });
    f.on("folders", Event::change, [this] { clicks.push_back("folders changed"); });
    ui.show(f);
  }
  HeadlessToolkit ui;
  std::unique_ptr<Form> form;
  HeadlessForm& f;
  std::vector<std::string> clicks;
};

TEST(HeadlessKeys, TheArrowsMoveThroughTheGroupAndEscClicksWithoutTakingTheFocus) {
  Rig rig;
  EXPECT_EQ(rig.f.state().focus(), "quit") << "a shown window's focus is on its first stop";
  ASSERT_TRUE(rig.f.press_key(Key::tab));
  EXPECT_EQ(rig.f.state().focus(), "opt_b");
  ASSERT_TRUE(rig.f.press_key(Key::right));
  EXPECT_EQ(rig.f.state().focus(), "opt_a");
  EXPECT_TRUE(rig.f.selected("opt_a"));
  ASSERT_TRUE(rig.f.press_key(Key::left));
  EXPECT_TRUE(rig.f.selected("opt_b"));
  ASSERT_TRUE(rig.f.press_key(Key::escape));
  EXPECT_EQ(rig.f.state().focus(), "opt_b");
  EXPECT_EQ(rig.clicks, (std::vector<std::string>{"opt_a", "opt_b", "b_copy"}));
}

TEST(HeadlessKeys, TheFocusLeavesAPageThatGoesBehind) {
  Rig rig;
  rig.f.press_key(Key::shift_tab);
  rig.f.press_key(Key::shift_tab);
  rig.f.press_key(Key::shift_tab);
  ASSERT_EQ(rig.f.state().focus(), "b_copy");
  rig.f.bring_to_front("page_a");
  EXPECT_EQ(rig.f.state().focus(), "a_go");
}

TEST(HeadlessLists, ADriveIsItsRootAndAnUnreadableOneIsReportedAndKeepsTheList) {
  Rig rig;
  rig.ui.set_drives({{"C:\\", true}, {"A:\\", false}});
  rig.f.set_folder("folders", "D:");
  EXPECT_EQ(rig.f.folder("folders"), "D:\\");
  rig.f.set_folder("folders", "D:\\");
  rig.ui.answer(Answer::ok);
  ASSERT_TRUE(rig.f.pick_drive("drives", "A:\\"));
  ASSERT_EQ(rig.ui.boxes().size(), 1u);
  EXPECT_EQ(rig.ui.boxes()[0].prompt, "The drive A:\\ cannot be read.\n\nThe device is not ready.");
  EXPECT_EQ(rig.clicks, (std::vector<std::string>{"folders changed"}));
}

// As on Windows: moving through the drive list with the keyboard takes nothing; Enter takes the
// drive it highlights.
TEST(HeadlessLists, EnterTakesTheDriveTheKeyboardHighlighted) {
  Rig rig;
  rig.ui.set_drives({{"C:\\", true}, {"D:\\", true}});
  while (rig.f.state().focus() != "drives") rig.f.press_key(Key::tab);
  ASSERT_TRUE(rig.f.highlight_drive("drives", "D:\\"));
  EXPECT_EQ(rig.f.drive("drives"), "C:\\");
  EXPECT_TRUE(rig.clicks.empty());
  ASSERT_TRUE(rig.f.press_key(Key::enter));
  EXPECT_EQ(rig.f.drive("drives"), "D:\\");
  EXPECT_EQ(rig.clicks, (std::vector<std::string>{"drives changed"}));
}

}  // namespace
}  // namespace tk::headless
