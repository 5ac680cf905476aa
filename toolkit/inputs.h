#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/toolkit.h"

// What an input does to a control, written once for every realisation: each turns its own
// notifications into these inputs and does, or raises, what comes back.
namespace tk::inputs {

// The state a control starts in, from its row's flags.
struct Initial {
  bool selected = false;   // an option pressed at the start
  bool underline = false;  // a label's text
  bool timer_on = false;
};
Initial initial(const Control& row);

// What Enter does to the focused control, by its kind: a button or an option is pressed, the
// folder list opens the folder it highlights, the drive list takes the drive it highlights.
enum class OnEnter { nothing, click, open_highlighted, choose_highlighted };
OnEnter on_enter(Kind kind);

// The events a label raises, in order, for what the mouse does over it: a button goes down on
// it; comes up over it, or elsewhere after going down on it; or a whole click.
enum class Mouse { press, release_over, release_elsewhere, click };
std::vector<Event> label_events(Mouse what);

// The options of the form's one group, each with whether it is selected once chosen is pressed.
std::vector<std::pair<const Control*, bool>> options_after_pressing(const Layout& layout,
                                                                    std::string_view chosen);

// Where the program puts a folder list that shows current: the folder wanted, a drive given as
// "C:" meaning its root; nothing where the list shows it already, so that no change is raised.
std::optional<std::string> positioned(std::string_view current, std::string_view wanted);

}  // namespace tk::inputs
