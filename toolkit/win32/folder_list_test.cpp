// The folder list: what it offers, and opening a folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"
#include "winapi/wine.h"

namespace tk::win32 {
namespace {

using testing::BoxAnswerer;
using testing::key;
using testing::pump;
using testing::Rig;
using winapi::narrow;

// A folder list shown at a game folder of its own, which holds data and the subfolders given.
struct FolderListRig {
  // The handler is set before the folder, so the move to the folder is counted and a test starts
  // with changes at 1. The subfolders are made before set_folder() too, since that is when they
  // are read.
  explicit FolderListRig(std::wstring_view leaf,
                         std::initializer_list<std::wstring_view> subfolders)
      : folder(leaf), f(rig.make(testing::dialog)) {
    for (const std::wstring_view name : subfolders) {
      std::filesystem::create_directories(folder.path() / name);
    }
    f.on("folders", Event::change, [this] { ++changes; });
    rig.toolkit.show(f);
    f.set_folder("folders", folder.utf8());
  }
  // The order of the members matters: f is made from rig, and folder, being first, is removed
  // last, after the rig that shows it has gone.
  testing::TempFolder folder;
  Rig rig;
  Win32Form& f;
  int changes = 0;
};

std::vector<std::wstring> items_of(HWND list) {
  std::vector<std::wstring> items;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size, so an item's text must fit here. Items are labels of single
    // folders, not whole paths, which holds for the deep folders below as well.
    wchar_t text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

bool has(const std::vector<std::wstring>& items, const std::wstring& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Explorer's "Show hidden files, folders and drives", as the user set it.
class ExplorerShowsHidden {
 public:
  ExplorerShowsHidden() {
    RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                    &key_, nullptr);
    DWORD size = sizeof saved_;
    // had_ tells a value that was missing from one that was 0, since the two are put back
    // differently.
    had_ = RegQueryValueExW(key_, L"Hidden", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved_),
                            &size) == ERROR_SUCCESS;
    const DWORD on = 1;
    RegSetValueExW(key_, L"Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  }
  // Puts the user's setting back even when a test returns early from a failed ASSERT. A value that
  // was not there before is deleted rather than written as 0.
  ~ExplorerShowsHidden() {
    if (had_) {
      RegSetValueExW(key_, L"Hidden", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_),
                     sizeof saved_);
    } else {
      RegDeleteValueW(key_, L"Hidden");
    }
    RegCloseKey(key_);
  }
  // A copy would restore the setting and close key_ a second time.
  ExplorerShowsHidden(const ExplorerShowsHidden&) = delete;
  ExplorerShowsHidden& operator=(const ExplorerShowsHidden&) = delete;

 private:
  static constexpr const wchar_t* key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
  HKEY key_ = nullptr;
  DWORD saved_ = 0;
  bool had_ = false;
};

TEST(Win32FolderList, ChangesOnOpenNotOnHighlightAndShowsAnyLanguage) {
  FolderListRig folders(L"\x6E38\x620F", {L"data", L"\x041C\x043E\x0434\x044B"});
  const testing::TempFolder& folder = folders.folder;
  Win32Form& f = folders.f;
  int& changes = folders.changes;
  // This one is the rig's own set_folder().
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
  // LB_SETCURSEL sends no notification, so the test sends the list's messages to the form itself:
  // first the highlight, which must change nothing, then the double click, which opens.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(data_item), 0);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(changes, 1);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.folder("folders"), folder.utf8() + "\\data");
  // Enter opens the highlighted folder, here the current one itself.
  SetFocus(list);
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  pump(folders.rig.toolkit);
  // Opening counts as a change even when the folder stays the same, unlike set_folder() on the
  // folder already shown.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(f.folder("folders"), folder.utf8() + "\\data");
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
  // The dot folder gets the hidden attribute as well, so that only its name can let it through. On
  // Windows it stays out like "Hidden"; under Wine it is offered, which is why the last check
  // compares with under_wine().
  ASSERT_TRUE(SetFileAttributesW((root / L".steam").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((root / L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((root / L"System Volume Information").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  // The folders are read here, so their attributes had to be set before. The user's Explorer
  // settings are read at the same time, and the test counts on their hiding hidden folders.
  f.set_folder("folders", folder.utf8());
  const auto items = items_of(f.child("folders"));
  EXPECT_TRUE(has(items, L"Shown"));
  EXPECT_TRUE(has(items, L"data"));
  EXPECT_FALSE(has(items, L"Hidden"));
  EXPECT_FALSE(has(items, L"System Volume Information"));
  EXPECT_EQ(has(items, L".steam"), winapi::under_wine());
}

TEST(Win32FolderList, OffersHiddenFoldersWhereTheUserHasExplorerShowThem) {
  testing::TempFolder folder;
  const std::filesystem::path& root = folder.path();
  for (const wchar_t* name : {L"Hidden", L"System Volume Information"}) {
    std::filesystem::create_directories(root / name);
  }
  ASSERT_TRUE(SetFileAttributesW((root / L"Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW((root / L"System Volume Information").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  // Must stand before set_folder(), as the setting is read when a folder is listed. The old
  // setting returns at the end of the test.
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
  // If "Gone" is not listed, this equals the size of items and the next check stops the test
  // before the index is used.
  const auto at = std::find(items.begin(), items.end(), L"Gone") - items.begin();
  ASSERT_LT(static_cast<std::size_t>(at), items.size());
  // Removed only after the list has read it, so its item is still there to be double clicked.
  std::filesystem::remove(gone);
  // Ready before the double click, since a message box holds up SendMessageW until it is closed.
  BoxAnswerer error(L"Error", IDOK);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(error.answered(), 1);
  EXPECT_NE(error.prompt().find(L"cannot be opened"), std::wstring::npos) << narrow(error.prompt());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(f.folder("folders"), folder.utf8());
  // Listed again, so that the folder that went cannot be hit twice.
  auto left = items;
  // What is expected is the old list less this one item, with the rest in the same order.
  left.erase(left.begin() + at);
  EXPECT_EQ(items_of(list), left);
  // "Gone" was the only subfolder, so it stood right after the current folder. With five folders
  // in the chain the current one is item 4 and "Gone" item 5; taking that away does not move item
  // 4.
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), at - 1) << "the current folder is marked";
}

// Deeper than MAX_PATH, in the long form the file layer uses too.
TEST(Win32FolderList, ListsFoldersDeeperThan260Characters) {
  testing::TempFolder folder;
  std::wstring deep = folder.path().wstring();
  // Each turn adds a backslash and 40 letters, 41 characters, and makes that one level, as
  // CreateDirectoryW makes only the last folder of a path. A start of 50 characters ends after
  // seven turns at 337, past MAX_PATH, while each name alone stays short enough for the file
  // system.
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(40, L'd');
    CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
  }
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep + L"\\inside").c_str(), nullptr));
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  // Given without the long prefix, so the listing has to deal with the length itself.
  f.set_folder("folders", narrow(deep));
  EXPECT_TRUE(has(items_of(f.child("folders")), L"inside"));
  RemoveDirectoryW((L"\\\\?\\" + deep + L"\\inside").c_str());
  // From the innermost outwards, since RemoveDirectoryW takes only empty folders. Each turn cuts
  // the path at its last backslash, until the temporary folder itself is left.
  while (deep.size() > folder.path().wstring().size()) {
    RemoveDirectoryW((L"\\\\?\\" + deep).c_str());
    deep.resize(deep.rfind(L'\\'));
  }
}

// The folder list is drawn by the toolkit, so it must honour the hidden focus itself.
TEST(Win32FolderList, DrawsNoFocusRectangleWhileTheSystemHidesThem) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  const HWND list = f.child("folders");
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen, not dc: a new memory DC is monochrome, and colours would be lost in
  // a bitmap made from it.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  // Has the form draw item 0 into the bitmap and returns its top row of pixels, where a focus
  // rectangle would run along the edge.
  const auto drawn = [&](UINT state) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    // This item has to exist, or draw_item() returns without drawing; the list has shown the
    // program's folder since it was made.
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
  // DrawFocusRect inverts pixels, so a second one over the first would wipe it out. Each drawing
  // fills the item's background first, so the results do not depend on the one before.
  EXPECT_NE(drawn(ODS_SELECTED | ODS_FOCUS), plain);
  EXPECT_EQ(drawn(ODS_SELECTED | ODS_FOCUS | ODS_NOFOCUSRECT), plain);
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(Win32FolderList, OfANetworkPathStopsAtItsShare) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  // Set by the program, a folder that cannot be listed is still taken, with its chain shown and no
  // subfolders; opened by the user, as at the end of this test, it is refused.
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
  // The share is the top item, with no item for the server alone above it.
  EXPECT_EQ(items[0], L"\\\\server\\share");
  EXPECT_EQ(items[1], L"games");
  // This share is nowhere: opening its root says so and leaves the list where it was.
  testing::BoxAnswerer error(L"Error", IDOK);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(error.answered(), 1);
  EXPECT_EQ(f.folder("folders"), "\\\\server\\share\\games");
}

}  // namespace
}  // namespace tk::win32
