// The window itself: places at each DPI, icons, fonts, screen readers, subclassing, failures.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {
namespace {

using testing::expect_places_at;
using testing::key;
using testing::pump;
using testing::Rig;
using winapi::narrow;
using winapi::widen;

// Skinning tools and some input and accessibility tools subclass standard controls after the
// program has: the control must still work, and its teardown must leave their procedure be.
struct LaterSubclass {
  static constexpr wchar_t name[] = L"test.later";
  static inline int messages = 0;
  static inline bool saw_destroy = false;
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ++messages;
    if (msg == WM_NCDESTROY) saw_destroy = true;
    const auto before = reinterpret_cast<WNDPROC>(GetPropW(hwnd, name));
    if (msg == WM_NCDESTROY) RemovePropW(hwnd, name);
    return CallWindowProcW(before, hwnd, msg, wp, lp);
  }
  static void install(HWND hwnd) {
    SetPropW(hwnd, name,
             reinterpret_cast<HANDLE>(
                 SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&proc))));
  }
};

constexpr Control broken_rows[] = {
    {"Timer9", Kind::timer, "", "", 0, 0, 0, 0, 900, -1, flag::timer_on, default_color, 10},
    {"Orphan", Kind::label, "nowhere", "", 0, 0, 10, 10, 900, -1},
};

constexpr Layout broken{"broken", "A window that cannot be built", 1000, 1000, 0, broken_rows};

