// The conformance suite's driver for the Win32 toolkit, under Wine or Windows: the user's keys
// and clicks are posted as the system's own messages and go through the toolkit's message loop,
// and what is read back is what the controls show and what the system's accessibility proxy
// tells a screen reader.
#include <algorithm>
#include <functional>
#include <utility>

#include "toolkit/conformance/driver.h"
#include "toolkit/win32/test_driver.h"
#include "winapi/text.h"
#include "winapi/wine.h"

namespace tk::conformance {
namespace {

// What the user does once a message loop runs; a timer of the thread has no other way in.
std::function<void()> next_turn;

void CALLBACK take_turn(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (const std::function<void()> now = std::exchange(next_turn, nullptr)) now();
}

class Win32Driver : public Driver {
 public:
  Form& open(const Layout& layout) override {
    form_ = &rig_.make(layout);
    rig_.toolkit.show(*form_);
    settle();
    return *form_;
  }
  void open_modal(const Layout& layout, const std::function<void(Form&)>& while_up) override {
    Form& dialog = rig_.make(layout);
    // The user's turn comes once the dialog's own loop runs.
    next_turn = [&] { while_up(dialog); };
    SetTimer(nullptr, 0, 0, take_turn);
    rig_.toolkit.show_modal(dialog);
  }
  void run(const std::function<void()>& first) override {
    next_turn = first;
    SetTimer(nullptr, 0, 0, take_turn);
    rig_.toolkit.run(*form_);
  }
  // As a close from outside comes (the task manager, another program): the system's own close
  // box and menu do nothing for a window that a dialog has disabled.
  void close_window(Form& f) override {
    PostMessageW(static_cast<win32::Win32Form&>(f).hwnd(), WM_CLOSE, 0, 0);
  }
  void click(std::string_view control) override {
    const HWND w = form_->child(control);
    // The system gives no mouse input to a window that is disabled, as a dialog leaves those
    // behind it; a message posted would reach it all the same.
    if (!IsWindowEnabled(GetAncestor(w, GA_ROOT))) return settle();
    RECT rc{};
    GetClientRect(w, &rc);
    const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(w, WM_LBUTTONUP, 0, at);
    settle();
  }
  void click_entry(std::string_view list, std::string_view entry) override {
    at_entry(list, entry, false);
  }
  void double_click_entry(std::string_view list, std::string_view entry) override {
    at_entry(list, entry, true);
  }
  void key(keyboard::Key key) override {
    // By the form's own table, read the other way.
    WPARAM vk = VK_SPACE;
    for (const win32::WindowKey& row : win32::window_keys) {
      if (row.key == key) vk = row.virtual_key;
    }
    // Shift held, as the keyboard state of the thread says while the message is handled.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    if (key == keyboard::Key::shift_tab) {
      keys[VK_SHIFT] = 0x80;
      SetKeyboardState(keys);
    }
    const HWND to = GetFocus() != nullptr ? GetFocus() : form_->hwnd();
    PostMessageW(to, WM_KEYDOWN, vk, 1);
    if (vk == VK_SPACE) PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
    settle();
    if (key == keyboard::Key::shift_tab) {
      keys[VK_SHIFT] = shift;
      SetKeyboardState(keys);
    }
  }
  void settle() override { testing::pump(rig_.toolkit, 50); }

  std::string focused() override {
    const HWND focus = GetFocus();
    for (const Control& row : form_->layout().controls) {
      if (row.kind != Kind::timer && form_->child(row.name) == focus) return std::string(row.name);
    }
    return {};
  }
  bool showing(std::string_view control) override {
    return IsWindowVisible(form_->child(control)) != FALSE;
  }
  bool shows_selected(std::string_view option) override {
    return SendMessageW(form_->child(option), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  std::vector<std::string> entries(std::string_view list) override {
    const HWND w = form_->child(list);
    const bool combo = kind_of(list) == Kind::drive_list;
    const LRESULT n = SendMessageW(w, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    std::vector<std::string> out;
    for (LRESULT i = 0; i < n; ++i) out.push_back(entry(w, combo, i));
    return out;
  }
  std::string current_entry(std::string_view list) override {
    const HWND w = form_->child(list);
    const bool combo = kind_of(list) == Kind::drive_list;
    const LRESULT i = SendMessageW(w, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return i < 0 ? std::string() : entry(w, combo, i);
  }
  std::vector<std::string> ui_languages() override { return rig_.toolkit.ui_languages(); }
  std::string accessible_name(std::string_view control) override {
    // A screen reader's first look, which has the toolkit describe its controls.
    const HWND w = form_->child(control);
    SendMessageW(w, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    // Windows' proxy reads the name the toolkit gave it before the window's own; Wine's does
    // not, so there the name given stands in for what Windows would read.
    if (winapi::under_wine()) {
      if (std::string given = rig_.toolkit.accessibility().name_given(w); !given.empty()) {
        return given;
      }
    }
    return winapi::narrow(testing::accessible_name(w));
  }
  std::string folder_with(const std::vector<std::string>& subfolders) override {
    temps_.push_back(std::make_unique<testing::TempFolder>());
    for (const std::string& name : subfolders) {
      std::filesystem::create_directories(temps_.back()->path() / winapi::widen(name));
    }
    return temps_.back()->utf8();
  }

 private:
  void at_entry(std::string_view list, std::string_view entry, bool twice) {
    const HWND w = form_->child(list);
    const std::wstring text = winapi::widen(entry);
    const LRESULT i = SendMessageW(w, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(i, 0) << entry;
    RECT rc{};
    SendMessageW(w, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(w, WM_LBUTTONUP, 0, at);
    if (twice) {
      PostMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageW(w, WM_LBUTTONUP, 0, at);
    }
    settle();
  }
  Kind kind_of(std::string_view name) const {
    const auto& rows = form_->layout().controls;
    return std::find_if(rows.begin(), rows.end(), [&](const Control& c) { return c.name == name; })
        ->kind;
  }
  static std::string entry(HWND w, bool combo, LRESULT i) {
    const auto at = static_cast<WPARAM>(i);
    const LRESULT length = SendMessageW(w, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, at, 0);
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    SendMessageW(w, combo ? CB_GETLBTEXT : LB_GETTEXT, at, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return winapi::narrow(text);
  }

  testing::Rig rig_;
  win32::Win32Form* form_ = nullptr;
  std::vector<std::unique_ptr<testing::TempFolder>> temps_;
};

}  // namespace

std::unique_ptr<Driver> make_driver() { return std::make_unique<Win32Driver>(); }

}  // namespace tk::conformance
