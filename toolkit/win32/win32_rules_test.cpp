// The Windows behaviour that the toolkit must get right although Wine may not show the fault:
// where Wine does not act as Windows does, the test makes it.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {
namespace {

using testing::accessible_name;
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

void key(Win32Toolkit& toolkit, WPARAM which) {
  PostMessageW(GetFocus(), WM_KEYDOWN, which, 0);
  pump(toolkit);
}

TEST(Win32Rules, PageButtonsAreOneTabStopAndTheFocusAloneSelectsNothing) {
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

BOOL CALLBACK count_child(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Windows keeps a window's UI state: focus rectangles hidden until the keyboard is used, and
// shown once something sends WM_CHANGEUISTATE. Wine keeps none and always draws them, so the
// form is given Windows' handling, beneath the toolkit's, starting hidden as after a mouse click.
class UiStateAsOnWindows {
 public:
  explicit UiStateAsOnWindows(HWND form)
      : form_(form),
        original_(reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(form, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&proc)))) {
    SetPropW(form, name, this);
  }
  ~UiStateAsOnWindows() {
    SetWindowLongPtrW(form_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    RemovePropW(form_, name);
  }
  WORD state() const { return state_; }

 private:
  static constexpr wchar_t name[] = L"test.uistate";
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<UiStateAsOnWindows*>(GetPropW(hwnd, name));
    switch (msg) {
      case WM_QUERYUISTATE:
        return self->state_;
      case WM_CHANGEUISTATE:
        if (LOWORD(wp) == UIS_CLEAR) self->state_ &= static_cast<WORD>(~HIWORD(wp));
        if (LOWORD(wp) == UIS_SET) self->state_ |= HIWORD(wp);
        return 0;
      default:
        return CallWindowProcW(self->original_, hwnd, msg, wp, lp);
    }
  }
  HWND form_;
  WNDPROC original_;
  WORD state_ = UISF_HIDEFOCUS | UISF_HIDEACCEL;
};

TEST(Win32Rules, TheFirstKeyShowsWhereTheFocusIs) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  const UiStateAsOnWindows windows(f.hwnd());
  key(rig.toolkit, VK_TAB);
  EXPECT_EQ(windows.state() & UISF_HIDEFOCUS, 0) << "a Tab must show the focus";
}

// The dialog manager starts a dialog's UI state from the last input (UIS_INITIALIZE): one opened
// by a key shows the focus at once, one opened by a click does not until a key is used.
TEST(Win32Rules, AWindowOpenedFromTheKeyboardShowsTheFocusAtOnce) {
  for (const bool by_key : {true, false}) {
    Rig rig;
    Win32Form& main = rig.make(testing::pages);
    rig.toolkit.show(main);
    pump(rig.toolkit);
    Win32Form& dialog = rig.make(testing::dialog);
    const UiStateAsOnWindows windows(dialog.hwnd());
    MSG input{GetFocus(),
              static_cast<UINT>(by_key ? WM_KEYDOWN : WM_LBUTTONDOWN),
              by_key ? WPARAM{VK_SHIFT} : WPARAM{0},
              0,
              0,
              {}};
    rig.toolkit.dispatch(input);
    rig.toolkit.show(dialog);
    EXPECT_EQ((windows.state() & UISF_HIDEFOCUS) == 0, by_key) << "opened by a key: " << by_key;
  }
}

