#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <algorithm>

#include "toolkit/folders.h"
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/handle.h"
#include "winapi/path.h"
#include "winapi/text.h"
#include "winapi/wine.h"

namespace tk::win32 {

namespace {

// What the user has Explorer show, read anew for every folder, as Explorer does.
folders::Shown shown_by_explorer() {
  SHELLSTATE state{};
  SHGetSetSettings(&state, SSF_SHOWALLOBJECTS | SSF_SHOWSUPERHIDDEN, FALSE);
  return {.hidden = state.fShowAllObjects != 0,
          .protected_system = state.fShowSuperHidden != 0,
          .dot_names = winapi::under_wine()};
}

// The folders that Explorer shows in folder, by name: hidden ones and the protected system
// folders ($Recycle.Bin, System Volume Information, the old junctions such as Documents and
// Settings that nobody may list) only as the user's settings say. The error is the system's
// when the folder cannot be listed.
DWORD subfolders(const std::string& folder, std::vector<std::wstring>& names) {
  names.clear();
  const folders::Shown shown = shown_by_explorer();
  WIN32_FIND_DATAW data{};
  const winapi::FindHandle find(
      FindFirstFileExW(winapi::long_path(winapi::widen(folders::child(folder, "*"))).c_str(),
                       FindExInfoBasic, &data, FindExSearchLimitToDirectories, nullptr, 0));
  if (!find.valid()) {
    // A drive's root with nothing on it has not even "." to show.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  do {
    const std::wstring name = data.cFileName;
    const DWORD attributes = data.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L".." &&
        folders::offered(winapi::narrow(name), (attributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                         (attributes & FILE_ATTRIBUTE_SYSTEM) != 0, shown)) {
      names.push_back(name);
    }
  } while (FindNextFileW(find.get(), &data));
  // In the order every realisation lists them.
  std::vector<std::pair<std::string, std::wstring>> keyed;
  for (std::wstring& name : names) keyed.emplace_back(winapi::narrow(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return folders::listed_before(a.first, b.first);
  });
  names.clear();
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
  return 0;
}

}  // namespace

void FolderList::create() {
  make_window(L"LISTBOX",
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                  WS_TABSTOP,
              WS_EX_CLIENTEDGE);
  // The program's own folder, its subfolders left out where it cannot be listed.
  show(form_.toolkit().program_folder(), true);
}

void FolderList::adjust() {
  const int item =
      std::max(MulDiv(row().font_cpt, form_.dpi(), 7200) * 3 / 2, MulDiv(18, form_.dpi(), 96));
  SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, item);
}

void FolderList::command(int code) {
  if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
  const LRESULT index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return;
  const std::string path = paths_[static_cast<std::size_t>(index)];
  if (code == LBN_SELCHANGE) {
    form_.input({FormState::Input::Kind::highlight, name(), path});
  } else {
    form_.input({FormState::Input::Kind::open, name(), path});
  }
}

std::optional<std::string> FolderList::show(const std::string& path, bool even_unlisted) {
  std::vector<std::wstring> names;
  std::optional<std::string> reason;
  if (const DWORD error = subfolders(path, names); error != 0) {
    reason = winapi::system_reason(error);
    if (!even_unlisted) return reason;
  }
  paths_ = folders::chain(path);
  current_ = static_cast<int>(paths_.size()) - 1;
  levels_.clear();
  for (int i = 0; i <= current_; ++i) levels_.push_back(i);
  for (const std::wstring& name : names) {
    paths_.push_back(folders::child(path, winapi::narrow(name)));
    levels_.push_back(current_ + 1);
  }
  SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
  // The strings are the folders' names, which a screen reader reads for the items.
  for (const std::string& item : paths_) {
    SendMessageW(hwnd(), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(winapi::widen(folders::label(item)).c_str()));
  }
  SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(current_), 0);
  SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd(), nullptr, TRUE);
  return reason;
}

void FolderList::draw_item(const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= paths_.size()) return;
  const auto index = static_cast<std::size_t>(item.itemID);
  const HDC dc = item.hDC;
  const bool chosen = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int unit = MulDiv(1, form_.dpi(), 96);
  const int s = 16 * unit;
  const int x = item.rcItem.left + 2 * unit + levels_[index] * 10 * unit;
  const int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - s) / 2;
  // A folder drawn at the screen's own scale: a tab, then the body; open folders are lighter.
  const bool open = static_cast<int>(index) <= current_;
  const Brush fill(CreateSolidBrush(open ? RGB(255, 222, 120) : RGB(236, 190, 70)));
  const Pen edge(CreatePen(PS_SOLID, unit, RGB(170, 125, 30)));
  const HGDIOBJ old_brush = SelectObject(dc, fill.get());
  const HGDIOBJ old_pen = SelectObject(dc, edge.get());
  Rectangle(dc, x + unit, y + 2 * unit, x + 7 * unit, y + 5 * unit);
  Rectangle(dc, x + unit, y + 4 * unit, x + s - unit, y + s - 2 * unit);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  RECT text = item.rcItem;
  text.left = x + s + 4 * unit;
  const std::wstring shown = winapi::widen(folders::label(paths_[index]));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, shown.c_str(), -1, &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Hidden, as the system's own controls hide it, until the keyboard is used.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    DrawFocusRect(dc, &item.rcItem);
  }
}

}  // namespace tk::win32
