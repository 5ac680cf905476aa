#pragma once

#include "dialogue/module1.h"
#include "folder_dialog/direction_load.h"
#include "main_window/main_window.h"
#include "toolkit/portable_toolkit.h"
#include "words/words.h"

namespace vq {

// The program, the same on every system once its toolkit is made: the language the system asks
// for, the mod and the folder question over the toolkit, the main window shown, and the run until
// it ends.
inline int run_velquist(tk::PortableToolkit& toolkit) {
  // Before the first window, whose texts are the language's; kept for the whole run.
  words::use(words::choose(toolkit.ui_languages(), toolkit.has_program_face()));
  Module1 module(toolkit);
  module.set_ask_game_folder(folder_dialog_asker(toolkit));
  MainWindow window(toolkit, module);
  window.show();
  return toolkit.run(window.form());
}

}  // namespace vq