bool closed_by_the_test = false;
void CALLBACK close_the_dialog(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  closed_by_the_test = true;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

// Alt+F4 from any control of a dialog, the drop-down list where its focus starts among them.
TEST(Win32Rules, AltF4ClosesTheWindowFromEveryControl) {
  for (const char* control : {"drives", "folders", "ok"}) {
    Rig rig;
    Win32Form& main = rig.make(testing::pages);
    rig.toolkit.show(main);
    Win32Form& dialog = rig.make(testing::dialog);
    int requests = 0;
    dialog.on_close_request([&](bool&) { ++requests; });
    dialog.on_load([&] {
      SetFocus(dialog.child(control));
      PostMessageW(dialog.child(control), WM_SYSKEYDOWN, VK_F4, 0x20000000);
      // Should the key not close it, the test closes it a while later, so that the show ends.
      closed_by_the_test = false;
      SetTimer(dialog.hwnd(), 1, 1000, &close_the_dialog);
    });
    rig.toolkit.show_modal(dialog);
    EXPECT_EQ(requests, 1) << control;
    EXPECT_FALSE(closed_by_the_test) << control << ": the key did not close the dialog";
  }
}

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

TEST(Win32Rules, AControlThatAnotherProgramSubclassedStillWorksAndKeepsTheirProcedure) {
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
TEST(Win32Rules, AMoveToAScreenOfAnotherDpiTakesTheSuggestedRectangle) {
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

// The folder list is drawn by the toolkit, so it must honour the hidden focus itself.
TEST(Win32Rules, TheFolderListDrawsNoFocusRectangleWhileTheSystemHidesThem) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  const HWND list = f.child("folders");
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const auto drawn = [&](UINT state) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = list;
    item.hDC = dc;
    item.rcItem = {0, 0, 200, 20};
    SendMessageW(f.hwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    std::vector<COLORREF> pixels;
    for (int x = 0; x < 200; ++x) pixels.push_back(GetPixel(dc, x, 0));
    return pixels;
  };
  const auto plain = drawn(ODS_SELECTED);
  EXPECT_NE(drawn(ODS_SELECTED | ODS_FOCUS), plain);
  EXPECT_EQ(drawn(ODS_SELECTED | ODS_FOCUS | ODS_NOFOCUSRECT), plain);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

int descendants(HWND parent) {
  int n = 0;
  EnumChildWindows(parent, count_child, reinterpret_cast<LPARAM>(&n));
  return n;
}

TEST(Win32Rules, APageIsMadeWhenFirstNeededWithWhatWasSetBeforeAndOnlyOnce) {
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

TEST(Win32Rules, TheFocusLeavesAFrameThatGoesBehind) {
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

TEST(Win32Rules, TheDialogIsOwnedByTheWindowThatWasActiveAndCentredOnItsMonitor) {
  Rig rig;
  Win32Form& main = rig.make(testing::pages);
  rig.toolkit.show(main);
  pump(rig.toolkit);
  Win32Form& dialog = rig.make(testing::dialog);
  HWND owner = nullptr;
  HMONITOR monitor = nullptr;
  dialog.on_close_request([&](bool&) {
    owner = GetWindow(dialog.hwnd(), GW_OWNER);
    monitor = MonitorFromWindow(dialog.hwnd(), MONITOR_DEFAULTTONULL);
  });
  PostMessageW(dialog.hwnd(), WM_CLOSE, 0, 0);
  rig.toolkit.show_modal(dialog);
  EXPECT_EQ(owner, main.hwnd());
  EXPECT_EQ(monitor, MonitorFromWindow(main.hwnd(), MONITOR_DEFAULTTONULL));
  EXPECT_TRUE(IsWindowEnabled(main.hwnd()));
}

TEST(Win32Rules, AQuitDuringTheModalShowEndsItAndWhatOpenedItDoesNotGoOn) {
  Rig rig;
  Win32Form& main = rig.make(testing::pages);
  rig.toolkit.show(main);
  Win32Form& dialog = rig.make(testing::dialog);
  int requests = 0;
  dialog.on_close_request([&](bool&) { ++requests; });
  PostQuitMessage(3);
  EXPECT_THROW(
      {
        try {
          rig.toolkit.show_modal(dialog);
        } catch (const QuitRequested& quit) {
          EXPECT_EQ(quit.exit_code, 3);
          throw;
        }
      },
      QuitRequested);
  EXPECT_FALSE(dialog.loaded());
  EXPECT_EQ(requests, 0) << "the program ends; there is nothing to ask";
  EXPECT_TRUE(IsWindowEnabled(main.hwnd()));
  // The quit goes on to the main loop, which ends with its code.
  EXPECT_EQ(rig.toolkit.run(main), 3);
}

TEST(Win32Rules, AFailureInAHandlerReachesTheMessageLoopNotTheSystem) {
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

constexpr Control broken_rows[] = {
    {"Timer9", Kind::timer, "", "", 0, 0, 0, 0, 900, -1, flag::timer_on, default_color, 10},
    {"Orphan", Kind::label, "nowhere", "", 0, 0, 10, 10, 900, -1},
};
constexpr Layout broken{"broken", "A window that cannot be built", 1000, 1000, 0, broken_rows};

TEST(Win32Rules, AWindowWhoseConstructionFailsIsGoneWithItsTimer) {
  Rig rig;
  EXPECT_THROW(rig.toolkit.create(broken), std::logic_error);
  EXPECT_EQ(FindWindowW(L"ToolkitTestForm", L"A window that cannot be built"), nullptr);
  // No tick may reach a freed object.
  pump(rig.toolkit, 50);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST(Win32Rules, LabelsShowAmpersandsAsTheyAre) {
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

TEST(Win32Rules, TheDriveIsTakenWhenTheChoiceIsMadeNotOnEveryHighlight) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  int changes = 0;
  f.on("drives", Event::change, [&] { ++changes; });
  rig.toolkit.show(f);
  pump(rig.toolkit);
  const HWND list = f.child("drives");
  const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  ASSERT_GE(count, 2) << "Wine gives at least C: and Z:";
  const std::string first = f.drive("drives");
  const int other = SendMessageW(list, CB_GETCURSEL, 0, 0) == 0 ? count - 1 : 0;
  const auto notify = [&](int code) {
    SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(list));
  };
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(other), 0);
  notify(CBN_SELCHANGE);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f.drive("drives"), first);
  notify(CBN_CLOSEUP);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f.drive("drives"), first);
  notify(CBN_CLOSEUP);
  EXPECT_EQ(changes, 1) << "closing on the drive in use is no new choice";
  // Enter on the closed list takes the highlighted drive.
  SendMessageW(list, CB_SETCURSEL, SendMessageW(list, CB_GETCURSEL, 0, 0) == 0 ? count - 1 : 0, 0);
  notify(CBN_SELCHANGE);
  SetFocus(list);
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  pump(rig.toolkit);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.drive("drives"), first);
}

TEST(Win32Rules, TheFolderListOfANetworkPathStopsAtItsShare) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  f.set_folder("folders", "\\\\server\\share\\games");
  EXPECT_EQ(f.folder("folders"), "\\\\server\\share\\games");
  const HWND list = f.child("folders");
  std::vector<std::wstring> items;
  for (int i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], L"\\\\server\\share");
  EXPECT_EQ(items[1], L"games");
  // This share is nowhere: opening its root says so and leaves the list where it was.
  testing::BoxAnswerer error(L"Error", IDOK);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(error.answered(), 1);
  EXPECT_EQ(f.folder("folders"), "\\\\server\\share\\games");
}

SIZE icon_size(HWND hwnd, WPARAM which) {
  const auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  BITMAP bm{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return {bm.bmWidth, bm.bmHeight};
}

TEST(Win32Rules, TheIconsAreReloadedAtANewDpi) {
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

// What Wine's proxies can read back: the names that come from window texts. The roles and the
// names given through the accessibility service are checked by the rules' own test.
TEST(Win32Rules, EachCaptionedFrameIsNamedByItsCaptionForAScreenReader) {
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
