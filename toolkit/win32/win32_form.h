#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"
#include "toolkit/win32/gdi.h"

namespace tk::win32 {

class Win32Toolkit;

// A window of the program on the Win32 API, built from its layout in twips.
class Win32Form : public Form {
 public:
  Win32Form(Win32Toolkit& toolkit, const Layout& layout);
  ~Win32Form() override;

  void set_title(std::string_view text) override;
  std::string title() const override;
  void set_text(std::string_view control, std::string_view text) override;
  std::string text(std::string_view control) const override;
  void set_fore_color(std::string_view control, std::uint32_t colorref) override;
  void set_underline(std::string_view control, bool on) override;
  void set_enabled(std::string_view control, bool on) override;
  bool enabled(std::string_view control) const override;
  bool selected(std::string_view option) const override;
  void bring_to_front(std::string_view frame) override;
  void set_timer_enabled(std::string_view timer, bool on) override;
  bool timer_enabled(std::string_view timer) const override;
  std::string folder(std::string_view folder_list) const override;
  void set_folder(std::string_view folder_list, std::string_view path) override;
  std::string drive(std::string_view drive_list) const override;
  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }
  void unload() override;
  bool loaded() const override { return hwnd_ != nullptr; }

  HWND hwnd() const { return hwnd_; }
  HWND child(std::string_view control) const;
  // Centres the window on its monitor and shows it, the focus on the first control.
  void show_centred();
  // Runs just before the window is destroyed (the modal show enables the other windows here).
  void set_before_destroy(std::function<void()> f) { before_destroy_ = std::move(f); }
  // Window-wide keys: Tab order by tab index, Enter on the focused control, Esc.
  bool handle_key(WPARAM key);
  bool owns(HWND hwnd) const { return hwnd == hwnd_ || IsChild(hwnd_, hwnd); }

 private:
  struct Child;
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK control_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR data);
  LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle_control(Child& c, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void create_controls();
  void fit_client();
  void place_all();
  void place(Child& c);
  HFONT font_for(const Control& c, bool underline);
  Child& entry(std::string_view name);
  const Child& entry(std::string_view name) const;
  Child* entry_of(HWND hwnd);
  int px(int twips) const { return MulDiv(twips, static_cast<int>(dpi_), 1440); }
  bool can_focus(const Child& c) const;
  void focus_first();
  void command(Child& c, int code);
  void select_option(Child& c);
  void fit_to_text(Child& c);
  void fill_drives(Child& c);
  void pick_drive(Child& c);
  void show_folder(Child& c, const std::wstring& path);
  void open_highlighted(Child& c);
  void draw_folder_item(const DRAWITEMSTRUCT& item);
  void paint_image(Child& c, HDC dc);
  void paint_group(Child& c, HDC dc);

  Win32Toolkit& toolkit_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  std::wstring face_;
  BYTE charset_ = GB2312_CHARSET;
  std::vector<std::unique_ptr<Child>> children_;
  std::map<std::string, Child*, std::less<>> by_name_;
  std::map<std::string, std::string, std::less<>> front_;  // parent -> frame in front
  std::map<std::pair<int, int>, Font> fonts_;              // (size, weight|underline) -> font
  HWND saved_focus_ = nullptr;
  std::function<void()> before_destroy_;
};

}  // namespace tk::win32
