/*
 * Fills a drop-down list with drives and tells the form which one the user highlights or chooses.
 * The entries built at creation stand in the same order as the rows of the box, so a row number is
 * also an index into them. The drive in use is kept by the form: the list reads it back to set its
 * selection and compares a pick with it before reporting a choice.
 */
#include <algorithm>

#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {

namespace {

drives::Type type_of(const std::wstring& root) {
  switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_FIXED:
      return drives::Type::fixed;
    case DRIVE_REMOVABLE:
      return drives::Type::removable;
    case DRIVE_CDROM:
      return drives::Type::optical;
    case DRIVE_REMOTE:
      return drives::Type::remote;
    case DRIVE_RAMDISK:
      return drives::Type::ram;
    default:
      return drives::Type::unknown;
  }
}

// The system writes the roots one after another, each ended by a null, with an empty string last.
// If the first call gives 0, the buffer is a single null and the result is empty.
std::vector<drives::Drive> machine_drives() {
  const DWORD n = GetLogicalDriveStringsW(0, nullptr);
  std::wstring all(n + 1, L'\0');
  GetLogicalDriveStringsW(n, all.data());
  std::vector<drives::Drive> out;
  for (const wchar_t* root = all.c_str(); *root != L'\0'; root += wcslen(root) + 1) {
    out.push_back({winapi::narrow(root), type_of(root)});
  }
  return out;
}

}  // namespace

void DriveList::create() {
  make_window(L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0);
  entries_ = drives::entries(machine_drives(), [](const std::string& root) {
    wchar_t volume[MAX_PATH + 1] = {};
    // A volume that cannot be read, such as an optical drive with no disc, gives no name rather
    // than an empty one.
    if (!GetVolumeInformationW(winapi::widen(root).c_str(), volume, MAX_PATH + 1, nullptr, nullptr,
                               nullptr, nullptr, 0)) {
      return std::optional<std::string>();
    }
    return std::optional<std::string>(winapi::narrow(volume));
  });
  for (const drives::Entry& e : entries_) {
    SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winapi::widen(e.label).c_str()));
  }
  std::vector<std::string> roots;
  for (const drives::Entry& e : entries_) roots.push_back(e.root);
  form_.offer_drives(name(), roots);
  show_drive();
}

int DriveList::in_use() const { return form_.drive_in_use(name()); }

void DriveList::show_drive() {
  // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not come back through command as input.
  SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(in_use()), 0);
}

RECT DriveList::bounds() const {
  // The height of a drop-down list includes its open list.
  RECT at = Widget::bounds();
  // 200 pixels at 96 DPI, so 300 at 144.
  at.bottom += MulDiv(200, form_.dpi(), 96);
  return at;
}

void DriveList::command(int code) {
  switch (code) {
    case CBN_SELCHANGE:
      input(drives::Input::highlight);
      break;
    case CBN_CLOSEUP:
      input(drives::Input::closed);
      break;
    case CBN_KILLFOCUS:
      input(drives::Input::focus_lost);
      break;
    default:
      break;
  }
}

void DriveList::input(drives::Input what) {
  const int picked = static_cast<int>(SendMessageW(hwnd(), CB_GETCURSEL, 0, 0));
  if (picked < 0 || static_cast<std::size_t>(picked) >= entries_.size()) return;
  const std::string root = entries_[static_cast<std::size_t>(picked)].root;
  if (what == drives::Input::highlight) {
    form_.input({FormState::Input::Kind::highlight, name(), root});
  }
  // Asked after the form has handled the highlight, so in_use is its answer from then.
  if (drives::chooses(what, picked, in_use())) {
    form_.input({FormState::Input::Kind::choose, name(), root});
  }
}

}  // namespace tk::win32
