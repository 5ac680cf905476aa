// The main window as the toolkit builds it on Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/program.h"
#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "main_window/main_window.h"
#include "toolkit/win32/test_driver.h"
#include "winapi/text.h"

namespace vq {
namespace {

using tk::testing::Rig;

// Idle on its first page the program wakes for the blink alone: the page poll rests, and the
// notice's colour changes do not wake it.
TEST(MainWindowOnWindows, ThePollRestsWhileTheNoticeBlinks) {
  Rig rig(program);
  Module1 m(rig.toolkit);
  MainWindow window(rig.toolkit, m);
  window.show();
  tk::Form& f = window.form();
  tk::testing::pump(rig.toolkit, 100);
  int polls = 0;
  f.on("Timer2", tk::Event::timer, [&] { ++polls; });
  tk::testing::pump(rig.toolkit, 1200);
  EXPECT_EQ(polls, 0) << "the poll woke while nothing changed";
  f.unload();
}

TEST(MainWindowOnWindows, EveryControlSitsAtItsTwipsAt96And144Dpi) {
  Rig rig(program);
  tk::testing::expect_places_at(rig, main_layout, {96, 144});
}

// What Wine's proxies can read back: the names that come from window texts.
TEST(MainWindowOnWindows, EachFileFrameIsNamedByItsFileForAScreenReader) {
  Rig rig(program);
  tk::win32::Win32Form& f = rig.make(main_layout);
  rig.toolkit.show(f);
  tk::testing::pump(rig.toolkit);
  int frames = 0;
  for (const tk::Control& c : main_layout.controls) {
    if (c.kind != tk::Kind::group) continue;
    EXPECT_EQ(tk::testing::accessible_name(f.child(c.name)), winapi::widen(c.caption)) << c.name;
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(tk::testing::accessible_name(f.child("button_install_veh")), L"Install");
  EXPECT_EQ(tk::testing::accessible_name(f.child("Label8")), winapi::widen(credits::link_address));
}

// The texts of a window's children as a screen reader meets them: from the topmost down.
std::vector<std::wstring> reading_order(HWND parent) {
  std::vector<std::wstring> texts;
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t text[256] = {};
    GetWindowTextW(c, text, 256);
    if (IsWindowVisible(c)) texts.emplace_back(text);
  }
  return texts;
}

std::ptrdiff_t at(const std::vector<std::wstring>& texts, const std::wstring& text) {
  const auto it = std::find(texts.begin(), texts.end(), text);
  return it == texts.end() ? -1 : it - texts.begin();
}

TEST(MainWindowOnWindows, AScreenReaderReadsEachPageInTheLayoutsOrder) {
  Rig rig(program);
  tk::win32::Win32Form& f = rig.make(main_layout);
  f.set_text("Label14", "Mod name");
  rig.toolkit.show(f);
  f.bring_to_front("frame_about");
  tk::testing::pump(rig.toolkit);
  const auto column = reading_order(f.hwnd());
  ASSERT_EQ(column.size(), 6u) << "the page in front, four buttons and the line";
  EXPECT_EQ(std::vector(column.begin() + 1, column.begin() + 5),
            (std::vector<std::wstring>{L"Data", L"Home", L"About", L"Exit"}));
  const auto about = reading_order(f.child("frame_about"));
  const std::pair<std::string_view, std::string_view> captions[] = {
      {"Author: ", credits::author},
      {"Original Model by:", credits::model_from},
      {"Original Texture by:", credits::textures_from},
      {"My Weibo:", credits::weibo},
      {"E-Mail: ", credits::email}};
  for (const auto& [caption, value] : captions) {
    const auto c = at(about, winapi::widen(caption));
    ASSERT_GE(c, 0) << caption;
    EXPECT_EQ(at(about, winapi::widen(value)), c + 1) << caption;
  }
  EXPECT_EQ(about.front(), L"Mod name");
}

}  // namespace
}  // namespace vq
