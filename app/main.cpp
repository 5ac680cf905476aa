#include <windows.h>

#include <exception>

#include "app/program.h"
#include "folder_dialog/direction_load.h"
#include "main_window/main_window.h"
#include "dialogue/module1.h"
#include "toolkit/win32/win32_toolkit.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    tk::win32::Win32Toolkit toolkit(instance, 1, vq::program);
    vq::Module1 module(toolkit);
    module.set_ask_game_folder(vq::folder_dialog_asker(toolkit));
    vq::MainWindow window(toolkit, module);
    window.show();
    return toolkit.run(window.form());
  } catch (const std::exception& e) {
    // A window the system refuses to create, or a failure inside a handler: say so rather than
    // vanish.
    tk::win32::report_fatal(vq::program.name, e.what());
    return 1;
  } catch (const tk::QuitRequested& quit) {
    return quit.exit_code;
  }
}
