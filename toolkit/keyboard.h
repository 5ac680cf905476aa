#pragma once

#include <string_view>
#include <vector>

#include "toolkit/layout.h"

// The keyboard and focus rules of a form, over its layout's rows: which controls Tab stops at,
// the option group as one stop moved through by the arrows, Enter on the focused control, Esc
// from any page, and where the focus goes when its frame leaves the front. Every realisation of
// the toolkit answers a few questions about its controls and does what the rules return.
namespace tk::keyboard {

enum class Key { tab, shift_tab, enter, space, escape, up, down, left, right };

// What a realisation tells the rules about its form's controls at this moment.
class Controls {
 public:
  virtual ~Controls() = default;
  // The control itself takes input; one not made yet was never disabled.
  virtual bool enabled(const Control& row) const = 0;
  // The control is not hidden in its parent: for a page, that it is the one in front.
  virtual bool shown(const Control& row) const = 0;
  virtual bool selected(const Control& option) const = 0;
  // The control that has the focus, if it is one of the form's.
  virtual const Control* focused() const = 0;
};

// The kinds the keyboard reaches, wherever the row gives a tab index.
bool takes_focus(const Control& row);

// Whether the user can act on row now: it is enabled, and every frame that holds it is enabled
// and shown.
bool within_reach(const Layout& layout, const Controls& controls, const Control& row);

// Whether the focus may be put on row now: it takes the focus and is within reach.
bool reachable(const Layout& layout, const Controls& controls, const Control& row);

// The controls that Tab stops at, by tab index. The option group is one stop: its selected
// button, or its first by tab index where none of those that can be reached is selected.
std::vector<const Control*> tab_stops(const Layout& layout, const Controls& controls);

// Where the focus goes when a window takes it: the first stop; nothing when there is none.
const Control* first_stop(const Layout& layout, const Controls& controls);

// Where the focus goes once the frame behind has left the front for the frame in front: a
// hidden control keeps no focus (Enter would press it, a screen reader would name it). The first
// stop in the frame in front, else the first stop; nothing when the focus was not behind.
const Control* focus_after_restack(const Layout& layout, const Controls& controls,
                                   std::string_view behind, std::string_view in_front);

// What a key does.
struct Action {
  enum class Do {
    nothing,
    focus,   // put the focus on target
    select,  // put the focus on target, an option, and press it
    click,   // raise target's click without moving the focus
    enter,   // what Enter means to target's kind (a button presses, a list opens its choice);
             // the kind says whether it took the key
  };
  Do what = Do::nothing;
  const Control* target = nullptr;
  // The key belongs to the form, whatever it does; a key not taken goes on to the control.
  bool taken = false;
};
Action on_key(const Layout& layout, const Controls& controls, Key key);

}  // namespace tk::keyboard
