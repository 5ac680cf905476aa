// The keys across a window and where the focus goes.
#include <gtest/gtest.h>
#include <windows.h>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {
namespace {

using testing::key;
using testing::pump;
using testing::Rig;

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

bool closed_by_the_test = false;

void CALLBACK close_the_dialog(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  closed_by_the_test = true;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

// The focus a window had when another took the activation is where it comes back to.
TEST(Win32Focus, ComesBackWhereItWasWhenTheWindowIsActivatedAgain) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  SetFocus(f.child("quit"));
  Win32Form& other = rig.make(testing::dialog);
  rig.toolkit.show(other);
  pump(rig.toolkit);
  ASSERT_NE(GetFocus(), f.child("quit"));
  SetActiveWindow(f.hwnd());
  pump(rig.toolkit);
  EXPECT_EQ(GetFocus(), f.child("quit"));
}

TEST(Win32Keys, InTheFolderDialogEnterAndEscPressNothing) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  int events = 0;
  f.on("ok", Event::click, [&] { ++events; });
  f.on("folders", Event::change, [&] { ++events; });
  f.on_close_request([&](bool&) { ++events; });
  rig.toolkit.show(f);
  pump(rig.toolkit);
  EXPECT_EQ(GetFocus(), f.child("drives"));
  for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
  pump(rig.toolkit);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(f.loaded());
}

TEST(Win32Keys, TheFirstKeyShowsWhereTheFocusIs) {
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
TEST(Win32Keys, AWindowOpenedFromTheKeyboardShowsTheFocusAtOnce) {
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

// Alt+F4 from any control of a dialog, the drop-down list where its focus starts among them.
TEST(Win32Keys, AltF4ClosesTheWindowFromEveryControl) {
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

}  // namespace
}  // namespace tk::win32
