#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace vq::testing {

// What the toolkit's own tests tell it of their program.
inline constexpr tk::Program test_program{
    "ToolkitTest", "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "Microsoft YaHei", 134};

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

}  // namespace vq::testing
