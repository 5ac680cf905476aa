// The main window as the toolkit builds it on Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/program.h"
#include "folder_dialog/direction_load.h"
#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "main_window/main_window.h"
#include "toolkit/win32/test_driver.h"
#include "winapi/text.h"
#include "words/words.h"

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

// Every label's and button's text, as the window shows it in the run's language, fits its box at
// 96 and 144 dpi: a word that wraps past a label's lines lies under the next row, and a caption
// wider than its button is cut. Labels that grow to fit, and the dialog's path, are not held to
// it.
TEST(MainWindowOnWindows, EveryTextFitsItsBoxAt96And144Dpi) {
  Rig rig(program);
  Module1 m(rig.toolkit);
  MainWindow window(rig.toolkit, m);
  window.show();
  auto& main = static_cast<tk::win32::Win32Form&>(window.form());
  auto& dialog = rig.make(direction_load_layout);
  rig.toolkit.show(dialog);
  tk::testing::pump(rig.toolkit);
  const std::pair<tk::win32::Win32Form*, const tk::Layout*> windows[] = {
      {&main, &main_layout}, {&dialog, &direction_load_layout}};
  for (const int dpi : {96, 144}) {
    for (const auto& [f, layout] : windows) {
      if (f->dpi() != dpi) tk::testing::move_to_dpi(f->hwnd(), dpi);
    }
    tk::testing::pump(rig.toolkit);
    for (const auto& [f, layout] : windows) {
      for (const tk::Control& row : layout->controls) {
        const bool label = row.kind == tk::Kind::label;
        if ((!label && row.kind != tk::Kind::button && row.kind != tk::Kind::option) ||
            (row.flags & (tk::flag::grow_to_fit | tk::flag::path_ellipsis)) != 0) {
          continue;
        }
        const HWND hwnd = f->child(row.name);
        wchar_t text[512] = {};
        GetWindowTextW(hwnd, text, 512);
        if (text[0] == L'\0') continue;
        RECT box{};
        GetClientRect(hwnd, &box);
        const HDC dc = GetDC(hwnd);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        RECT need{0, 0, box.right, 0};
        DrawTextW(dc, text, -1, &need,
                  DT_CALCRECT | DT_NOPREFIX | (label ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        // A button's own edge takes a few pixels either side.
        const int edge = label ? 0 : MulDiv(3, dpi, 96);
        EXPECT_LE(need.bottom, box.bottom) << row.name << " at " << dpi << " dpi";
        EXPECT_LE(need.right, box.right - 2 * edge) << row.name << " at " << dpi << " dpi";
      }
    }
  }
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
    EXPECT_EQ(tk::testing::accessible_name(f.child(c.name)),
              winapi::widen(words::caption(c.caption)))
        << c.name;
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(tk::testing::accessible_name(f.child("button_install_veh")),
            winapi::widen(words::caption("Install")));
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

// A caption as the run's language shows it.
std::wstring shown(std::string_view caption) { return winapi::widen(words::caption(caption)); }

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
  EXPECT_EQ(
      std::vector(column.begin() + 1, column.begin() + 5),
      (std::vector<std::wstring>{shown("Data"), shown("Home"), shown("About"), shown("Exit")}));
  const auto about = reading_order(f.child("frame_about"));
  const std::pair<std::string_view, std::string_view> captions[] = {
      {"Author: ", credits::author},
      {"Original Model by:", credits::model_from},
      {"Original Texture by:", credits::textures_from},
      {"My Weibo:", credits::weibo},
      {"E-Mail: ", credits::email}};
  for (const auto& [caption, value] : captions) {
    const auto c = at(about, shown(caption));
    ASSERT_GE(c, 0) << caption;
    EXPECT_EQ(at(about, shown(value)), c + 1) << caption;
  }
  EXPECT_EQ(about.front(), L"Mod name");
}

}  // namespace
}  // namespace vq
