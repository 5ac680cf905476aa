#include "toolkit/win32/win32_form.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/stacking.h"
#include "toolkit/win32/accessibility.h"
#include "toolkit/win32/control_kinds.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/win32_toolkit.h"
#include "winapi/text.h"

namespace tk::win32 {

namespace {

// The form's own class, and those of frames and images, whose behaviour comes from their
// control's subclass. The form's class carries the icons at the system's DPI, which the system
// sets as it makes each window: a window at another DPI is given its own.
void register_classes(const Win32Toolkit& toolkit, WNDPROC form_proc) {
  const HINSTANCE instance = toolkit.instance();
  const auto icon = [&](int metric) {
    // Shared: the system keeps one of each for the whole run.
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(toolkit.icon_resource()),
                                         IMAGE_ICON, GetSystemMetrics(metric),
                                         GetSystemMetrics(metric), LR_SHARED));
  };
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  for (const auto& [name, proc] : {std::pair{toolkit.form_class(), form_proc},
                                   std::pair{toolkit.frame_class(), &DefWindowProcW},
                                   std::pair{toolkit.image_class(), &DefWindowProcW}}) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name, &existing)) continue;
    const bool form = proc == form_proc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hIcon = form ? icon(SM_CXICON) : nullptr;
    wc.hIconSm = form ? icon(SM_CXSMICON) : nullptr;
    RegisterClassExW(&wc);
  }
}

}  // namespace

Win32Form::Win32Form(Win32Toolkit& toolkit, const Layout& layout)
    : PortableForm(toolkit, layout, 0), toolkit_(toolkit) {
  register_classes(toolkit, window_proc);
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if ((layout.flags & flag::minimize_box) != 0) style |= WS_MINIMIZEBOX;
  // Made on the screen of the window that is active, which a dialog will be centred on: a
  // window takes the DPI of the screen it is made on, and one moved to a screen of another DPI
  // is scaled again on the way.
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (const HWND active = toolkit.active_window(); active != nullptr) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST), &mi)) {
      x = mi.rcWork.left;
      y = mi.rcWork.top;
    }
  }
  // Made at its size for the system's DPI, which most screens have; on another, it is fitted
  // once it knows its own.
  const SIZE client = client_size_at(system_dpi());
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, toolkit.form_class(), winapi::widen(title()).c_str(),
                          style, x, y, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                          nullptr, toolkit.instance(), this);
  if (hwnd_ == nullptr) {
    throw std::runtime_error("The window cannot be created. " +
                             winapi::system_reason(GetLastError()));
  }
  try {
    dpi_ = window_dpi(hwnd_);
    read_theme();
    if (dpi_ != system_dpi()) load_icons();
    fit_client();
    create_controls();
  } catch (...) {
    // A half-built window must not outlive this object nor tick on.
    destroy();
    throw;
  }
}

Win32Form::~Win32Form() { destroy(); }

void Win32Form::destroy() {
  if (hwnd_ == nullptr) return;
  if (before_destroy_) std::exchange(before_destroy_, nullptr)();
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  for (const auto& w : widgets_) w->forget_window();
  wake_if_main();
}

// The program's window went, perhaps inside a message another program sent, which a message
// loop handles without waking: it is woken, so that it ends the program now.
void Win32Form::wake_if_main() const {
  if (toolkit_.is_main(*this)) PostMessageW(nullptr, WM_NULL, 0, 0);
}

void Win32Form::create_controls() {
  int index = 0;
  for (const Control& row : layout().controls) {
    Widget* parent = row.parent.empty() ? nullptr : &widget(row.parent);
    auto w = make_widget(*this, row, parent, index++);
    by_name_[row.name] = w.get();
    controls_.insert(w.get());
    widgets_.push_back(std::move(w));
  }
  // Timers have no window of their own and run from the start, whatever page holds them.
  for (const auto& w : widgets_) {
    if (w->row().kind == Kind::timer) w->create();
  }
  create_windows(nullptr);
}

// A new window goes below its siblings, so each parent's children are made in their stacking
// order, topmost first, and no window is moved afterwards. A captioned frame's controls are made
// right after it; a page's wait until it is built.
void Win32Form::create_windows(const Widget* parent) {
  for (const Control* row : stacking_order(layout(), parent != nullptr ? parent->name() : "")) {
    Widget& w = widget(row->name);
    if (w.hwnd() != nullptr) continue;
    w.create();
    w.adjust();
    if (described_) toolkit_.accessibility().describe(w.hwnd(), look::accessible(w.row()));
    // Of a page stack only the last shows at first.
    if (w.row().kind == Kind::frame && state().front(w.row().parent) != w.name()) {
      ShowWindow(w.hwnd(), SW_HIDE);
    }
    if (w.row().kind == Kind::group) create_windows(&w);
  }
}

