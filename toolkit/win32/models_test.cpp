/*
 * Checks the plain functions that the folder tree, the drive list and the window's look are built
 * on: splitting paths, labelling and choosing drives, and picking a font, a DPI, a colour and what
 * a screen reader is told. No window is created. What would come from the system, such as volume
 * names and DPIs, is passed in as values or by a callback, so one machine can check cases of
 * several. Only the last test reads real data, the program's two layouts, and so a change to their
 * controls can make it fail.
 */
#include <gtest/gtest.h>

#include <set>

#include "folder_dialog/direction_load.h"
#include "main_window/main_layout.h"
#include "toolkit/win32/drive_model.h"
#include "toolkit/win32/folder_model.h"
#include "toolkit/win32/look.h"

namespace tk::win32 {
namespace {

using Strings = std::vector<std::string>;

TEST(FolderModel, ParentsStopAtTheRootOfThePath) {
  const struct {
    const char* path;
    const char* root;
    Strings chain;
  } cases[] = {
      {R"(C:\Games\San Andreas)", R"(C:\)", {R"(C:\)", R"(C:\Games)", R"(C:\Games\San Andreas)"}},
      {R"(C:\)", R"(C:\)", {R"(C:\)"}},
      {R"(d:\a\\b\)", R"(d:\)", {R"(d:\)", R"(d:\a)", R"(d:\a\b)"}},
      {R"(\\server\share\games)",
       R"(\\server\share\)",
       {R"(\\server\share\)", R"(\\server\share\games)"}},
      {R"(\\server\share)", R"(\\server\share\)", {R"(\\server\share\)"}},
      {R"(\\server)", "", {R"(\\server)"}},
      {"relative", "", {"relative"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folders::root_of(c.path), c.root) << c.path;
    EXPECT_EQ(folders::chain(c.path), c.chain) << c.path;
  }
}

// A label is the last part of a path, but a root has none: a drive's root is shown whole and a
// share's without its closing backslash. Ampersands and non-ASCII bytes come back unchanged.
TEST(FolderModel, LabelsNamesAndChildren) {
  EXPECT_EQ(folders::label(R"(C:\)"), R"(C:\)");
  EXPECT_EQ(folders::label(R"(\\server\share\)"), R"(\\server\share)");
  EXPECT_EQ(folders::label(R"(\\server\share\games)"), "games");
  EXPECT_EQ(folders::label("C:\\Rock & Roll"), "Rock & Roll");
  EXPECT_EQ(folders::label("C:\\\xE6\xB8\xB8\xE6\x88\x8F"), "\xE6\xB8\xB8\xE6\x88\x8F");
  // The separator is added only where the parent does not already end in one, as a drive's root
  // does.
  EXPECT_EQ(folders::child(R"(C:\)", "data"), R"(C:\data)");
  EXPECT_EQ(folders::child(R"(C:\Games)", "data"), R"(C:\Games\data)");
  EXPECT_EQ(folders::normalised("C:"), R"(C:\)");
  EXPECT_EQ(folders::normalised(R"(\\server\share)"), R"(\\server\share\)");
  EXPECT_EQ(folders::normalised(R"(C:\Games)"), R"(C:\Games)");
}

TEST(DriveModel, OnlyLocalDrivesAreAskedForTheirNames) {
  std::set<std::string> asked;
  const auto entries = drives::entries({{R"(A:\)", drives::Type::removable},
                                        {R"(C:\)", drives::Type::fixed},
                                        {R"(D:\)", drives::Type::optical},
                                        {R"(N:\)", drives::Type::remote},
                                        {R"(R:\)", drives::Type::ram}},
                                       [&](const std::string& root) -> std::optional<std::string> {
                                         // Records each root whose name is requested, so that the
                                         // test can tell which drives were left alone.
                                         asked.insert(root);
                                         // No name to give: the label must then be the bare
                                         // letter, as entries[4] shows.
                                         if (root == R"(R:\)") return std::nullopt;
                                         return "System";
                                       });
  EXPECT_EQ(asked, (std::set<std::string>{R"(C:\)", R"(R:\)"}));
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].label, "A:");
  EXPECT_EQ(entries[1].label, "C: [System]");
  EXPECT_EQ(entries[3].label, "N:");
  EXPECT_EQ(entries[4].label, "R:");
  // The letter is matched whatever its case, so n: finds N:, the entry at index 3. A share matches
  // no drive and falls back to the first entry; an empty list gives -1.
  EXPECT_EQ(drives::initial(entries, R"(n:\Velquist)"), 3);
  EXPECT_EQ(drives::initial(entries, R"(\\server\share\Velquist)"), 0);
  EXPECT_EQ(drives::initial({}, R"(C:\)"), -1);
}

TEST(DriveModel, AChoiceIsMadeWhenTheListClosesOnEnterOrOnLeavingNeverOnAHighlight) {
  using drives::Input;
  // The second argument is the entry picked and the third the one in use. Moving from 1 to 2
  // counts, staying on 1 does not, and neither does -1, where nothing is picked.
  for (const Input input : {Input::closed, Input::enter, Input::focus_lost}) {
    EXPECT_TRUE(drives::chooses(input, 2, 1));
    EXPECT_FALSE(drives::chooses(input, 1, 1)) << "the drive in use is no new choice";
    EXPECT_FALSE(drives::chooses(input, -1, 1));
  }
  EXPECT_FALSE(drives::chooses(Input::highlight, 2, 1));
}

// The first flag wins over the second, and the name passed in is used only when both are false.
TEST(Look, TheChineseFaceNameIsKeptAndTheFallbacksReadEverywhere) {
  EXPECT_EQ(look::choose_face(true, true, "Segoe UI").name, font_face);
  const look::Face english = look::choose_face(false, true, "Segoe UI");
  EXPECT_EQ(english.name, "Microsoft YaHei");
  EXPECT_TRUE(english.chinese_charset);
  const look::Face fallback = look::choose_face(false, false, "Segoe UI");
  EXPECT_EQ(fallback.name, "Segoe UI");
  EXPECT_FALSE(fallback.chinese_charset);
}

TEST(Look, OlderSystemsScaleFromTheSystemDpiOnce) {
  // The first value present wins, in the order of the arguments. A last value of 0 counts as
  // missing and gives 96.
  EXPECT_EQ(look::pick_dpi(144, 120, 96), 144);
  EXPECT_EQ(look::pick_dpi(std::nullopt, 120, 96), 120) << "Windows 8.1: the monitor's";
  EXPECT_EQ(look::pick_dpi(std::nullopt, std::nullopt, 120), 120) << "Windows 7: the system's";
  EXPECT_EQ(look::pick_dpi(std::nullopt, std::nullopt, 0), 96);
  // An icon metric of 40 pixels at a system DPI of 120 is 32 at 96 and 48 at 144.
  EXPECT_EQ(look::metric_at(40, 120, 120), 40);
  EXPECT_EQ(look::metric_at(40, 120, 96), 32);
  EXPECT_EQ(look::metric_at(40, 120, 144), 48);
}

TEST(Look, HighContrastShowsFixedColoursInTheThemesTextAndLinkColours) {
  const look::Theme theme{0xFFFFFF, 0x00FFFF};
  const std::uint32_t red = 0x0000FF, black = 0x000000, grey = 0x808080, text = 0x101010;
  for (const std::uint32_t fixed : {red, black, grey, default_color}) {
    // In high contrast even default_color gives way to the theme; the second argument alone
    // decides between its text and link colours.
    EXPECT_EQ(look::text_color(fixed, false, true, theme, text), theme.text);
    EXPECT_EQ(look::text_color(fixed, true, true, theme, text), theme.link);
  }
  EXPECT_EQ(look::text_color(red, false, false, theme, text), red);
  EXPECT_EQ(look::text_color(black, true, false, theme, text), black);
  // Outside high contrast a fixed colour is kept, link or not, and default_color stands for the
  // text colour passed last.
  EXPECT_EQ(look::text_color(default_color, true, false, theme, text), text);
}

TEST(Look, ScreenReadersGetGroupsNamedByCaptionTheListsNamesAndTheLink) {
  std::set<std::string> groups;
  for (const Layout* layout : {&vq::main_layout, &vq::direction_load_layout}) {
    for (const Control& c : layout->controls) {
      const look::Accessible a = look::accessible(c);
      if (c.kind == Kind::group) {
        EXPECT_EQ(a.role, look::Role::grouping);
        EXPECT_EQ(a.name, c.caption);
        // A set, so a group name used in both layouts would count once in the total below.
        groups.insert(std::string(c.name));
      } else if (c.name == "Label8") {
        EXPECT_EQ(a.role, look::Role::link);
      } else if (c.name == "Drive1") {
        EXPECT_EQ(a.name, "Drive");
      } else if (c.name == "Dir1") {
        EXPECT_EQ(a.name, "Folder");
      } else {
        // A control not named above must have no role, so giving one to a new control means adding
        // a branch here.
        EXPECT_EQ(a.role, look::Role::none) << c.name;
      }
    }
  }
  EXPECT_EQ(groups.size(), 8u);
}

}  // namespace
}  // namespace tk::win32
