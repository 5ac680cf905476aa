/*
 * Shows folders as an indented list that it paints row by row, and reports a selection to the form
 * as a highlight and a double click as an open. A new listing is read first, and it replaces the
 * stored paths and levels and refills the box only if it can be shown. Row numbers index those
 * stored vectors, both when a click is turned into a path and when a row is painted.
 */
#include <windows.h>

#include <algorithm>

#include "toolkit/folders.h"
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {

void FolderList::create() {
  make_window(L"LISTBOX",
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                  WS_TABSTOP,
              WS_EX_CLIENTEDGE);
  // The program's own folder, its subfolders left out where it cannot be listed.
  show(form_.toolkit().program_folder(), true);
}

void FolderList::adjust() {
  // One and a half times the font's height, but at least 18 pixels at 96 DPI. There a font_cpt of
  // 1200 gives 16 and a row of 24, while 825 gives 11, then 16, and is raised to 18.
  const int item =
      std::max(MulDiv(row().font_cpt, form_.dpi(), 7200) * 3 / 2, MulDiv(18, form_.dpi(), 96));
  SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, item);
}

void FolderList::command(int code) {
  if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
  const LRESULT index = SendMessageW(hwnd(), LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return;
  // A copy, because show replaces paths_ and a reference into it would not outlive that.
  const std::string path = paths_[static_cast<std::size_t>(index)];
  if (code == LBN_SELCHANGE) {
    form_.input({FormState::Input::Kind::highlight, name(), path});
  } else {
    form_.input({FormState::Input::Kind::open, name(), path});
  }
}

std::optional<std::string> FolderList::show(const std::string& path, bool even_unlisted) {
  folders::Listing listing = folders::listing(path, even_unlisted);
  // Returning before anything is assigned keeps the old list and its selection whole.
  if (!listing.shown) return listing.reason;
  paths_ = std::move(listing.paths);
  // Must be as long as paths_: draw_item checks a row against paths_ alone before it reads the
  // level.
  levels_ = std::move(listing.levels);
  current_ = listing.current;
  SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
  // The strings are the folders' names, which a screen reader reads for the items.
  for (const std::string& item : paths_) {
    SendMessageW(hwnd(), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(winapi::widen(folders::label(item)).c_str()));
  }
  SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(current_), 0);
  SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not repaint what changed meanwhile, so the whole box is
  // invalidated.
  InvalidateRect(hwnd(), nullptr, TRUE);
  return listing.reason;
}

void FolderList::draw_item(const DRAWITEMSTRUCT& item) {
  // An item of -1 stands for an empty list that has the focus.
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= paths_.size()) return;
  const auto index = static_cast<std::size_t>(item.itemID);
  const HDC dc = item.hDC;
  const bool chosen = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int unit = MulDiv(1, form_.dpi(), 96);
  const int s = 16 * unit;
  // At 96 DPI a level of 2 starts the icon 22 pixels in, and its text 42.
  const int x = item.rcItem.left + 2 * unit + levels_[index] * 10 * unit;
  const int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - s) / 2;
  // A folder drawn at the screen's own scale: a tab, then the body; open folders are lighter.
  const bool open = static_cast<int>(index) <= current_;
  // Rows up to current_ count as open: with current_ at 2, rows 0 to 2 are light.
  const Brush fill(CreateSolidBrush(open ? RGB(255, 222, 120) : RGB(236, 190, 70)));
  const Pen edge(CreatePen(PS_SOLID, unit, RGB(170, 125, 30)));
  const HGDIOBJ old_brush = SelectObject(dc, fill.get());
  const HGDIOBJ old_pen = SelectObject(dc, edge.get());
  Rectangle(dc, x + unit, y + 2 * unit, x + 7 * unit, y + 5 * unit);
  Rectangle(dc, x + unit, y + 4 * unit, x + s - unit, y + s - 2 * unit);
  // GDI does not delete an object still selected into a DC, so the old ones go back before fill
  // and edge are destroyed.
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
