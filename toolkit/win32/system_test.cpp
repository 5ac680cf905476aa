// What the toolkit does with the system: modal windows, boxes, the clipboard, timers, the
// wait cursor.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <thread>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {
namespace {

using testing::BoxAnswerer;
using testing::pump;
using testing::Rig;

// show_modal does not return until the dialog is gone, so the closing message is posted beforehand
// and waits in the queue for the modal loop. The close handler runs inside that loop, which makes
// it the place to see whether the main window is disabled.
TEST(Win32Modal, ReturnsAfterUnloadAndTheMainWindowTakesNoInputMeanwhile) {
  Rig rig;
  Win32Form& main = rig.make(testing::pages);
  rig.toolkit.show(main);
  for (const UINT how : {0u, 1u}) {
    Win32Form& dialog = rig.make(testing::dialog);
    int requests = 0;
    bool main_enabled = true;
    dialog.on_close_request([&](bool&) {
      ++requests;
      main_enabled = IsWindowEnabled(main.hwnd()) != 0;
    });
    // The close box and Alt+F4 reach the window the same way a user's would.
    if (how == 0) PostMessageW(dialog.hwnd(), WM_CLOSE, 0, 0);
    if (how == 1) PostMessageW(dialog.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    rig.toolkit.show_modal(dialog);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(main_enabled);
    // Checked on both rounds: a main window left disabled by the first would take no more input.
    EXPECT_TRUE(IsWindowEnabled(main.hwnd()));
  }
}

// The handler runs once for a form closed from code too, here one shown without a modal loop. It
// leaves its bool alone, and the unload goes through.
TEST(Win32Modal, UnloadByCodeRaisesTheCloseRequest) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  rig.toolkit.show(f);
  int requests = 0;
  f.on_close_request([&](bool&) { ++requests; });
  f.unload();
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(f.loaded());
}

TEST(Win32MessageBox, ReturnsTheButtonAnswered) {
  Rig rig;
  {
    // Must exist before the box opens, since message_box blocks this thread until the other one
    // answers. The prompt is stored before the answer is posted, so it can be read once the call
    // returns. The inner scope joins this thread before the next answerer starts.
    BoxAnswerer ok(L"Done!", IDOK);
    EXPECT_EQ(rig.toolkit.message_box("Done!", BoxKind::ok_information, "Done!"), Answer::ok);
    EXPECT_EQ(ok.prompt(), L"Done!");
  }
  BoxAnswerer cancel(L"Wait...", IDCANCEL);
  EXPECT_EQ(rig.toolkit.message_box("Do you want to exit?", BoxKind::ok_cancel_question, "Wait..."),
            Answer::cancel);
}

TEST(Win32Timer, TicksWhileOnAndStopsWhenOff) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  int ticks = 0;
  f.on("fast", Event::timer, [&] { ++ticks; });
  rig.toolkit.show(f);
  // Ticks arrive as messages, so they are counted only while the queue is pumped.
  pump(rig.toolkit, 300);
  EXPECT_GE(ticks, 3);
  f.set_timer_enabled("fast", false);
  // Lets a tick that was already queued when the timer went off drain away before the count is
  // taken.
  pump(rig.toolkit, 30);
  const int stopped = ticks;
  pump(rig.toolkit, 100);
  EXPECT_EQ(ticks, stopped);
}

// Another program holding the clipboard: the copy says why it failed, and the clipboard keeps
// what it had.
TEST(Win32Clipboard, HeldByAnotherWindowTheCopySaysWhy) {
  Rig rig;
  // The result is the reason for a failure, so an empty optional means that the text was copied.
  ASSERT_FALSE(rig.toolkit.set_clipboard_text("kept"));
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The clipboard is opened and closed on the same thread, as Windows requires, and for a window
  // of that thread, so that this one finds it taken. Both waits end after five seconds, so a
  // failure cannot hang the test.
  std::thread holder([&] {
    const HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, nullptr, nullptr);
    const bool held = OpenClipboard(window) != 0;
    SetEvent(opened);
    WaitForSingleObject(done, 5000);
    if (held) CloseClipboard();
    DestroyWindow(window);
  });
  WaitForSingleObject(opened, 5000);
  const std::optional<std::string> reason = rig.toolkit.set_clipboard_text("new");
  // Signalled before the join, or the holder would sit out its whole wait. The assertions come
  // after the join because a failed one returns at once, and destroying a std::thread that is
  // still joinable ends the process.
  SetEvent(done);
  holder.join();
  CloseHandle(opened);
  CloseHandle(done);
  ASSERT_TRUE(reason.has_value());
  EXPECT_FALSE(reason->empty());
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HANDLE data = GetClipboardData(CF_TEXT);
  // Copied into a string while the block is locked and the clipboard open. The handle belongs to
  // the clipboard and is not freed here.
  const std::string text = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data != nullptr) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(text, "kept");
}

TEST(Win32Clipboard, PlainTextRoundTrip) {
  Rig rig;
  // Plain ASCII, so the bytes in CF_TEXT are the same in whichever ANSI code page is in use.
  const std::string line = "a line, 79,0, 86,1, 3,1";
  ASSERT_FALSE(rig.toolkit.set_clipboard_text(line));
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  const std::string got(static_cast<const char*>(GlobalLock(data)));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(got, line);
}

// An empty card reader or disc drive answers the folder list and a rewrite as well as the drive
// list with the program's own box, never the system's "There is no disk in the drive".
TEST(Win32Toolkit, TurnsTheSystemsNoDiskBoxOffForTheWholeProcess) {
  // Cleared first, so that the flag found below can only have been set by making the toolkit.
  SetErrorMode(0);
  const Rig rig;
  EXPECT_NE(GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);
}

TEST(Win32Toolkit, ShowsTheWaitCursorWhileBusy) {
  Rig rig;
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // Gives the thread a known cursor, which Busy must put back at the end of its scope. System
  // cursors are shared, so their handles can be compared.
  SetCursor(arrow);
  {
    const Busy busy(rig.toolkit);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(GetCursor(), arrow);
}

TEST(Win32Modal, TheDialogIsOwnedByTheWindowThatWasActiveAndCentredOnItsMonitor) {
  Rig rig;
  Win32Form& main = rig.make(testing::pages);
  rig.toolkit.show(main);
  pump(rig.toolkit);
  Win32Form& dialog = rig.make(testing::dialog);
  HWND owner = nullptr;
  HMONITOR monitor = nullptr;
  // Owner and monitor are read while the dialog still has its window; by the time show_modal
  // returns it is unloaded.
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

TEST(Win32Modal, AQuitDuringTheModalShowEndsItAndWhatOpenedItDoesNotGoOn) {
  Rig rig;
  Win32Form& main = rig.make(testing::pages);
  rig.toolkit.show(main);
  Win32Form& dialog = rig.make(testing::dialog);
  int requests = 0;
  dialog.on_close_request([&](bool&) { ++requests; });
  // Windows hands out WM_QUIT only when no other posted message is waiting, so it is the modal
  // loop that meets it, not this call.
  PostQuitMessage(3);
  EXPECT_THROW(
      {
        try {
          rig.toolkit.show_modal(dialog);
        } catch (const QuitRequested& quit) {
          // The code is checked here and the exception thrown on, because EXPECT_THROW looks only
          // at its type.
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

}  // namespace
}  // namespace tk::win32
