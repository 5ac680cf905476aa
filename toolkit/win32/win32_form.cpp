#include "toolkit/win32/win32_form.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/win32/dpi.h"
#include "toolkit/win32/text.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::win32 {

namespace {

constexpr wchar_t form_class[] = L"VelquistForm";
constexpr wchar_t frame_class[] = L"VelquistFrame";
constexpr wchar_t image_class[] = L"VelquistImage";

bool focusable_kind(Kind kind) {
  return kind == Kind::button || kind == Kind::option || kind == Kind::text_box ||
         kind == Kind::drive_list || kind == Kind::folder_list;
}

COLORREF resolve(std::uint32_t color, int default_index) {
  if (color == default_color) return GetSysColor(default_index);
  if ((color & 0x80000000u) != 0) return GetSysColor(static_cast<int>(color & 0xFFu));
  return color;
}

std::wstring with_separator(const std::wstring& folder) {
  return !folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\';
}

// Owns a directory search.
struct FindHandle {
  HANDLE h;
  ~FindHandle() {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};

std::vector<std::wstring> subfolders(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  FindHandle find{FindFirstFileExW((with_separator(folder) + L"*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchLimitToDirectories, nullptr, 0)};
  if (find.h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..") {
      names.push_back(name);
    }
  } while (FindNextFileW(find.h, &data));
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  });
  return names;
}

void register_classes(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  for (const wchar_t* name : {form_class, frame_class, image_class}) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name, &existing)) continue;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }
}

}  // namespace

struct Win32Form::Child {
  const Control* row = nullptr;
  Child* parent = nullptr;
  HWND hwnd = nullptr;
  std::uint32_t color = default_color;
  bool underline = false;
  bool selected = false;
  bool timer_on = false;
  bool pressed = false;
  UINT_PTR timer_id = 0;
  std::wstring folder;
  std::vector<std::wstring> item_paths;
  std::vector<int> item_levels;
  int current_item = -1;
  std::vector<std::wstring> drive_roots;
  int drive_index = -1;
  ComPtr<IPicture> picture;
};

Win32Form::Win32Form(Win32Toolkit& toolkit, const Layout& layout)
    : Form(layout), toolkit_(toolkit) {
  register_classes(toolkit.instance(), window_proc);
  face_ = toolkit.face_;
  charset_ = toolkit.charset_;
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if ((layout.flags & flag::minimize_box) != 0) style |= WS_MINIMIZEBOX;
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, form_class, widen(layout.caption).c_str(), style,
                          CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr,
                          toolkit.instance(), this);
  if (hwnd_ == nullptr) throw std::runtime_error(system_reason(GetLastError()));
  dpi_ = window_dpi(hwnd_);
  const int icon = toolkit.icon_resource();
  for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
    const int size = metric_for_dpi(metric, dpi_);
    const HANDLE h =
        LoadImageW(toolkit.instance(), MAKEINTRESOURCEW(icon), IMAGE_ICON, size, size, LR_SHARED);
    if (h != nullptr) SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(h));
  }
  create_controls();
  place_all();
  toolkit_.forms_.push_back(this);
}

Win32Form::~Win32Form() {
  auto& forms = toolkit_.forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (hwnd_ != nullptr) {
    if (before_destroy_) before_destroy_();
    DestroyWindow(hwnd_);
  }
}

