#pragma once

#include <string_view>
#include <vector>

#include "toolkit/layout.h"

namespace tk {

// The order, topmost first, in which the controls of one parent ("" for the window) lie. It is
// the layout's order, which is also the order a screen reader reads them in (Narrator goes from
// the topmost down, and names a control after the label before it), except that a later row lies
// above an earlier one that it overlaps. Boxes that share no more than the pixel their twips
// round to at 96 dpi do not overlap. Timers have no window and take no place.
std::vector<const Control*> stacking_order(const Layout& layout, std::string_view parent);

}  // namespace tk