Widget& Win32Form::made(Widget& w) {
  if (w.hwnd() == nullptr && w.row().kind != Kind::timer) build_pages_holding(w.row());
  return w;
}

void Win32Form::load_icons() {
  const int resource = toolkit_.icon_resource();
  for (auto [icon, which, metric] : {std::tuple{&big_icon_, ICON_BIG, SM_CXICON},
                                     std::tuple{&small_icon_, ICON_SMALL, SM_CXSMICON}}) {
    const int size = metric_for_dpi(metric, dpi_);
    winapi::Icon loaded(static_cast<HICON>(
        LoadImageW(toolkit_.instance(), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, 0)));
    if (!loaded.valid()) continue;
    SendMessageW(hwnd_, WM_SETICON, static_cast<WPARAM>(which),
                 reinterpret_cast<LPARAM>(loaded.get()));
    // The window no longer shows the old icon, so it may go.
    *icon = std::move(loaded);
  }
}

HFONT Win32Form::font_for(const Control& row, bool underline) {
  const int weight = (row.flags & flag::bold) != 0 ? FW_BOLD : FW_NORMAL;
  const auto key = std::pair{row.font_cpt, weight | (underline ? 0x10000 : 0)};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    const HFONT font =
        CreateFontW(-MulDiv(row.font_cpt, static_cast<int>(dpi_), 7200), 0, 0, 0, weight, FALSE,
                    underline, FALSE, toolkit_.charset(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    CLEARTYPE_QUALITY, DEFAULT_PITCH, toolkit_.face().c_str());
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
  const SIZE size = client_size_at(dpi_);
  if (client.right == size.cx && client.bottom == size.cy) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + frame_w, size.cy + frame_h,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Win32Form::client_size_at(UINT dpi) const {
  return {MulDiv(layout().client_width, static_cast<int>(dpi), 1440),
          MulDiv(layout().client_height, static_cast<int>(dpi), 1440)};
}

void Win32Form::change_dpi(UINT dpi, const RECT& suggested) {
  const bool sized_by_us = asked_size_for_dpi_ == dpi;
  dpi_ = dpi;
  // The controls still hold the old fonts until they are placed again.
  auto old_fonts = std::move(fonts_);
  fonts_.clear();
  for (const auto& w : widgets_) w->place();
  load_icons();
  // The rectangle Windows suggests is taken as it is: its size is the one the window gave for the
  // new DPI, and sizing it again would make it jump, and at a screen's edge flip between the
  // two screens. A system that asked for no size scaled the window itself, so its client area
  // is fitted once.
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!sized_by_us) fit_client();
}

void Win32Form::read_theme() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  high_contrast_ = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) != 0 &&
                   (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void Win32Form::describe_for_screen_readers() {
  if (described_) return;
  described_ = true;
  for (const auto& w : widgets_) {
    if (w->hwnd() != nullptr)
      toolkit_.accessibility().describe(w->hwnd(), look::accessible(w->row()));
  }
}

// The page poll, while it runs, asks for controls a hundred times a second: one search of the
// names, not a walk of the layout first.
Widget& Win32Form::widget(std::string_view name) const {
  const auto found = by_name_.find(name);
  if (found == by_name_.end()) {
    throw std::logic_error("no control " + std::string(name) + " in " + std::string(layout().name));
  }
  return *found->second;
}

Widget* Win32Form::widget_of(HWND hwnd) const {
  if (hwnd == nullptr) return nullptr;
  // Compared as an address before it is used as a control: a window that another program
  // subclassed, or that is not this form's, may carry anything in its user data.
  auto* w = reinterpret_cast<Widget*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (w == nullptr || !controls_.contains(w)) return nullptr;
  return w->hwnd() == hwnd ? w : nullptr;
}

std::optional<LRESULT> Win32Form::reflect(UINT msg, WPARAM wp, LPARAM lp) const {
  switch (msg) {
    case WM_COMMAND:
      if (Widget* w = widget_of(reinterpret_cast<HWND>(lp)); w != nullptr) {
        w->command(HIWORD(wp));
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (Widget* w = widget_of(reinterpret_cast<HWND>(lp)); w != nullptr) {
        return w->color_static(reinterpret_cast<HDC>(wp));
      }
      break;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (Widget* w = widget_of(item.hwndItem); w != nullptr) {
        w->draw_item(item);
        return TRUE;
      }
      break;
    }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lp);
      if (header.code != NM_CUSTOMDRAW) break;
      if (Widget* w = widget_of(header.hwndFrom); w != nullptr) {
        return w->custom_draw(*reinterpret_cast<const NMCUSTOMDRAW*>(lp));
      }
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

HWND Win32Form::child(std::string_view name) { return made(widget(name)).hwnd(); }

void Win32Form::show(const Control* row, Shown what) {
  if (row == nullptr) {
    SetWindowTextW(hwnd_, winapi::widen(title()).c_str());
    return;
  }
  Widget& w = widget(row->name);
  switch (what) {
    case Shown::title:
      break;
    case Shown::text:
      w.show_text();
      break;
    case Shown::look:
      as<Label>(row->name).show_look();
      break;
    case Shown::enabled:
      // A control whose window is not made yet is made as its state says.
      if (w.hwnd() != nullptr) EnableWindow(w.hwnd(), state().row(row->name).enabled);
      break;
    case Shown::selected:
      as<Option>(row->name).show_selected();
      break;
    case Shown::timer:
      as<Timer>(row->name).run();
      break;
    case Shown::focus:
      SetFocus(made(w).hwnd());
      break;
    case Shown::drive:
      as<DriveList>(row->name).show_drive();
      break;
  }
}

std::optional<std::string> Win32Form::list_folder(const Control& row, std::string_view path,
                                                  bool even_unlisted) {
  FolderList& list = as<FolderList>(row.name);
  made(list);
  return list.show(std::string(path), even_unlisted);
}

std::optional<std::string> Win32Form::unreadable(std::string_view root) {
  if (GetFileAttributesW(winapi::widen(root).c_str()) != INVALID_FILE_ATTRIBUTES) {
    return std::nullopt;
  }
  return winapi::system_reason(GetLastError());
}

void Win32Form::show_centred(HWND owner) {
  build_front_pages();
  RECT rc{};
  GetWindowRect(hwnd_, &rc);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  const HMONITOR monitor = owner != nullptr ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                            : MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY);
  GetMonitorInfoW(monitor, &mi);
  const RECT& work = mi.rcWork;
  const auto [x, y] = look::centred({work.left, work.top, work.right, work.bottom},
                                    rc.right - rc.left, rc.bottom - rc.top);
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  focus_first();
  // As the dialog manager's UIS_INITIALIZE: a window opened from the keyboard shows where the
  // focus is from the start.
  if (toolkit_.last_input_was_key()) show_focus_cues();
}

LRESULT CALLBACK Win32Form::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  // A failure must not unwind through the system's code: the toolkit carries it to the message
  // loop, which reports it.
  try {
    return self->handle(hwnd, msg, wp, lp);
  } catch (...) {
    self->toolkit_.fail(std::current_exception());
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Form::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = reflect(msg, wp, lp)) return *r;
  switch (msg) {
    case WM_TIMER:
      if (wp >= 1 && wp <= widgets_.size()) {
        const Widget& timer = *widgets_[wp - 1];
        if (timer.row().kind == Kind::timer) input({FormState::Input::Kind::tick, timer.name()});
      }
      return 0;
    case WM_CLOSE:
      unload();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd, focus)) saved_focus_ = focus;
      } else if (const Widget* w = widget_of(saved_focus_); w != nullptr && can_refocus(*w)) {
        SetFocus(saved_focus_);
      } else {
        focus_first();
      }
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      read_theme();
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    case WM_GETOBJECT:
      describe_for_screen_readers();
      break;
    case get_dpi_scaled_size: {
      const auto dpi = static_cast<UINT>(wp);
      const std::optional<SIZE> size = window_size_for_dpi(hwnd, client_size_at(dpi), dpi);
      if (!size) return FALSE;
      *reinterpret_cast<SIZE*>(lp) = *size;
      asked_size_for_dpi_ = dpi;
      return TRUE;
    }
    case WM_DPICHANGED:
      change_dpi(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_NCDESTROY:
      hwnd_ = nullptr;
      for (const auto& w : widgets_) w->forget_window();
      wake_if_main();
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace tk::win32
