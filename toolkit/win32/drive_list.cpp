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
    if (!GetVolumeInformationW(winapi::widen(root).c_str(), volume, MAX_PATH + 1, nullptr, nullptr,
                               nullptr, nullptr, 0)) {
      return std::optional<std::string>();
    }
    return std::optional<std::string>(winapi::narrow(volume));
  });
  for (const drives::Entry& e : entries_) {
    SendMessageW(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winapi::widen(e.label).c_str()));
  }
  in_use_ = drives::initial(entries_, form_.toolkit().program_folder());
  SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(in_use_), 0);
}

RECT DriveList::bounds() const {
  // The height of a drop-down list includes its open list.
  RECT at = Widget::bounds();
  at.bottom += MulDiv(200, form_.dpi(), 96);
  return at;
}

void DriveList::choose_highlighted() {
  if (SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != 0) {
    SendMessageW(hwnd(), CB_SHOWDROPDOWN, FALSE, 0);
  } else {
    input(drives::Input::enter);
  }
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

std::string DriveList::drive() const {
  return in_use_ < 0 ? std::string() : entries_[static_cast<std::size_t>(in_use_)].root;
}

void DriveList::input(drives::Input what) {
  const int picked = static_cast<int>(SendMessageW(hwnd(), CB_GETCURSEL, 0, 0));
  if (!drives::chooses(what, picked, in_use_)) return;
  const std::string root = entries_[static_cast<std::size_t>(picked)].root;
  DWORD error = 0;
  if (GetFileAttributesW(winapi::widen(root).c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = GetLastError();
  }
  if (error != 0) {
    // The list goes back to the drive in use, which stays as it was.
    SendMessageW(hwnd(), CB_SETCURSEL, static_cast<WPARAM>(in_use_), 0);
    form_.toolkit().message_box(drives::unreadable(root, winapi::system_reason(error)),
                                mb_ok_warning, "Error");
    return;
  }
  in_use_ = picked;
  form_.raise(name(), Event::change);
}

}  // namespace tk::win32
