#include <windows.h>

#include <exception>

#include "app/program.h"
#include "app/velquist.h"
#include "toolkit/win32/win32_toolkit.h"
#include "words/words.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    tk::win32::Win32Toolkit toolkit(instance, 1, vq::program);
    return vq::run_velquist(toolkit);
  } catch (const std::exception& e) {
    // A window the system refuses to create, or a failure inside a handler: say so rather than
    // vanish.
    tk::win32::report_fatal(words::format("{program} cannot go on.\n\n{reason}",
                                          {{"program", vq::program.name}, {"reason", e.what()}}),
                            words::text("Error"));
    return 1;
  } catch (const tk::QuitRequested& quit) {
    return quit.exit_code;
  }
}
