/*
 * Drives the toolkit and its forms through the real window system and reads the outcome back from
 * it: focus, pixels, list rows, fonts, the clipboard. A typical test builds a Rig, makes a form
 * from one of the two test layouts, hooks counters to its events, and then plays the user with
 * window messages. Sent messages have done their work when the call returns, while posted ones
 * wait for the message loop, so a pump follows them before anything is checked. Some tests touch
 * state wider than one form, such as the clipboard, the process's error mode, the cursor and an
 * Explorer setting in the registry, so the order of their steps matters.
 */
#include "toolkit/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "winapi/text.h"
#include "winapi/wine.h"

namespace tk::win32 {
namespace {

using testing::BoxAnswerer;
using testing::expect_places_at;
using testing::pump;
using testing::Rig;
using winapi::narrow;
using winapi::widen;

TEST(Win32Layout, ControlPlacesFollowTheTwipsAt96And144Dpi) {
  Rig rig;
  for (const Layout* layout : {&testing::pages, &testing::dialog}) {
    // A twip is 1/1440 inch, so a pixel is 15 twips at 96 dpi and 10 at 144 dpi.
    expect_places_at(rig, *layout, {96, 144});
  }
}

TEST(Win32Frames, OnlyTheFrameInFrontIsShownAndOnTop) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  for (const char* frame : {"page_files", "page_about", "page_copy", "page_start"}) {
    f.bring_to_front(frame);
    pump(rig.toolkit);
    // All four frames are looked at after each switch, so a frame left visible from the turn
    // before fails as surely as a new one that did not appear.
    for (const char* other : {"page_files", "page_about", "page_copy", "page_start"}) {
      EXPECT_EQ(IsWindowVisible(f.child(other)) != 0, std::string(other) == frame) << other;
    }
    // GW_CHILD gives the child at the top of the Z order, which visibility alone does not prove.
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
  // Paints at once if anything is still invalid, so that the pixels read below are the picture's.
  UpdateWindow(image);
  RECT rc{};
  GetClientRect(image, &rc);
  const HDC dc = GetDC(image);
  const COLORREF sky = GetPixel(dc, 1, 1);
  const COLORREF body = GetPixel(dc, rc.right / 2, rc.bottom * 65 / 118);
  // The right and bottom of a client rectangle lie just outside it, so the last pixel is at right
  // - 1 and this one is one further in. A bitmap drawn smaller than the box would not reach it.
  const COLORREF far_corner = GetPixel(dc, rc.right - 2, rc.bottom - 2);
  ReleaseDC(image, dc);
  // Blue only has to beat red by more than 30, so the test does not depend on the exact shade that
  // stretching gives.
  EXPECT_GT(GetBValue(sky), GetRValue(sky) + 30) << std::hex << sky;
  EXPECT_GT(GetBValue(far_corner), GetRValue(far_corner) + 30) << std::hex << far_corner;
  EXPECT_GT(GetRValue(body), 200) << std::hex << body;
  EXPECT_GT(GetBValue(body), 200) << std::hex << body;
  // GetModuleHandleW looks a module up without loading it, so asking does not disturb the answer.
  EXPECT_EQ(GetModuleHandleW(L"windowscodecs.dll"), nullptr);
}

// OLE and COM are begun when something first needs them, here a screen reader, not while the
// window is made. On a thread of its own: once a window shows, the input method may begin COM
// for the thread by itself.
TEST(Win32Com, BegunWhenAScreenReaderFirstLooksNotWhileTheWindowIsMade) {
  // CoGetApartmentType answers for the thread that calls it and fails where COM was not begun, so
  // this must be called on the thread under test.
  const auto com_on = [] {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return CoGetApartmentType(&type, &qualifier) == S_OK;
  };
  // Both start at the opposite of what is expected, so the checks fail unless the thread really
  // sets them.
  bool before = true;
  bool after = false;
  // The rig lives and dies inside the thread because a window belongs to the thread that made it.
  // The join comes before the two flags are read, so they need no lock.
  std::thread([&] {
    Rig rig;
    Win32Form& f = rig.make(testing::pages);
    f.bring_to_front("page_start");
    before = com_on();
    // The request a screen reader makes for a window's accessible object, sent here without one
    // running.
    SendMessageW(f.child("link"), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    after = com_on();
  }).join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

TEST(Win32Modal, ReturnsAfterUnloadAndTheMainWindowTakesNoInputMeanwhile) {
  Rig rig;
  Win32Form& main = rig.make(testing::pages);
  rig.toolkit.show(main);
  for (const UINT how : {0u, 1u}) {
    Win32Form& dialog = rig.make(testing::dialog);
    int requests = 0;
    // Starts true, so only a close request that found the main window disabled can turn it false.
    bool main_enabled = true;
    dialog.on_close_request([&](bool&) {
      ++requests;
      // Must be read inside the handler: by the time show_modal returns, the main window is
      // enabled again.
      main_enabled = IsWindowEnabled(main.hwnd()) != 0;
    });
    // The close box and Alt+F4 reach the window the same way a user's would.
    if (how == 0) PostMessageW(dialog.hwnd(), WM_CLOSE, 0, 0);
    if (how == 1) PostMessageW(dialog.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // Does not return until the dialog is gone, so the closing message is posted beforehand and
    // waits in the queue for the dialog's own loop.
    rig.toolkit.show_modal(dialog);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(main_enabled);
    // begin_modal leaves a callback on the form that enables the windows it disabled just before
    // the dialog is destroyed.
    EXPECT_TRUE(IsWindowEnabled(main.hwnd()));
  }
}

TEST(Win32Modal, UnloadByCodeRaisesTheCloseRequest) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  rig.toolkit.show(f);
  int requests = 0;
  // The handler leaves the bool it is given alone, and the unload goes through.
  f.on_close_request([&](bool&) { ++requests; });
  f.unload();
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(f.loaded());
}

TEST(Win32MessageBox, ReturnsTheButtonCodes) {
  Rig rig;
  {
    // Must stand ready before message_box, which blocks until the box is answered. The inner scope
    // ends this answerer before the next one begins.
    BoxAnswerer ok(L"Done!", IDOK);
    EXPECT_EQ(rig.toolkit.message_box("Done!", 64, "Done!"), 1);
    EXPECT_EQ(ok.prompt(), L"Done!");
  }
  BoxAnswerer cancel(L"Wait...", IDCANCEL);
  // As Win32 style bits, 33 is 32 + 1, MB_ICONQUESTION with MB_OKCANCEL, the pair show_box uses
  // for its question. The expected 2 has the value of IDCANCEL, as the 1 above has that of IDOK.
  EXPECT_EQ(rig.toolkit.message_box("Do you want to exit?", 33, "Wait..."), 2);
}

TEST(Win32Timer, TicksWhileOnAndStopsWhenOff) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  int ticks = 0;
  f.on("fast", Event::timer, [&] { ++ticks; });
  rig.toolkit.show(f);
  pump(rig.toolkit, 300);
  EXPECT_GE(ticks, 3);
  f.set_timer_enabled("fast", false);
  // A tick already under way when the timer is turned off may still arrive, so the count is taken
  // after a short pump and must then stand still through a longer one.
  pump(rig.toolkit, 30);
  const int stopped = ticks;
  pump(rig.toolkit, 100);
  EXPECT_EQ(ticks, stopped);
}

// Another program holding the clipboard: the copy says why it failed, and the clipboard keeps
// what it had.
TEST(Win32Clipboard, HeldByAnotherWindowTheCopySaysWhy) {
  Rig rig;
  // An empty optional means the copy worked. The test stops here if it did not, since the last
  // check needs this text on the clipboard.
  ASSERT_FALSE(rig.toolkit.set_clipboard_text("kept"));
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    // The clipboard is held in the name of a window, so the holder needs one of its own. It is
    // made and destroyed on this thread, as only the thread that made a window can destroy it.
    const HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, nullptr, nullptr);
    const bool held = OpenClipboard(window) != 0;
    SetEvent(opened);
    // The time limit lets the thread end even if the test never signals.
    WaitForSingleObject(done, 5000);
    if (held) CloseClipboard();
    DestroyWindow(window);
  });
  WaitForSingleObject(opened, 5000);
  // set_clipboard_text tries five times and sleeps 20 ms after each failure, about 100 ms in all,
  // far less than the 5000 ms the holder waits. Every attempt therefore meets a held clipboard.
  const std::optional<std::string> reason = rig.toolkit.set_clipboard_text("new");
  SetEvent(done);
  // The holder closes the clipboard on its way out, so it must have ended before the clipboard is
  // opened below.
  holder.join();
  CloseHandle(opened);
  CloseHandle(done);
  ASSERT_TRUE(reason.has_value());
  EXPECT_FALSE(reason->empty());
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HANDLE data = GetClipboardData(CF_TEXT);
  // The text is copied into a string while the clipboard is open, because the handle belongs to
  // the clipboard and may not be used after it is closed.
  const std::string text = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data != nullptr) GlobalUnlock(data);
  CloseClipboard();
  // The old text survives because set_clipboard_text gives up before it reaches EmptyClipboard.
  EXPECT_EQ(text, "kept");
}

