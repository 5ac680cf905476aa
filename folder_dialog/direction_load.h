#pragma once

#include <string>

#include "patch/module1.h"
#include "toolkit/toolkit.h"

namespace vq {

extern const tk::Layout direction_load_layout;

// The game folder dialog for one showing: it sets game_path the moment a folder is opened, and
// closing it without a folder can end the program.
class DirectionLoad {
 public:
  DirectionLoad(tk::Toolkit& toolkit, Module1& module);

  // Shows the dialog modally and returns once it has been unloaded.
  void show_modal();

 private:
  void directionLoad_Load();
  void Drive1_Change();
  void Dir1_Change();
  void Command1_Click();
  void directionLoad_QueryUnload();

  tk::Toolkit& toolkit_;
  Module1& module_;
  std::unique_ptr<tk::Form> form_;
  std::string exit_answer;
};

// What replace_line calls to ask for the game folder.
inline Module1::AskGameFolder folder_dialog_asker(tk::Toolkit& toolkit, Module1& module) {
  return [&toolkit, &module] { DirectionLoad(toolkit, module).show_modal(); };
}

}  // namespace vq