SIZE icon_size(HWND hwnd, WPARAM which) {
  // The window's own icon, or else its class's, as the system draws it.
  auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
  if (icon == nullptr) {
    icon = reinterpret_cast<HICON>(
        GetClassLongPtrW(hwnd, which == ICON_BIG ? GCLP_HICON : GCLP_HICONSM));
  }
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  BITMAP bm{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return {bm.bmWidth, bm.bmHeight};
}

TEST(Win32Layout, ControlPlacesFollowTheTwipsAt96And144Dpi) {
  Rig rig;
  for (const Layout* layout : {&testing::pages, &testing::dialog}) {
    expect_places_at(rig, *layout, {96, 144});
  }
}

// OLE and COM are begun when something first needs them, here a screen reader, not while the
// window is made. On a thread of its own: once a window shows, the input method may begin COM
// for the thread by itself.
TEST(Win32Com, BegunWhenAScreenReaderFirstLooksNotWhileTheWindowIsMade) {
  const auto com_on = [] {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return CoGetApartmentType(&type, &qualifier) == S_OK;
  };
  bool before = true;
  bool after = false;
  std::thread([&] {
    Rig rig;
    Win32Form& f = rig.make(testing::pages);
    f.bring_to_front("page_start");
    before = com_on();
    SendMessageW(f.child("link"), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    after = com_on();
  }).join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

TEST(Win32Fonts, UseTheLayoutsFaceOrAReadableFallback) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(f.child("quit"), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -MulDiv(975, 96, 7200));
  const std::wstring face = lf.lfFaceName;
  EXPECT_TRUE(face == widen(testing::test_program.face) || lf.lfCharSet == DEFAULT_CHARSET)
      << narrow(face);
}

// A program whose face is not installed (a stock Wine prefix, a Windows without it) still shows
// a Chinese folder name, in an installed face that has the glyphs of its character set.
TEST(Win32Fonts, AMissingFaceGivesWayToOneWithTheGlyphsOfTheProgramsSet) {
  const tk::Program missing{"ToolkitTest", "No Such Face", "No Such Face Either", 134};
  Rig rig(missing);
  Win32Form& f = rig.make(testing::dialog);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(f.child("status"), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  const std::wstring name =
      widen("\xE5\x9C\xA3\xE5\xAE\x89\xE5\x9C\xB0\xE5\x88\x97\xE6\x96\xAF ok");
  std::vector<WORD> glyphs(name.size());
  const DWORD got = GetGlyphIndicesW(dc, name.c_str(), static_cast<int>(name.size()), glyphs.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  ASSERT_EQ(got, name.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_NE(glyphs[i], 0xFFFF) << narrow(lf.lfFaceName) << " has no glyph for character " << i;
  }
}

TEST(Win32Window, AControlThatAnotherProgramSubclassedStillWorksAndKeepsTheirProcedure) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  int quits = 0;
  f.on("quit", Event::click, [&] { ++quits; });
  rig.toolkit.show(f);
  pump(rig.toolkit);
  const HWND quit = f.child("quit");
  LaterSubclass::install(quit);
  SendMessageW(quit, BM_CLICK, 0, 0);
  EXPECT_EQ(quits, 1) << "the click of a subclassed control is lost";
  EXPECT_GT(LaterSubclass::messages, 0);
  key(rig.toolkit, VK_TAB);
  key(rig.toolkit, VK_TAB);
  key(rig.toolkit, VK_TAB);
  key(rig.toolkit, VK_TAB);
  EXPECT_EQ(GetFocus(), quit) << "Tab goes round and comes back to it";
  f.destroy();
  EXPECT_TRUE(LaterSubclass::saw_destroy) << "their procedure was taken out of the chain";
}

// A per-monitor window moved to a screen of another DPI gives its exact size for that DPI when
// Windows asks, then takes the rectangle Windows suggests as it is: sizing it again makes it
// jump, and at a screen's edge flip back and forth between the two screens.
TEST(Win32Window, AMoveToAScreenOfAnotherDpiTakesTheSuggestedRectangle) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  SIZE size{1, 1};
  ASSERT_TRUE(SendMessageW(f.hwnd(), get_dpi_scaled_size, 144, reinterpret_cast<LPARAM>(&size)))
      << "the window leaves its size at the new DPI to a guess";
  // Its client area and a frame: Windows draws the frame at the new DPI, Wine at its own.
  EXPECT_GT(size.cx, MulDiv(testing::dialog.client_width, 144, 1440));
  EXPECT_GT(size.cy, MulDiv(testing::dialog.client_height, 144, 1440));
  const RECT suggested = testing::move_to_dpi(f.hwnd(), 144, 37, 41);
  pump(rig.toolkit);
  RECT now{};
  GetWindowRect(f.hwnd(), &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(now.right, suggested.right);
  EXPECT_EQ(now.bottom, suggested.bottom);
}

TEST(Win32Window, AFailureInAHandlerReachesTheMessageLoopNotTheSystem) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  f.on("quit", Event::click, [] { throw std::runtime_error("the handler failed"); });
  rig.toolkit.show(f);
  PostMessageW(f.child("quit"), BM_CLICK, 0, 0);
  try {
    rig.toolkit.run(f);
    ADD_FAILURE() << "the loop went on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the handler failed");
  }
}

TEST(Win32Window, AWindowWhoseConstructionFailsIsGoneWithItsTimer) {
  Rig rig;
  EXPECT_THROW(rig.toolkit.create(broken), std::logic_error);
  EXPECT_EQ(FindWindowW(L"ToolkitTestForm", L"A window that cannot be built"), nullptr);
  // No tick may reach a freed object.
  pump(rig.toolkit, 50);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST(Win32Window, TheIconsAreReloadedAtANewDpi) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  const auto before = SendMessageW(f.hwnd(), WM_GETICON, ICON_BIG, 0);
  EXPECT_EQ(icon_size(f.hwnd(), ICON_BIG).cx, metric_for_dpi(SM_CXICON, 96));
  testing::move_to_dpi(f.hwnd(), 144);
  EXPECT_NE(SendMessageW(f.hwnd(), WM_GETICON, ICON_BIG, 0), before);
  EXPECT_EQ(icon_size(f.hwnd(), ICON_BIG).cx, metric_for_dpi(SM_CXICON, 144));
  EXPECT_EQ(icon_size(f.hwnd(), ICON_SMALL).cx, metric_for_dpi(SM_CXSMICON, 144));
}

}  // namespace
}  // namespace tk::win32