TEST(Win32Clipboard, PlainTextRoundTrip) {
  Rig rig;
  const std::string line = "a line, 79,0, 86,1, 3,1";
  // Plain ASCII, so the conversion to the system's ANSI code page for CF_TEXT cannot change it.
  ASSERT_FALSE(rig.toolkit.set_clipboard_text(line));
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  // Reads up to the terminating null, which set_clipboard_text copies along by taking size() + 1
  // bytes.
  const std::string got(static_cast<const char*>(GlobalLock(data)));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(got, line);
}

// A folder list shown at a game folder of its own, which holds data and the subfolders given.
struct FolderListRig {
  explicit FolderListRig(std::wstring_view leaf,
                         std::initializer_list<std::wstring_view> subfolders)
      : folder(leaf), f(rig.make(testing::dialog)) {
    for (const std::wstring_view name : subfolders) {
      std::filesystem::create_directories(folder.path() / name);
    }
    // Hooked before set_folder, so the first move to the folder is counted and a test starts with
    // changes at 1.
    f.on("folders", Event::change, [this] { ++changes; });
    rig.toolkit.show(f);
    f.set_folder("folders", folder.utf8());
  }
  // The order of these members matters. The form is made from the rig, so the rig comes before it,
  // and members end in reverse, so the window is gone before the folder it lists.
  testing::TempFolder folder;
  Rig rig;
  Win32Form& f;
  int changes = 0;
};

