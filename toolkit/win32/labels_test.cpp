// Labels: what they draw, and the mouse over them.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {
namespace {

using testing::pump;
using testing::Rig;
using winapi::narrow;

// A path too long for the status label: its lines are drawn whole, the last of them ending in
// the end of the path, and a screen reader still reads all of it.
TEST(Win32Label, APathTooLongForItsBoxShowsItsEndAndNoCutLine) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  std::string path = "Selected Folder: Z:";
  for (int i = 0; i < 12; ++i) path += "\\a folder with a long name " + std::to_string(i);
  path += "\\GTA San Andreas";
  f.set_text("status", path);
  const HWND label = f.child("status");
  wchar_t whole[1024] = {};
  GetWindowTextW(label, whole, 1024);
  EXPECT_EQ(narrow(whole), path) << "the window text is what a screen reader reads";
  RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT box{};
  GetClientRect(label, &box);
  const HDC dc = GetDC(label);
  const COLORREF paper = GetSysColor(COLOR_BTNFACE);
  // Rows with ink, from the top.
  std::vector<bool> inked(static_cast<std::size_t>(box.bottom), false);
  for (int y = 0; y < box.bottom; ++y) {
    for (int x = 0; x < box.right && !inked[static_cast<std::size_t>(y)]; x += 1) {
      inked[static_cast<std::size_t>(y)] = GetPixel(dc, x, y) != paper;
    }
  }
  TEXTMETRICW tm{};
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  const int lines = box.bottom / tm.tmHeight;
  ASSERT_GE(lines, 1);
  for (int y = lines * tm.tmHeight; y < box.bottom; ++y) {
    EXPECT_FALSE(inked[static_cast<std::size_t>(y)]) << "a line cut at row " << y;
  }
  bool last_line_inked = false;
  for (int y = (lines - 1) * tm.tmHeight; y < lines * tm.tmHeight; ++y) {
    last_line_inked = last_line_inked || inked[static_cast<std::size_t>(y)];
  }
  EXPECT_TRUE(last_line_inked) << "the end of the path is drawn";
}

TEST(Win32Label, PressReleaseAndClickArriveInThisOrderFromAnyButton) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  std::string events;
  f.on("link", Event::mouse_down, [&] { events += "down "; });
  f.on("link", Event::mouse_up, [&] { events += "up "; });
  f.on("link", Event::click, [&] { events += "click "; });
  rig.toolkit.show(f);
  f.bring_to_front("page_about");
  pump(rig.toolkit);
  const HWND link = f.child("link");
  const LPARAM inside = MAKELPARAM(5, 5);
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  SendMessageW(link, WM_LBUTTONUP, 0, inside);
  SendMessageW(link, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, inside);
  SendMessageW(link, WM_RBUTTONUP, MK_SHIFT, inside);
  EXPECT_EQ(events, "down up click down up click ");
  f.set_fore_color("link", 0xFF0000);
  f.set_underline("link", true);
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_TRUE(lf.lfUnderline);
}

LRESULT CALLBACK count_paints(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                              DWORD_PTR paints) {
  if (msg == WM_PAINT) ++*reinterpret_cast<int*>(paints);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// The blink changes a label's colour twice a second: each paint more is a wake-up more of an idle
// program. A new colour, and a new font, are each drawn once.
TEST(Win32Label, ANewLookIsDrawnOnce) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  f.bring_to_front("page_about");
  pump(rig.toolkit);
  const HWND link = f.child("link");
  int paints = 0;
  ASSERT_TRUE(SetWindowSubclass(link, count_paints, 1, reinterpret_cast<DWORD_PTR>(&paints)));
  f.set_fore_color("link", 0xFF0000);
  pump(rig.toolkit);
  EXPECT_EQ(paints, 1) << "a new colour";
  // The link comes underlined.
  f.set_underline("link", false);
  pump(rig.toolkit);
  EXPECT_EQ(paints, 2) << "the underline taken off";
  RemoveWindowSubclass(link, count_paints, 1);
}

TEST(Win32Label, ShowAmpersandsAsTheyAre) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  for (const Control& c : testing::pages.controls) {
    if (c.kind != Kind::label) continue;
    EXPECT_NE(GetWindowLongPtrW(f.child(c.name), GWL_STYLE) & SS_NOPREFIX, 0) << c.name;
  }
  // A label that grows to fit measures every '&' too.
  const std::wstring text = L"&&&&&&&&";
  f.set_text("heading", winapi::narrow(text));
  const HWND label = f.child("heading");
  const HDC dc = GetDC(label);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT want{};
  DrawTextW(dc, text.c_str(), -1, &want, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT got{};
  GetClientRect(label, &got);
  EXPECT_EQ(got.right, want.right);
}

}  // namespace
}  // namespace tk::win32
