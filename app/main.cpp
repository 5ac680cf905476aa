#include <windows.h>

#include <exception>

#include "folder_dialog/direction_load.h"
#include "main_window/main_window.h"
#include "patch/module1.h"
#include "toolkit/win32/text.h"
#include "toolkit/win32/win32_toolkit.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    tk::win32::Win32Toolkit toolkit(instance, 1);
    vq::Module1 module(toolkit);
    module.set_ask_game_folder(vq::folder_dialog_asker(toolkit, module));
    vq::MainWindow window(toolkit, module);
    window.show();
    return toolkit.run(window.form());
  } catch (const std::exception& e) {
    // Only a window the system refuses to create gets here; say so rather than vanish.
    const std::wstring prompt = L"Velquist cannot go on.\n\n" + tk::win32::widen(e.what());
    MessageBoxW(nullptr, prompt.c_str(), L"Error", MB_ICONWARNING | MB_OK);
    return 1;
  }
}
