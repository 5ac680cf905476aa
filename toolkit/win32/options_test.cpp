// Option buttons, the page buttons of the form's one group.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {
namespace {

using testing::key;
using testing::pump;
using testing::Rig;

// Windows sends BN_CLICKED from inside an unchecked radio button's own WM_SETFOCUS. A hook puts
// that behaviour into every radio button as it is created, beneath the toolkit's own subclass.
class RadioClicksOnFocus {
 public:
  RadioClicksOnFocus()
      : hook_(SetWindowsHookExW(WH_CBT, on_create, nullptr, GetCurrentThreadId())) {}
  ~RadioClicksOnFocus() { UnhookWindowsHookEx(hook_); }

 private:
  static constexpr wchar_t original[] = L"test.original";
  static LRESULT CALLBACK on_create(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      const auto* cs = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
      const bool button =
          !IS_INTRESOURCE(cs->lpszClass) && lstrcmpiW(cs->lpszClass, L"BUTTON") == 0;
      if (button && (cs->style & BS_TYPEMASK) == BS_RADIOBUTTON) {
        const auto hwnd = reinterpret_cast<HWND>(wp);
        SetPropW(hwnd, original,
                 reinterpret_cast<HANDLE>(SetWindowLongPtrW(
                     hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&radio_proc))));
      }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static LRESULT CALLBACK radio_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const auto proc = reinterpret_cast<WNDPROC>(GetPropW(hwnd, original));
    const LRESULT r = CallWindowProcW(proc, hwnd, msg, wp, lp);
    if (msg == WM_SETFOCUS && SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_UNCHECKED) {
      SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hwnd));
    }
    return r;
  }
  HHOOK hook_;
};

// The focus on a selected page button is a ring of the text colour inside one of the window
// colour, which shows on any fill, not the system's dots in the fill's inverse.
TEST(Win32Options, TheFocusOnAPageButtonIsARingThatShowsOnAnyFill) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  const HWND selected = f.child("opt_start");
  SetFocus(selected);
  SendMessageW(f.hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  RedrawWindow(selected, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT rc{};
  GetClientRect(selected, &rc);
  const HDC dc = GetDC(selected);
  const int y = (rc.top + rc.bottom) / 2;
  const COLORREF outer = GetPixel(dc, rc.left + 3, y);
  const COLORREF inner = GetPixel(dc, rc.left + 4, y);
  ReleaseDC(selected, dc);
  EXPECT_EQ(outer, GetSysColor(COLOR_WINDOWTEXT)) << std::hex << outer;
  EXPECT_EQ(inner, GetSysColor(COLOR_WINDOW)) << std::hex << inner;
}

TEST(Win32Options, OneOfTheGroupIsSelectedAndEnterPressesTheFocusedButton) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  int exits = 0;
  f.on("quit", Event::click, [&] { ++exits; });
  rig.toolkit.show(f);
  pump(rig.toolkit);
  EXPECT_TRUE(f.selected("opt_start"));
  SendMessageW(f.child("opt_about"), BM_CLICK, 0, 0);
  EXPECT_TRUE(f.selected("opt_about"));
  EXPECT_FALSE(f.selected("opt_start"));
  EXPECT_EQ(SendMessageW(f.child("opt_start"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SetFocus(f.child("quit"));
  PostMessageW(f.child("quit"), WM_KEYDOWN, VK_RETURN, 0);
  pump(rig.toolkit);
  EXPECT_EQ(exits, 1);
}

TEST(Win32Options, AreOneTabStopAndTheFocusAloneSelectsNothing) {
  const RadioClicksOnFocus as_on_windows;
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  std::string clicks;
  for (const char* b : {"opt_files", "opt_start", "opt_about"}) {
    f.on(b, Event::click, [&clicks, b] { clicks += std::string(b) + " "; });
  }
  rig.toolkit.show(f);
  pump(rig.toolkit);
  ASSERT_EQ(GetFocus(), f.child("quit"));
  for (const char* next : {"opt_start", "quit", "opt_start"}) {
    key(rig.toolkit, VK_TAB);
    EXPECT_EQ(GetFocus(), f.child(next)) << next;
  }
  EXPECT_TRUE(f.selected("opt_start"));
  // Focus given by other means (a screen reader, a click that is then dragged away).
  SetFocus(f.child("opt_about"));
  EXPECT_TRUE(f.selected("opt_start"));
  EXPECT_EQ(clicks, "");
  // The arrows move in the group in the column's order, wrap, and select as a press does.
  SetFocus(f.child("opt_start"));
  key(rig.toolkit, VK_DOWN);
  EXPECT_TRUE(f.selected("opt_about"));
  EXPECT_EQ(GetFocus(), f.child("opt_about"));
  key(rig.toolkit, VK_RIGHT);
  EXPECT_TRUE(f.selected("opt_files"));
  key(rig.toolkit, VK_UP);
  EXPECT_TRUE(f.selected("opt_about"));
  EXPECT_EQ(clicks, "opt_about opt_files opt_about ");
  EXPECT_EQ(SendMessageW(f.child("opt_start"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Shift+Tab and Tab now stop at the newly selected one.
  key(rig.toolkit, VK_TAB);
  key(rig.toolkit, VK_TAB);
  EXPECT_EQ(GetFocus(), f.child("opt_about"));
  // A disabled group is no stop at all.
  for (const char* b : {"opt_files", "opt_start", "opt_about"}) f.set_enabled(b, false);
  SetFocus(f.child("quit"));
  key(rig.toolkit, VK_TAB);
  EXPECT_EQ(GetFocus(), f.child("quit"));
}

}  // namespace
}  // namespace tk::win32
