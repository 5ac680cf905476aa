// Frames: the pages of a stack, captioned frames and the picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {
namespace {

using testing::accessible_name;
using testing::key;
using testing::pump;
using testing::Rig;
using winapi::narrow;
using winapi::widen;

BOOL CALLBACK count_child(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int descendants(HWND parent) {
  int n = 0;
  EnumChildWindows(parent, count_child, reinterpret_cast<LPARAM>(&n));
  return n;
}

TEST(Win32Frames, OnlyTheFrameInFrontIsShownAndOnTop) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  for (const char* frame : {"page_files", "page_about", "page_copy", "page_start"}) {
    f.bring_to_front(frame);
    pump(rig.toolkit);
    for (const char* other : {"page_files", "page_about", "page_copy", "page_start"}) {
      EXPECT_EQ(IsWindowVisible(f.child(other)) != 0, std::string(other) == frame) << other;
    }
    EXPECT_EQ(GetWindow(f.hwnd(), GW_CHILD), f.child(frame));
  }
}

// The picture is a bitmap resource, stretched over the box; no codec library is loaded for it.
TEST(Win32Image, TheBitmapPaintsOverTheWholeBox) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  f.bring_to_front("page_start");
  pump(rig.toolkit);
  const HWND image = f.child("picture");
  UpdateWindow(image);
  RECT rc{};
  GetClientRect(image, &rc);
  const HDC dc = GetDC(image);
  const COLORREF sky = GetPixel(dc, 1, 1);
  const COLORREF body = GetPixel(dc, rc.right / 2, rc.bottom * 65 / 118);
  const COLORREF far_corner = GetPixel(dc, rc.right - 2, rc.bottom - 2);
  ReleaseDC(image, dc);
  EXPECT_GT(GetBValue(sky), GetRValue(sky) + 30) << std::hex << sky;
  EXPECT_GT(GetBValue(far_corner), GetRValue(far_corner) + 30) << std::hex << far_corner;
  EXPECT_GT(GetRValue(body), 200) << std::hex << body;
  EXPECT_GT(GetBValue(body), 200) << std::hex << body;
  EXPECT_EQ(GetModuleHandleW(L"windowscodecs.dll"), nullptr);
}

TEST(Win32Frames, APageIsMadeWhenFirstNeededWithWhatWasSetBeforeAndOnlyOnce) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  std::string copied;
  f.on("copy", Event::click, [&] { copied = f.text("text"); });
  f.set_text("text", "a line");
  f.set_text("heading", "Title");
  rig.toolkit.show(f);
  pump(rig.toolkit);
  const int at_start = descendants(f.hwnd());
  // Esc presses the cancel button on a page that has not shown.
  key(rig.toolkit, VK_ESCAPE);
  EXPECT_EQ(copied, "a line");
  key(rig.toolkit, VK_ESCAPE);
  for (const char* page : {"page_files", "page_about", "page_copy", "page_start"}) {
    f.bring_to_front(page);
  }
  int windows = 0;
  for (const Control& c : testing::pages.controls) windows += c.kind == Kind::timer ? 0 : 1;
  EXPECT_EQ(descendants(f.hwnd()), windows) << "one window a control";
  EXPECT_LT(at_start, windows);
  wchar_t text[256] = {};
  GetWindowTextW(f.child("text"), text, 256);
  EXPECT_EQ(winapi::narrow(text), "a line");
  GetWindowTextW(f.child("heading"), text, 256);
  EXPECT_EQ(winapi::narrow(text), "Title");
}

TEST(Win32Frames, TheFocusLeavesAFrameThatGoesBehind) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  f.bring_to_front("page_files");
  pump(rig.toolkit);
  SetFocus(f.child("to_copy"));
  f.bring_to_front("page_copy");
  EXPECT_EQ(GetFocus(), f.child("text")) << "the first by tab index of the frame in front";
  EXPECT_TRUE(IsWindowVisible(GetFocus()));
  f.bring_to_front("page_files");
  EXPECT_EQ(GetFocus(), f.child("one_go"));
  // A frame with nothing to focus: the window's first control.
  f.bring_to_front("page_about");
  EXPECT_EQ(GetFocus(), f.child("quit"));
  // Focus outside the frame stays where it is.
  f.bring_to_front("page_start");
  EXPECT_EQ(GetFocus(), f.child("quit"));
}

// What Wine's proxies can read back: the names that come from window texts. The roles and the
// names given through the accessibility service are checked by the rules' own test.
TEST(Win32Frames, EachCaptionedFrameIsNamedByItsCaptionForAScreenReader) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  for (const Control& c : testing::pages.controls) {
    if (c.kind == Kind::group) {
      EXPECT_EQ(accessible_name(f.child(c.name)), winapi::widen(c.caption)) << c.name;
    }
  }
  EXPECT_EQ(accessible_name(f.child("one_go")), L"Go");
  EXPECT_EQ(accessible_name(f.child("link")), L"https://example.org/");
}

}  // namespace
}  // namespace tk::win32