TEST(Win32FolderList, ChangesOnOpenNotOnHighlightAndShowsAnyLanguage) {
  FolderListRig folders(L"\x6E38\x620F", {L"data", L"\x041C\x043E\x0434\x044B"});
  const testing::TempFolder& folder = folders.folder;
  Win32Form& f = folders.f;
  int& changes = folders.changes;
  EXPECT_EQ(changes, 1);
  f.set_folder("folders", folder.utf8());
  EXPECT_EQ(changes, 1) << "positioning at the folder shown raises nothing";
  const HWND list = f.child("folders");
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  int data_item = -1;
  bool cyrillic = false;
  for (int i = 0; i < count; ++i) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (std::wstring(text) == L"data") data_item = i;
    if (std::wstring(text) == L"\x041C\x043E\x0434\x044B") cyrillic = true;
  }
  ASSERT_GE(data_item, 0);
  EXPECT_TRUE(cyrillic);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(data_item), 0);
  // A list box does not notify its parent when code moves the selection, so the test sends the
  // notification a user's click would cause: the code in the high word, the list's handle in
  // lParam.
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(changes, 1);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.folder("folders"), folder.utf8() + "\\data");
  // Enter opens the highlighted folder, here the current one itself.
  SetFocus(list);
  // Posted rather than sent, because translate_keys sees only messages that pass through dispatch.
  // Opening the folder already shown counts as a change here, though set_folder to the same place
  // did not.
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  pump(folders.rig.toolkit);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(f.folder("folders"), folder.utf8() + "\\data");
}

