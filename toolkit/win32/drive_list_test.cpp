// The drive list: what it lists, and when a drive is taken.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "toolkit/test_layouts.h"
#include "toolkit/win32/test_driver.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {
namespace {

using testing::pump;
using testing::Rig;

TEST(Win32DriveList, ListsTheDrivesWithOneSelected) {
  Rig rig;
  Win32Form& f = rig.make(testing::dialog);
  const DWORD n = GetLogicalDriveStringsW(0, nullptr);
  std::wstring all(n + 1, L'\0');
  GetLogicalDriveStringsW(n, all.data());
  int drives = 0;
  // The roots lie one after another, each with its null, and an empty one ends them; the count is
  // taken from the system, apart from the list under test.
  for (const wchar_t* root = all.c_str(); *root != L'\0'; root += wcslen(root) + 1) ++drives;
  const HWND list = f.child("drives");
  EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), drives);
  EXPECT_GE(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
  const std::string drive = f.drive("drives");
  ASSERT_EQ(drive.size(), 3u);
  EXPECT_EQ(drive.substr(1), ":\\");
}

TEST(Win32DriveList, TakesTheDriveWhenTheChoiceIsMadeNotOnEveryHighlight) {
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
  // An item other than the selected one: the last if the first is selected, else the first. With
  // two drives and item 0 selected it is 1; with fewer than two there would be none.
  const int other = SendMessageW(list, CB_GETCURSEL, 0, 0) == 0 ? count - 1 : 0;
  const auto notify = [&](int code) {
    SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(list));
  };
  // CB_SETCURSEL sends no notification, so the test sends those that a user's choice would bring,
  // in the same order.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(other), 0);
  notify(CBN_SELCHANGE);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(f.drive("drives"), first);
  notify(CBN_CLOSEUP);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(f.drive("drives"), first);
  // The drive was taken by the first close, so the selected item is now the one in use.
  notify(CBN_CLOSEUP);
  EXPECT_EQ(changes, 1) << "closing on the drive in use is no new choice";
  // Enter on the closed list takes the highlighted drive.
  SendMessageW(list, CB_SETCURSEL, SendMessageW(list, CB_GETCURSEL, 0, 0) == 0 ? count - 1 : 0, 0);
  notify(CBN_SELCHANGE);
  SetFocus(list);
  // Posted, not sent: the key waits in the queue for pump(), where a sent one would go straight to
  // the combo box's own procedure.
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  pump(rig.toolkit);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.drive("drives"), first);
}

}  // namespace
}  // namespace tk::win32
