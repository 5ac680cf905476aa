#pragma once

#include <functional>
#include <string>

#include "toolkit/toolkit.h"

namespace vq {

extern const tk::Layout direction_load_layout;

// The game folder dialog for one showing: it takes the folder the moment one is opened in its
// list, and closing it without a folder can end the program.
class DirectionLoad {
 public:
  explicit DirectionLoad(tk::Toolkit& toolkit);

  // Shows the dialog modally and returns, once it has been unloaded, the folder chosen: the last
  // one opened, or nothing.
  std::string show_modal();
  // The folder chosen so far.
  const std::string& chosen() const { return chosen_; }

 private:
  void directionLoad_Load();
  void Drive1_Change();
  void Dir1_Change();
  void Command1_Click();
  void directionLoad_QueryUnload();

  tk::Toolkit& toolkit_;
  std::unique_ptr<tk::Form> form_;
  std::string chosen_;
  // The answer to "Do you want to exit?", as the decimal text of its button's code.
  std::string exit_answer;
};

// The question replace_line asks for the game folder: the dialog, and the folder it gives back.
inline std::function<std::string()> folder_dialog_asker(tk::Toolkit& toolkit) {
  return [&toolkit] { return DirectionLoad(toolkit).show_modal(); };
}

}  // namespace vq
