/*
 * Checks drive and folder lists through a real form on the headless toolkit. Rig creates the
 * window, records the events its handlers receive in clicks, then shows it; the test acts through
 * f and compares the boxes and clicks that result.
 */
#include "toolkit/headless/headless.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tk::headless {
namespace {

// Of the two top-level frames page_b comes last, so it starts in front and a_go, on page_a, is out
// of the user's reach.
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
  // The order of these members matters: ui must exist before form is created from it and must
  // outlive it, and f refers to what form owns.
  HeadlessToolkit ui;
  std::unique_ptr<Form> form;
  HeadlessForm& f;
  std::vector<std::string> clicks;
};

TEST(HeadlessLists, ADriveIsItsRootAndAnUnreadableOneIsReportedAndKeepsTheList) {
  Rig rig;
  rig.ui.set_drives({{"C:\\", true}, {"A:\\", false}});
  rig.f.set_folder("folders", "D:");
  EXPECT_EQ(rig.f.folder("folders"), "D:\\");
  // The same folder as "D:" gave, so it must add no second "folders changed".
  rig.f.set_folder("folders", "D:\\");
  // Queued before the pick, because a box with no answer waiting throws.
  rig.ui.answer(Answer::ok);
  ASSERT_TRUE(rig.f.pick_drive("drives", "A:\\"));
  ASSERT_EQ(rig.ui.boxes().size(), 1u);
  EXPECT_EQ(rig.ui.boxes()[0].prompt, "The drive A:\\ cannot be read.\n\nThe device is not ready.");
  // The single entry comes from the first set_folder; the refused drive raises no change.
  EXPECT_EQ(rig.clicks, (std::vector<std::string>{"folders changed"}));
}

}  // namespace
}  // namespace tk::headless
