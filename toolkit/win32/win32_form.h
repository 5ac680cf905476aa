#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolkit/keyboard.h"
#include "toolkit/portable_form.h"
#include "toolkit/win32/control_window.h"
#include "toolkit/win32/gdi.h"
#include "winapi/handle.h"

namespace tk::win32 {

class Win32Toolkit;

// The keys that work across a whole window and the virtual key of each: the one table of them,
// which the form reads one way and the test driver the other. Tab held with Shift is Shift+Tab;
// Space belongs to the control that has the focus.
struct WindowKey {
  keyboard::Key key;
  WPARAM virtual_key;
};
inline constexpr WindowKey window_keys[] = {
    {keyboard::Key::tab, VK_TAB},       {keyboard::Key::shift_tab, VK_TAB},
    {keyboard::Key::up, VK_UP},         {keyboard::Key::down, VK_DOWN},
    {keyboard::Key::left, VK_LEFT},     {keyboard::Key::right, VK_RIGHT},
    {keyboard::Key::escape, VK_ESCAPE}, {keyboard::Key::enter, VK_RETURN},
};
// The toolkit's key for a virtual key, by the table.
std::optional<keyboard::Key> key_of(WPARAM virtual_key);

// A window of the program on the Win32 API, built from its layout in twips. The form's state is
// the toolkit's own: this shows it in the system's windows and turns their notifications into
// the toolkit's inputs. It keeps what is the window's own: its controls by name, in row order;
// their places and fonts at the window's DPI; the icons; the focus cues; and the close request.
class Win32Form : public PortableForm {
 public:
  Win32Form(Win32Toolkit& toolkit, const Layout& layout);
  ~Win32Form() override;

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }
  bool loaded() const override { return hwnd_ != nullptr; }
  // A drop-down list that is open closes on Enter, which takes the drive it highlights.
  bool enter(const Control& focused) override;

  HWND hwnd() const { return hwnd_; }
  // The control's window; one on a page that has not shown yet is made now.
  HWND child(std::string_view control);
  Win32Toolkit& toolkit() const { return toolkit_; }
  int dpi() const { return static_cast<int>(dpi_); }
  HFONT font_for(const Control& row, bool underline);
  bool high_contrast() const { return high_contrast_; }

  // Shows the window centred on the monitor of owner (the screen's main one without an owner),
  // the focus on the first control.
  void show_centred(HWND owner);
  // Runs just before the window is destroyed (the modal show enables its owner here).
  void set_before_destroy(std::function<void()> f) { before_destroy_ = std::move(f); }
  // Destroys the window without a close request, when the program is ending anyway.
  void destroy() override;
  // Window-wide keys: Tab by tab index, the arrow keys in the option group, Enter on the focused
  // control, Esc for the cancel button. True when the key was taken.
  bool handle_key(WPARAM key);
  bool owns(HWND hwnd) const { return hwnd == hwnd_ || IsChild(hwnd_, hwnd); }
  // The control whose window this is, if it is one of this form's, however many other programs
  // have subclassed the window since.
  Widget* widget_of(HWND hwnd) const;
  // Passes WM_COMMAND, WM_CTLCOLORSTATIC and WM_DRAWITEM from a parent window on to the control
  // they are about; nothing when msg is none of them or the control is not this form's.
  std::optional<LRESULT> reflect(UINT msg, WPARAM wp, LPARAM lp) const;
  // Tells a screen reader's proxy the names and roles that window texts do not give.
  void describe_for_screen_readers();

 private:
  void wake_if_main() const;
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  template <typename T>
  T& as(std::string_view name) const {
    auto* w = dynamic_cast<T*>(&widget(name));
    if (w == nullptr) throw std::logic_error(std::string(name) + " is not of the kind asked for");
    return *w;
  }
  Widget& widget(std::string_view name) const;
  void create_controls();
  void create_windows(const Widget* parent);
  void build_page_controls(const Control& page) override { create_windows(&widget(page.name)); }
  Widget& made(Widget& w);
  void load_icons();
  void fit_client();
  SIZE client_size_at(UINT dpi) const;
  void change_dpi(UINT dpi, const RECT& suggested);
  void read_theme();
  // The state shown in the windows.
  void show(const Control* row, Shown what) override;
  void show_front(const Control& frame, const Control* behind) override;
  std::optional<std::string> list_folder(const Control& folder_list, std::string_view path,
                                         bool even_unlisted) override;
  std::optional<std::string> unreadable(std::string_view root) override;
  bool can_refocus(const Widget& w) const;
  void show_focus_cues();

  Win32Toolkit& toolkit_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  UINT asked_size_for_dpi_ = 0;  // the DPI the system last asked the window's size for
  bool high_contrast_ = false;
  bool described_ = false;
  std::vector<std::unique_ptr<Widget>> widgets_;           // in row order
  std::unordered_map<std::string_view, Widget*> by_name_;  // by the layout's own names
  std::unordered_set<const Widget*> controls_;             // by address, to know them in a window
  std::map<std::pair<int, int>, Font> fonts_;              // (size, weight|underline) -> font
  winapi::Icon big_icon_;
  winapi::Icon small_icon_;
  HWND saved_focus_ = nullptr;
  std::function<void()> before_destroy_;
};

}  // namespace tk::win32