void Win32Form::create_controls() {
  const HINSTANCE instance = toolkit_.instance();
  UINT_PTR next_timer = 1;
  for (const Control& row : layout().controls) {
    auto c = std::make_unique<Child>();
    c->row = &row;
    c->color = row.color;
    c->underline = (row.flags & flag::underline) != 0;
    c->selected = (row.flags & flag::selected) != 0;
    if (!row.parent.empty()) c->parent = &entry(row.parent);
    const HWND parent = c->parent != nullptr ? c->parent->hwnd : hwnd_;
    const std::wstring caption = widen(row.caption);
    const DWORD base = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    const wchar_t* cls = nullptr;
    DWORD style = base;
    DWORD ex = 0;
    switch (row.kind) {
      case Kind::label:
        cls = L"STATIC";
        style |= SS_NOTIFY | ((row.flags & flag::centred) != 0 ? SS_CENTER : SS_LEFT);
        break;
      case Kind::button:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
      case Kind::option:
        cls = L"BUTTON";
        style |= BS_RADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP;
        break;
      case Kind::text_box:
        cls = L"EDIT";
        style |= ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
      case Kind::frame:
      case Kind::group:
        cls = frame_class;
        style |= WS_CLIPCHILDREN;
        ex = WS_EX_CONTROLPARENT;
        break;
      case Kind::image:
        cls = image_class;
        break;
      case Kind::line:
        cls = L"STATIC";
        break;
      case Kind::drive_list:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        break;
      case Kind::folder_list:
        cls = L"LISTBOX";
        style |= LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                 WS_VSCROLL | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
      case Kind::timer:
        c->timer_id = next_timer++;
        break;
    }
    if (cls != nullptr) {
      const bool own_class = cls == frame_class || cls == image_class;
      c->hwnd = CreateWindowExW(ex, cls, caption.c_str(), style, 0, 0, 0, 0, parent, nullptr,
                                instance, own_class ? this : nullptr);
      if (c->hwnd == nullptr) throw std::runtime_error(system_reason(GetLastError()));
      if (!own_class)
        SetWindowSubclass(c->hwnd, control_proc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    if (row.kind == Kind::option && c->selected) SendMessageW(c->hwnd, BM_SETCHECK, BST_CHECKED, 0);
    if (row.kind == Kind::frame) front_[std::string(row.parent)] = row.name;
    Child& added = *c;
    by_name_[std::string(row.name)] = c.get();
    children_.push_back(std::move(c));
    if (row.kind == Kind::drive_list) fill_drives(added);
    if (row.kind == Kind::folder_list) show_folder(added, widen(toolkit_.program_folder()));
    if (row.kind == Kind::image && row.resource != 0) {
      added.picture = load_picture(instance, row.resource);
    }
    if (row.kind == Kind::timer && (row.flags & flag::timer_on) != 0) {
      set_timer_enabled(row.name, true);
    }
  }
  // Later rows lie above earlier ones.
  for (const auto& c : children_) {
    if (c->row->kind == Kind::frame && front_[std::string(c->row->parent)] != c->row->name) {
      ShowWindow(c->hwnd, SW_HIDE);
    }
    if (c->hwnd != nullptr) {
      SetWindowPos(c->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

HFONT Win32Form::font_for(const Control& row, bool underline) {
  const int weight = (row.flags & flag::bold) != 0 ? FW_BOLD : FW_NORMAL;
  const auto key = std::pair{row.font_cpt, weight | (underline ? 0x10000 : 0)};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    const HFONT font =
        CreateFontW(-MulDiv(row.font_cpt, static_cast<int>(dpi_), 7200), 0, 0, 0, weight, FALSE,
                    underline, FALSE, charset_, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    CLEARTYPE_QUALITY, DEFAULT_PITCH, face_.c_str());
    it = fonts_.emplace(key, Font(font)).first;
  }
  return it->second.get();
}

void Win32Form::fit_client() {
  // The frame is measured off the window itself: what the system draws around the client area
  // need not follow the DPI that the window was told about.
  RECT window{};
  RECT client{};
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  const int frame_w = (window.right - window.left) - client.right;
  const int frame_h = (window.bottom - window.top) - client.bottom;
  SetWindowPos(hwnd_, nullptr, 0, 0, px(layout().client_width) + frame_w,
               px(layout().client_height) + frame_h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::place_all() {
  fit_client();
  for (const auto& c : children_) place(*c);
}

void Win32Form::place(Child& c) {
  const Control& s = *c.row;
  if (c.hwnd == nullptr) return;
  int w = std::max(px(s.width), 1);
  int h = std::max(px(s.height), 1);
  if (s.kind == Kind::drive_list) h += MulDiv(200, static_cast<int>(dpi_), 96);
  MoveWindow(c.hwnd, px(s.left), px(s.top), w, h, TRUE);
  const HFONT font = font_for(s, c.underline);
  SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (s.kind == Kind::folder_list) {
    const int item = std::max(MulDiv(s.font_cpt, static_cast<int>(dpi_), 7200) * 3 / 2,
                              MulDiv(18, static_cast<int>(dpi_), 96));
    SendMessageW(c.hwnd, LB_SETITEMHEIGHT, 0, item);
  }
  if ((s.flags & flag::grow_to_fit) != 0) fit_to_text(c);
}

void Win32Form::fit_to_text(Child& c) {
  const std::wstring text = widen(this->text(c.row->name));
  const HDC dc = GetDC(c.hwnd);
  const HGDIOBJ old = SelectObject(dc, font_for(*c.row, c.underline));
  RECT rc{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(c.hwnd, dc);
  SetWindowPos(c.hwnd, nullptr, 0, 0, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Form::Child& Win32Form::entry(std::string_view name) {
  return *by_name_.find(control(name).name)->second;
}

const Win32Form::Child& Win32Form::entry(std::string_view name) const {
  return *by_name_.find(control(name).name)->second;
}

Win32Form::Child* Win32Form::entry_of(HWND hwnd) {
  for (const auto& c : children_) {
    if (c->hwnd == hwnd) return c.get();
  }
  return nullptr;
}

HWND Win32Form::child(std::string_view name) const { return entry(name).hwnd; }

void Win32Form::set_title(std::string_view text) { SetWindowTextW(hwnd_, widen(text).c_str()); }

std::string Win32Form::title() const {
  wchar_t buffer[512] = {};
  GetWindowTextW(hwnd_, buffer, 512);
  return narrow(buffer);
}

void Win32Form::set_text(std::string_view name, std::string_view text) {
  Child& c = entry(name);
  SetWindowTextW(c.hwnd, widen(text).c_str());
  if (c.row->kind == Kind::group) InvalidateRect(c.hwnd, nullptr, TRUE);
  if ((c.row->flags & flag::grow_to_fit) != 0) fit_to_text(c);
}

std::string Win32Form::text(std::string_view name) const {
  const Child& c = entry(name);
  const HWND h = c.hwnd;
  std::wstring buffer(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  buffer.resize(
      static_cast<std::size_t>(GetWindowTextW(h, buffer.data(), static_cast<int>(buffer.size()))));
  return narrow(buffer);
}

void Win32Form::set_fore_color(std::string_view name, std::uint32_t colorref) {
  Child& c = entry(name);
  if (c.color == colorref) return;
  c.color = colorref;
  InvalidateRect(c.hwnd, nullptr, TRUE);
}

void Win32Form::set_underline(std::string_view name, bool on) {
  Child& c = entry(name);
  if (c.underline == on) return;
  c.underline = on;
  SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_for(*c.row, on)), TRUE);
}

void Win32Form::set_enabled(std::string_view name, bool on) { EnableWindow(entry(name).hwnd, on); }

bool Win32Form::enabled(std::string_view name) const {
  return IsWindowEnabled(entry(name).hwnd) != 0;
}

bool Win32Form::selected(std::string_view name) const { return entry(name).selected; }

void Win32Form::bring_to_front(std::string_view name) {
  Child& c = entry(name);
  std::string& front = front_[std::string(c.row->parent)];
  // The page poll asks a hundred times a second; a frame already in front costs nothing.
  if (front == c.row->name) return;
  const HWND behind = front.empty() ? nullptr : entry(front).hwnd;
  front = c.row->name;
  // Only the frame in front is shown: frames behind would otherwise paint through it whenever
  // one of their own controls repaints (the blinking notice).
  SetWindowPos(c.hwnd, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (behind != nullptr) ShowWindow(behind, SW_HIDE);
}

void Win32Form::set_timer_enabled(std::string_view name, bool on) {
  Child& c = entry(name);
  c.timer_on = on;
  if (on) {
    SetTimer(hwnd_, c.timer_id, static_cast<UINT>(c.row->interval_ms), nullptr);
  } else {
    KillTimer(hwnd_, c.timer_id);
  }
}

bool Win32Form::timer_enabled(std::string_view name) const { return entry(name).timer_on; }

std::string Win32Form::folder(std::string_view name) const { return narrow(entry(name).folder); }

void Win32Form::set_folder(std::string_view name, std::string_view path) {
  Child& c = entry(name);
  std::wstring wide = widen(path);
  if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
  if (wide == c.folder) return;
  show_folder(c, wide);
  raise(c.row->name, Event::change);
}

std::string Win32Form::drive(std::string_view name) const {
  const Child& c = entry(name);
  return c.drive_index < 0 ? std::string()
                           : narrow(c.drive_roots[static_cast<std::size_t>(c.drive_index)]);
}

void Win32Form::unload() {
  if (hwnd_ == nullptr) return;
  if (!raise_close_request() || hwnd_ == nullptr) return;
  if (before_destroy_) std::exchange(before_destroy_, nullptr)();
  DestroyWindow(hwnd_);
}

void Win32Form::show_centred() {
  RECT rc{};
  GetWindowRect(hwnd_, &rc);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT& work = mi.rcWork;
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - w) / 2,
               work.top + (work.bottom - work.top - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  focus_first();
}

bool Win32Form::can_focus(const Child& c) const {
  if (!focusable_kind(c.row->kind) || c.row->tab < 0 || !IsWindowEnabled(c.hwnd)) return false;
  for (const Child* p = c.parent; p != nullptr; p = p->parent) {
    if (!IsWindowEnabled(p->hwnd)) return false;
    if (!IsWindowVisible(p->hwnd)) return false;
  }
  return true;
}

void Win32Form::focus_first() {
  const Child* best = nullptr;
  for (const auto& c : children_) {
    if (can_focus(*c) && (best == nullptr || c->row->tab < best->row->tab)) best = c.get();
  }
  if (best != nullptr) SetFocus(best->hwnd);
}

bool Win32Form::handle_key(WPARAM key) {
  Child* focused = entry_of(GetFocus());
  if (key == VK_TAB) {
    std::vector<Child*> order;
    for (const auto& c : children_) {
      if (can_focus(*c)) order.push_back(c.get());
    }
    if (order.empty()) return true;
    std::sort(order.begin(), order.end(),
              [](const Child* a, const Child* b) { return a->row->tab < b->row->tab; });
    auto it = std::find(order.begin(), order.end(), focused);
    const bool back = GetKeyState(VK_SHIFT) < 0;
    Child* next = nullptr;
    if (it == order.end()) {
      next = back ? order.back() : order.front();
    } else if (back) {
      next = it == order.begin() ? order.back() : *(it - 1);
    } else {
      next = it + 1 == order.end() ? order.front() : *(it + 1);
    }
    SetFocus(next->hwnd);
    return true;
  }
  if (key == VK_ESCAPE) {
    for (const auto& c : children_) {
      if ((c->row->flags & flag::cancel_button) == 0) continue;
      bool usable = IsWindowEnabled(c->hwnd) != 0;
      for (const Child* p = c->parent; p != nullptr; p = p->parent) {
        usable = usable && IsWindowEnabled(p->hwnd) != 0;
      }
      if (usable) raise(c->row->name, Event::click);
      return true;
    }
    return false;
  }
  if (key == VK_RETURN && focused != nullptr) {
    switch (focused->row->kind) {
      case Kind::button:
        raise(focused->row->name, Event::click);
        return true;
      case Kind::option:
        command(*focused, BN_CLICKED);
        return true;
      case Kind::folder_list:
        open_highlighted(*focused);
        return true;
      default:
        break;
    }
  }
  return false;
}

void Win32Form::command(Child& c, int code) {
  const std::string_view name = c.row->name;
  switch (c.row->kind) {
    case Kind::button:
      if (code == BN_CLICKED) raise(name, Event::click);
      break;
    case Kind::option:
      if (code == BN_CLICKED) {
        select_option(c);
        raise(name, Event::click);
      }
      break;
    case Kind::drive_list:
      if (code == CBN_SELCHANGE) pick_drive(c);
      break;
    case Kind::folder_list:
      if (code == LBN_DBLCLK) open_highlighted(c);
      break;
    default:
      break;
  }
}

void Win32Form::select_option(Child& chosen) {
  for (const auto& c : children_) {
    if (c->row->kind != Kind::option) continue;
    c->selected = c.get() == &chosen;
    SendMessageW(c->hwnd, BM_SETCHECK, c->selected ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void Win32Form::fill_drives(Child& c) {
  const DWORD n = GetLogicalDriveStringsW(0, nullptr);
  std::wstring all(n + 1, L'\0');
  GetLogicalDriveStringsW(n, all.data());
  const std::wstring program = widen(toolkit_.program_folder());
  // Asking an empty drive for its name must not bring up the system's own error box.
  const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  for (const wchar_t* root = all.c_str(); *root != L'\0'; root += wcslen(root) + 1) {
    std::wstring label = std::wstring(root, 2);
    const UINT type = GetDriveTypeW(root);
    wchar_t volume[MAX_PATH + 1] = {};
    if (type != DRIVE_REMOVABLE && type != DRIVE_CDROM &&
        GetVolumeInformationW(root, volume, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) &&
        volume[0] != L'\0') {
      label += L" [" + std::wstring(volume) + L"]";
    }
    SendMessageW(c.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    c.drive_roots.emplace_back(root);
    if (CompareStringOrdinal(root, 2, program.c_str(),
                             std::min<int>(2, static_cast<int>(program.size())),
                             TRUE) == CSTR_EQUAL) {
      c.drive_index = static_cast<int>(c.drive_roots.size()) - 1;
    }
  }
  SetErrorMode(old_mode);
  if (c.drive_index < 0 && !c.drive_roots.empty()) c.drive_index = 0;
  SendMessageW(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(c.drive_index), 0);
}

void Win32Form::pick_drive(Child& c) {
  const int picked = static_cast<int>(SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0));
  if (picked < 0 || picked == c.drive_index) return;
  const std::wstring& root = c.drive_roots[static_cast<std::size_t>(picked)];
  const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const DWORD attributes = GetFileAttributesW(root.c_str());
  const DWORD error = GetLastError();
  SetErrorMode(old_mode);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SendMessageW(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(c.drive_index), 0);
    toolkit_.message_box(
        "The drive " + narrow(root) + " cannot be read.\n\n" + system_reason(error), mb_ok_warning,
        "Error");
    return;
  }
  c.drive_index = picked;
  raise(c.row->name, Event::change);
}

void Win32Form::show_folder(Child& c, const std::wstring& path) {
  c.folder = path;
  c.item_paths.clear();
  c.item_levels.clear();
  // The ancestors from the root down to the folder itself, then its subfolders.
  std::size_t start = path.find(L'\\');
  if (start == std::wstring::npos) start = path.size();
  std::wstring walked = path.substr(0, std::min(start + 1, path.size()));
  c.item_paths.push_back(walked);
  for (std::size_t pos = start + 1; pos < path.size();) {
    std::size_t next = path.find(L'\\', pos);
    if (next == std::wstring::npos) next = path.size();
    if (next > pos) {
      walked = with_separator(walked) + path.substr(pos, next - pos);
      c.item_paths.push_back(walked);
    }
    pos = next + 1;
  }
  c.current_item = static_cast<int>(c.item_paths.size()) - 1;
  for (std::size_t i = 0; i < c.item_paths.size(); ++i)
    c.item_levels.push_back(static_cast<int>(i));
  for (const std::wstring& name : subfolders(path)) {
    c.item_paths.push_back(with_separator(path) + name);
    c.item_levels.push_back(c.current_item + 1);
  }
  SendMessageW(c.hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessageW(c.hwnd, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& item : c.item_paths) {
    const std::size_t slash = item.size() > 3 ? item.rfind(L'\\') : std::wstring::npos;
    const std::wstring shown = slash == std::wstring::npos ? item : item.substr(slash + 1);
    SendMessageW(c.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  SendMessageW(c.hwnd, LB_SETCURSEL, static_cast<WPARAM>(c.current_item), 0);
  SendMessageW(c.hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(c.hwnd, nullptr, TRUE);
}

void Win32Form::open_highlighted(Child& c) {
  const LRESULT index = SendMessageW(c.hwnd, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= c.item_paths.size()) return;
  const std::wstring path = c.item_paths[static_cast<std::size_t>(index)];
  show_folder(c, path);
  raise(c.row->name, Event::change);
}

void Win32Form::draw_folder_item(const DRAWITEMSTRUCT& item) {
  Child* c = entry_of(item.hwndItem);
  if (c == nullptr || item.itemID == static_cast<UINT>(-1)) return;
  const auto index = static_cast<std::size_t>(item.itemID);
  if (index >= c->item_paths.size()) return;
  const HDC dc = item.hDC;
  const bool chosen = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int unit = MulDiv(1, static_cast<int>(dpi_), 96);
  const int s = 16 * unit;
  const int x = item.rcItem.left + 2 * unit + c->item_levels[index] * 10 * unit;
  const int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - s) / 2;
  // A folder drawn at the screen's own scale: a tab, then the body; open folders are lighter.
  const bool open = static_cast<int>(index) <= c->current_item;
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
  wchar_t buffer[MAX_PATH + 1] = {};
  SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(buffer));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, buffer, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &item.rcItem);
}

// A captioned frame draws its own etched border and title, so that it can clip its children and
// paint its whole background like any other frame.
void Win32Form::paint_group(Child& c, HDC dc) {
  RECT rc{};
  GetClientRect(c.hwnd, &rc);
  const std::wstring caption = widen(text(c.row->name));
  const HGDIOBJ old = SelectObject(dc, font_for(*c.row, false));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT edge = rc;
  edge.top = tm.tmHeight / 2;
  DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
  RECT title{px(120), 0, rc.right - px(120), tm.tmHeight};
  DrawTextW(dc, caption.c_str(), -1, &title, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  title.left -= px(30);
  title.right += px(30);
  FillRect(dc, &title, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(c.hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, caption.c_str(), -1, &title, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

void Win32Form::paint_image(Child& c, HDC dc) {
  if (c.picture.get() == nullptr) return;
  RECT rc{};
  GetClientRect(c.hwnd, &rc);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  c.picture->get_Width(&w);
  c.picture->get_Height(&h);
  c.picture->Render(dc, 0, 0, rc.right, rc.bottom, 0, h, w, -h, nullptr);
}

LRESULT CALLBACK Win32Form::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->handle(hwnd, msg, wp, lp);
}

LRESULT Win32Form::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (Child* c = entry_of(reinterpret_cast<HWND>(lp)); c != nullptr) {
        command(*c, HIWORD(wp));
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (Child* c = entry_of(reinterpret_cast<HWND>(lp)); c != nullptr) {
        const auto dc = reinterpret_cast<HDC>(wp);
        if (c->row->kind == Kind::line)
          return reinterpret_cast<LRESULT>(GetSysColorBrush(static_cast<int>(c->color & 0xFFu)));
        if (c->row->kind == Kind::label) {
          SetTextColor(dc, resolve(c->color, COLOR_BTNTEXT));
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
      }
      break;
    case WM_DRAWITEM:
      draw_folder_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_ERASEBKGND:
      if (hwnd != hwnd_) {
        RECT rc{};
        GetClientRect(hwnd, &rc);
        FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
      }
      break;
    case WM_PAINT:
      if (Child* c = entry_of(hwnd);
          c != nullptr && (c->row->kind == Kind::image || c->row->kind == Kind::group)) {
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(hwnd, &ps);
        if (c->row->kind == Kind::image) paint_image(*c, dc);
        if (c->row->kind == Kind::group) paint_group(*c, dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    default:
      break;
  }
  if (hwnd != hwnd_) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_TIMER:
      for (const auto& c : children_) {
        if (c->row->kind == Kind::timer && c->timer_id == wp && c->timer_on) {
          raise(c->row->name, Event::timer);
          return 0;
        }
      }
      return 0;
    case WM_CLOSE:
      unload();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) saved_focus_ = focus;
      } else if (saved_focus_ != nullptr && IsWindow(saved_focus_) &&
                 IsWindowEnabled(saved_focus_)) {
        SetFocus(saved_focus_);
      } else {
        focus_first();
      }
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wp);
      auto old_fonts = std::move(fonts_);
      fonts_.clear();
      for (const auto& c : children_) place(*c);
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      fit_client();
      return 0;
    }
    case WM_NCDESTROY:
      hwnd_ = nullptr;
      for (const auto& c : children_) c->hwnd = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Win32Form::control_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                         DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32Form*>(data);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, control_proc, 0);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  if (Child* c = self->entry_of(hwnd); c != nullptr)
    return self->handle_control(*c, hwnd, msg, wp, lp);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT Win32Form::handle_control(Child& c, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (c.row->kind == Kind::label) {
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        c.pressed = true;
        raise(c.row->name, Event::mouse_down);
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP: {
        if (!c.pressed) return 0;
        c.pressed = false;
        ReleaseCapture();
        const std::string name(c.row->name);
        raise(name, Event::mouse_up);
        RECT rc{};
        GetClientRect(hwnd, &rc);
        const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (PtInRect(&rc, at)) raise(name, Event::click);
        return 0;
      }
      case WM_SETCURSOR:
        if ((c.row->flags & flag::cross_cursor) != 0) {
          SetCursor(LoadCursorW(nullptr, IDC_CROSS));
          return TRUE;
        }
        break;
      default:
        break;
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace tk::win32
