// Where the start of Velquist goes: the same steps as the program's entry, each timed, with the
// first paint of the whole window last. A tool of the benchmark; the program carries none of it.
#include <windows.h>

#include <cstdio>

#include "app/program.h"
#include "folder_dialog/direction_load.h"
#include "main_window/main_window.h"
#include "dialogue/module1.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

class Clock {
 public:
  Clock() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&last_);
  }
  void step(const char* what) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::printf("%-40s %8.2f ms\n", what,
                static_cast<double>(now.QuadPart - last_.QuadPart) * 1000.0 /
                    static_cast<double>(frequency_.QuadPart));
    last_ = now;
  }

 private:
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER last_{};
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Clock clock;
  tk::win32::Win32Toolkit toolkit(instance, 1, vq::program);
  clock.step("toolkit (font check)");
  vq::Module1 module(toolkit);
  module.set_ask_game_folder(vq::folder_dialog_asker(toolkit));
  vq::MainWindow window(toolkit, module);
  clock.step("main window and its controls");
  auto& form = static_cast<tk::win32::Win32Form&>(window.form());
  // What the toolkit's show does, in its two steps.
  form.raise_load();
  clock.step("load handler");
  form.show_centred(nullptr);
  clock.step("show, centred, focus");
  const HWND hwnd = form.hwnd();
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  clock.step("first paint of every control");
  std::fflush(stdout);
  return 0;
}
