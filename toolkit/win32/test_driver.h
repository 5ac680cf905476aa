#pragma once

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "toolkit/test_program.h"
#include "toolkit/win32/dpi.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tk::testing {

// A throw-away folder, removed with all in it when the test ends.
class TempFolder {
 public:
  explicit TempFolder(std::wstring_view leaf = L"folder") {
    std::random_device random;
    base_ = std::filesystem::temp_directory_path() / (L"tk-test-" + std::to_wstring(random()));
    path_ = base_ / leaf;
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // As the toolkit takes paths: UTF-8.
  std::string utf8() const {
    const std::u8string text = path_.u8string();
    return {text.begin(), text.end()};
  }

 private:
  std::filesystem::path base_;
  std::filesystem::path path_;
};

using tk::test_program;

// A toolkit of the test program's own and the windows a test makes with it.
struct Rig {
  explicit Rig(const tk::Program& program = test_program)
      : toolkit(GetModuleHandleW(nullptr), 1, program) {}
  tk::win32::Win32Form& make(const tk::Layout& layout) {
    forms.push_back(toolkit.create(layout));
    return static_cast<tk::win32::Win32Form&>(*forms.back());
  }
  tk::win32::Win32Toolkit toolkit;
  std::vector<std::unique_ptr<tk::Form>> forms;
};

// Dispatches what is queued, the toolkit's window keys first, for about ms milliseconds.
inline void pump(tk::win32::Win32Toolkit& toolkit, DWORD ms = 0) {
  const ULONGLONG until = GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) toolkit.dispatch(msg);
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

// A key pressed where the focus is, as the message loop gets it.
inline void key(tk::win32::Win32Toolkit& toolkit, WPARAM which) {
  PostMessageW(GetFocus(), WM_KEYDOWN, which, 0);
  pump(toolkit);
}

inline RECT place_in_parent(HWND hwnd) {
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// A move of the window to a screen of another DPI, as Windows 10 makes it: it asks the window
// for its size at that DPI, then suggests a rectangle of that size, here at (left, top).
inline RECT move_to_dpi(HWND window, int dpi, int left = 40, int top = 30) {
  RECT now{};
  GetWindowRect(window, &now);
  SIZE size{MulDiv(now.right - now.left, dpi, 96), MulDiv(now.bottom - now.top, dpi, 96)};
  SendMessageW(window, tk::win32::get_dpi_scaled_size, static_cast<WPARAM>(dpi),
               reinterpret_cast<LPARAM>(&size));
  RECT suggested{left, top, left + size.cx, top + size.cy};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  return suggested;
}

// Shows a window of the layout and checks, at each DPI in turn (the first the screen's, the
// others by a move to a screen of that DPI), that every control's place and size are the
// layout's twips in pixels; and that the client area is too at the screen's own DPI. After a
// move, Windows draws the frame at the new DPI, which Wine does not, so there the window is
// checked to have taken the rectangle suggested for it.
inline void expect_places_at(Rig& rig, const tk::Layout& layout, std::initializer_list<int> dpis) {
  tk::win32::Win32Form& f = rig.make(layout);
  rig.toolkit.show(f);
  pump(rig.toolkit);
  for (const int dpi : dpis) {
    if (dpi != f.dpi()) {
      const RECT suggested = move_to_dpi(f.hwnd(), dpi);
      pump(rig.toolkit);
      RECT now{};
      GetWindowRect(f.hwnd(), &now);
      EXPECT_EQ(now.right - now.left, suggested.right - suggested.left) << layout.name;
      EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top) << layout.name;
    } else {
      RECT client{};
      GetClientRect(f.hwnd(), &client);
      EXPECT_EQ(client.right, MulDiv(layout.client_width, dpi, 1440)) << layout.name;
      EXPECT_EQ(client.bottom, MulDiv(layout.client_height, dpi, 1440)) << layout.name;
    }
    for (const tk::Control& c : layout.controls) {
      if (c.kind == tk::Kind::timer) continue;
      const RECT rc = place_in_parent(f.child(c.name));
      EXPECT_EQ(rc.left, MulDiv(c.left, dpi, 1440)) << c.name << " at " << dpi;
      EXPECT_EQ(rc.top, MulDiv(c.top, dpi, 1440)) << c.name << " at " << dpi;
      if ((c.flags & tk::flag::grow_to_fit) != 0 || c.kind == tk::Kind::drive_list) continue;
      EXPECT_EQ(rc.right - rc.left, std::max(MulDiv(c.width, dpi, 1440), 1)) << c.name;
      EXPECT_EQ(rc.bottom - rc.top, std::max(MulDiv(c.height, dpi, 1440), 1)) << c.name;
    }
  }
}

// The name a screen reader reads for a window, through the system's proxy.
inline std::wstring accessible_name(HWND hwnd) {
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&acc)))) {
    return L"(none)";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring out = SUCCEEDED(acc->get_accName(self, &name)) && name != nullptr ? name : L"";
  SysFreeString(name);
  acc->Release();
  return out;
}

// The prompt of a message box: its longest static text.
inline std::wstring longest_static_text(HWND box) {
  std::wstring longest;
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(c, cls, 32);
    wchar_t text[2048] = {};
    GetWindowTextW(c, text, 2048);
    if (lstrcmpiW(cls, L"Static") == 0 && wcslen(text) > longest.size()) longest = text;
  }
  return longest;
}

// Answers the system's message boxes of one title, from another thread, as a user would.
class BoxAnswerer {
 public:
  BoxAnswerer(std::wstring title, int button) : title_(std::move(title)), button_(button) {
    thread_ = std::thread([this] {
      while (!stop_) {
        if (const HWND box = FindWindowW(L"#32770", title_.c_str()); box != nullptr) {
          // The box exists a moment before its text does.
          std::wstring prompt;
          for (int wait = 0; wait < 50 && prompt.empty(); ++wait) {
            prompt = longest_static_text(box);
            if (prompt.empty()) Sleep(20);
          }
          prompt_ = prompt;
          ++answered_;
          PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button_), 0);
          Sleep(200);
        }
        Sleep(20);
      }
    });
  }
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  int answered() const { return answered_; }
  std::wstring prompt() const { return prompt_; }

 private:
  std::wstring title_;
  int button_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::wstring prompt_;
  std::thread thread_;
};

}  // namespace tk::testing