std::vector<std::wstring> items_of(HWND list) {
  std::vector<std::wstring> items;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size and copies the whole row, so the buffer must hold the
    // longest one. A folder name has at most 255 characters, which fits with its null.
    wchar_t text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

bool has(const std::vector<std::wstring>& items, const std::wstring& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// As Explorer shows a folder by default: no hidden folders, and so none of the protected system
// folders, which are hidden too; but under Wine the folders hidden only for a name that begins
// with ".", where Linux keeps Steam.
TEST(Win32FolderList, OffersNoHiddenOrSystemFoldersButDotFoldersUnderWine) {
  testing::TempFolder folder;
  const std::filesystem::path& root = folder.path();
  for (const wchar_t* name :
       {L"data", L"Shown", L"Hidden", L"System Volume Information", L".steam"}) {
    std::filesystem::create_directories(root / name);
  }
  // Set by hand so that the folder is hidden on Windows too, where a leading dot means nothing.
  // The attributes must be in place before set_folder reads the directory.
  ASSERT_TRUE(SetFileAttributesW((root / L".steam").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((root / L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((root / L"System Volume Information").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  f.set_folder("folders", folder.utf8());
  const auto items = items_of(f.child("folders"));
  EXPECT_TRUE(has(items, L"Shown"));
  EXPECT_TRUE(has(items, L"data"));
  EXPECT_FALSE(has(items, L"Hidden"));
  EXPECT_FALSE(has(items, L"System Volume Information"));
  // One check for both systems: the folder must be listed under Wine and must be missing on
  // Windows.
  EXPECT_EQ(has(items, L".steam"), winapi::under_wine());
}

// Explorer's "Show hidden files, folders and drives", as the user set it.
class ExplorerShowsHidden {
 public:
  // Reads the old value before writing the new one, so that the destructor can put it back. The
  // key is opened for both reading and setting, and the latter right covers deleting the value as
  // well.
  ExplorerShowsHidden() {
    RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                    &key_, nullptr);
    DWORD size = sizeof saved_;
    // Whether the value existed is kept apart from its content, since a value that was never there
    // must be deleted again and not written back as 0.
    had_ = RegQueryValueExW(key_, L"Hidden", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved_),
                            &size) == ERROR_SUCCESS;
    const DWORD on = 1;
    RegSetValueExW(key_, L"Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  }
  ~ExplorerShowsHidden() {
    if (had_) {
      RegSetValueExW(key_, L"Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_),
                     sizeof saved_);
    } else {
      RegDeleteValueW(key_, L"Hidden");
    }
    RegCloseKey(key_);
  }
  // A copy would restore the setting and close the key a second time.
  ExplorerShowsHidden(const ExplorerShowsHidden&) = delete;
  ExplorerShowsHidden& operator=(const ExplorerShowsHidden&) = delete;

 private:
  static constexpr const wchar_t* key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
  HKEY key_ = nullptr;
  DWORD saved_ = 0;
  bool had_ = false;
};

TEST(Win32FolderList, OffersHiddenFoldersWhereTheUserHasExplorerShowThem) {
  testing::TempFolder folder;
  const std::filesystem::path& root = folder.path();
  for (const wchar_t* name : {L"Hidden", L"System Volume Information"}) {
    std::filesystem::create_directories(root / name);
  }
  ASSERT_TRUE(SetFileAttributesW((root / L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((root / L"System Volume Information").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  // In force before the form is made and the folder listed, and declared ahead of the rig so that
  // it outlasts the form.
  const ExplorerShowsHidden setting;
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  f.set_folder("folders", folder.utf8());
  const auto items = items_of(f.child("folders"));
  EXPECT_TRUE(has(items, L"Hidden"));
  // Protected system folders stay out until the user turns that off too.
  EXPECT_FALSE(has(items, L"System Volume Information"));
}

// A folder that cannot be opened (here one that went after the list showed it) was not opened:
// the list stays where it was, says why, and reports no change.
TEST(Win32FolderList, AFolderThatCannotBeOpenedKeepsTheListSaysWhyAndListsItAgain) {
  FolderListRig folders(L"folder", {L"Gone"});
  const testing::TempFolder& folder = folders.folder;
  Win32Form& f = folders.f;
  const int& changes = folders.changes;
  const std::filesystem::path gone = folder.path() / L"Gone";
  ASSERT_EQ(changes, 1);
  const HWND list = f.child("folders");
  const auto items = items_of(list);
  // The distance equals items.size() when the name is missing, which the next check catches before
  // the index is used.
  const auto at = std::find(items.begin(), items.end(), L"Gone") - items.begin();
  ASSERT_LT(static_cast<std::size_t>(at), items.size());
  // Removed only after the list has shown it, so the row is still there to be opened.
  std::filesystem::remove(gone);
  // In place before the double click, because SendMessageW does not return while the error box is
  // open.
  BoxAnswerer error(L"Error", IDOK);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(error.answered(), 1);
  EXPECT_NE(error.prompt().find(L"cannot be opened"), std::wstring::npos) << narrow(error.prompt());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(f.folder("folders"), folder.utf8());
  // Listed again, so that the folder that went cannot be hit twice.
  auto left = items;
  left.erase(left.begin() + at);
  EXPECT_EQ(items_of(list), left);
  // The folder that went was the only subfolder, so its row came right after the current folder's.
  // If it was row 4, row 3 must now be selected.
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), at - 1) << "the current folder is marked";
}

// Deeper than MAX_PATH, in the long form the file layer uses too.
TEST(Win32FolderList, ListsFoldersDeeperThan260Characters) {
  testing::TempFolder folder;
  std::wstring deep = folder.path().wstring();
  // Each turn adds 41 characters, a backslash and 40 letters. From a root of 50, six turns give
  // 296 and a seventh 337, past the limit of 260.
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(40, L'd');
    // The prefix lifts the MAX_PATH limit for this call. CreateDirectoryW makes one level at a
    // time, so each is created before the next is added.
    CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
  }
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep + L"\\inside").c_str(), nullptr));
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  f.set_folder("folders", narrow(deep));
  EXPECT_TRUE(has(items_of(f.child("folders")), L"inside"));
  // Taken away from the deepest up, since RemoveDirectoryW removes only empty folders. The loop
  // then cuts one name per turn and stops at the length of the root, which it leaves standing.
  RemoveDirectoryW((L"\\\\?\\" + deep + L"\\inside").c_str());
  while (deep.size() > folder.path().wstring().size()) {
    RemoveDirectoryW((L"\\\\?\\" + deep).c_str());
    deep.resize(deep.rfind(L'\\'));
  }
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
  // Proves that the focus really moved away. Without this the last check would pass even if
  // nothing had been restored.
  ASSERT_NE(GetFocus(), f.child("quit"));
  SetActiveWindow(f.hwnd());
  pump(rig.toolkit);
  EXPECT_EQ(GetFocus(), f.child("quit"));
}

// An empty card reader or disc drive answers the folder list and a rewrite as well as the drive
// list with the program's own box, never the system's "There is no disk in the drive".
TEST(Win32Toolkit, TurnsTheSystemsNoDiskBoxOffForTheWholeProcess) {
  // The error mode belongs to the process, so a toolkit made by an earlier test may have set the
  // flag already. Clearing it makes this rig's constructor the one that is checked.
  SetErrorMode(0);
  const Rig rig;
  EXPECT_NE(GetErrorMode() & SEM_FAILCRITICALERRORS, 0u);
}

TEST(Win32Toolkit, ShowsTheWaitCursorWhileBusy) {
  Rig rig;
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // set_busy puts back whatever cursor it replaced, so the test begins from a known one. System
  // cursors are shared, which is why their handles can be compared.
  SetCursor(arrow);
  {
    const Busy busy(rig.toolkit);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(GetCursor(), arrow);
}

// The focus on a selected page button is a ring of the text colour inside one of the window
// colour, which shows on any fill, not the system's dots in the fill's inverse.
TEST(Win32Options, TheFocusOnAPageButtonIsARingThatShowsOnAnyFill) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  const HWND selected = f.child("opt_start");
  SetFocus(selected);
  // Windows can hide focus marks until the keyboard is used. Clearing that state on the form,
  // which passes it on to its children, lets the button draw its focus.
  SendMessageW(f.hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  RedrawWindow(selected, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT rc{};
  GetClientRect(selected, &rc);
  const HDC dc = GetDC(selected);
  const int y = (rc.top + rc.bottom) / 2;
  // At half height the row crosses only the left side of the ring: column 3 must have the text
  // colour and column 4, one pixel further in, the window colour.
  const COLORREF outer = GetPixel(dc, rc.left + 3, y);
  const COLORREF inner = GetPixel(dc, rc.left + 4, y);
  ReleaseDC(selected, dc);
  EXPECT_EQ(outer, GetSysColor(COLOR_WINDOWTEXT)) << std::hex << outer;
  EXPECT_EQ(inner, GetSysColor(COLOR_WINDOW)) << std::hex << inner;
}

// A path too long for the status label: its lines are drawn whole, the last of them ending in
// the end of the path, and a screen reader still reads all of it.
TEST(Win32Label, APathTooLongForItsBoxShowsItsEndAndNoCutLine) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  std::string path = "Selected Folder: Z:";
  // The 12 names add 338 characters, which with the 19 before and the 16 after make 373: too long
  // for the label, well within the buffer of 1024 below.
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
    // Stops at the first pixel that differs from the background, as one is enough to mark the row.
    for (int x = 0; x < box.right && !inked[static_cast<std::size_t>(y)]; x += 1) {
      inked[static_cast<std::size_t>(y)] = GetPixel(dc, x, y) != paper;
    }
  }
  TEXTMETRICW tm{};
  // A fresh device context has the system's default font, so the label's own is selected before
  // measuring and the old one put back before the release.
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  // Rounds down to whole lines. In a box 40 high with lines of 16 there are 2, so rows 32 to 39
  // must be blank and the last line is rows 16 to 31.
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

TEST(Win32DriveList, ListsTheDrivesWithOneSelected) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  // With no buffer the call returns the size needed. The roots come one after another, each with
  // its own null, and an empty string ends them, so the loop below steps by the length plus one.
  const DWORD n = GetLogicalDriveStringsW(0, nullptr);
  std::wstring all(n + 1, L'\0');
  GetLogicalDriveStringsW(n, all.data());
  int drives = 0;
  for (const wchar_t* root = all.c_str(); *root != L'\0'; root += wcslen(root) + 1) ++drives;
  const HWND list = f.child("drives");
  EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), drives);
  EXPECT_GE(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
  const std::string drive = f.drive("drives");
  // A drive is given as its root, such as "C:\", and the length is made sure of before the string
  // is cut.
  ASSERT_EQ(drive.size(), 3u);
  EXPECT_EQ(drive.substr(1), ":\\");
}

TEST(Win32Keys, TabFollowsTheTabIndexesAndEscPressesTheCancelButton) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  int copies = 0;
  f.on("copy", Event::click, [&] { ++copies; });
  rig.toolkit.show(f);
  pump(rig.toolkit);
  EXPECT_EQ(GetFocus(), f.child("quit"));
  // The page buttons are one stop: the selected one.
  for (const char* next : {"opt_start", "quit", "opt_start"}) {
    // Sent to whatever has the focus, as a real key would be, and pumped each time so that the
    // next Tab starts from where this one led.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    pump(rig.toolkit);
    EXPECT_EQ(GetFocus(), f.child(next)) << next;
  }
  PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  pump(rig.toolkit);
  // The button named "copy" was pressed although the focus was on a page button.
  EXPECT_EQ(copies, 1);
}

TEST(Win32Keys, InTheFolderDialogEnterAndEscPressNothing) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  int events = 0;
  // All three handlers raise one counter, so a single zero at the end shows that neither key
  // pressed OK, opened a folder or asked to close.
  f.on("ok", Event::click, [&] { ++events; });
  f.on("folders", Event::change, [&] { ++events; });
  f.on_close_request([&](bool&) { ++events; });
  rig.toolkit.show(f);
  pump(rig.toolkit);
  // The focus must be outside the folder list, where Enter would open the highlighted folder.
  EXPECT_EQ(GetFocus(), f.child("drives"));
  for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
  pump(rig.toolkit);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(f.loaded());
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
  // The release comes before the click, and the right button, even with Shift held, raises the
  // same three events as the left.
  EXPECT_EQ(events, "down up click down up click ");
  f.set_fore_color("link", 0xFF0000);
  f.set_underline("link", true);
  LOGFONTW lf{};
  // The font is asked for again after the change, since underlining may have given the label a new
  // one.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_TRUE(lf.lfUnderline);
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
  // Asks the button itself, so that the form's answer and the mark on the screen are known to
  // agree.
  EXPECT_EQ(SendMessageW(f.child("opt_start"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SetFocus(f.child("quit"));
  PostMessageW(f.child("quit"), WM_KEYDOWN, VK_RETURN, 0);
  pump(rig.toolkit);
  EXPECT_EQ(exits, 1);
}

TEST(Win32Fonts, UseTheLayoutsFaceOrAReadableFallback) {
  Rig rig;
  Win32Form& f = rig.make(testing::pages);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(f.child("quit"), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  // The size is in hundredths of a point: 975 * 96 / 7200 is 13 pixels. The minus sign makes
  // lfHeight the height of the characters without the internal leading.
  EXPECT_EQ(lf.lfHeight, -MulDiv(975, 96, 7200));
  const std::wstring face = lf.lfFaceName;
  // Another face is accepted with DEFAULT_CHARSET, the set the toolkit's constructor falls back to
  // when the chosen face does not carry the program's own.
  EXPECT_TRUE(face == widen(testing::test_program.face) || lf.lfCharSet == DEFAULT_CHARSET)
      << narrow(face);
}

// A program whose face is not installed (a stock Wine prefix, a Windows without it) still shows
// a Chinese folder name, in an installed face that has the glyphs of its character set.
TEST(Win32Fonts, AMissingFaceGivesWayToOneWithTheGlyphsOfTheProgramsSet) {
  // Neither the face nor its alias is installed, so the constructor has to gather the faces that
  // have the character set and let choose_face pick from them.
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
  // Marks each character the font lacks with 0xFFFF, where the default would be the index of a
  // substitute glyph that looks like a valid answer.
  const DWORD got = GetGlyphIndicesW(dc, name.c_str(), static_cast<int>(name.size()), glyphs.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  ASSERT_EQ(got, name.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_NE(glyphs[i], 0xFFFF) << narrow(lf.lfFaceName) << " has no glyph for character " << i;
  }
}

}  // namespace
}  // namespace tk::win32
