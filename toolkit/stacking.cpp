#include "toolkit/stacking.h"

#include <algorithm>

namespace tk {

namespace {

constexpr int twips_per_pixel = 15;  // at 96 dpi

bool overlap(const Control& a, const Control& b) {
  const int width = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const int height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return width > twips_per_pixel && height > twips_per_pixel;
}

}  // namespace

std::vector<const Control*> stacking_order(const Layout& layout, std::string_view parent) {
  std::vector<const Control*> order;
  for (const Control& row : layout.controls) {
    if (row.parent != parent || row.kind == Kind::timer) continue;
    // Just above the topmost earlier row it overlaps, else below all of them.
    const auto above = std::find_if(order.begin(), order.end(),
                                    [&](const Control* earlier) { return overlap(row, *earlier); });
    order.insert(above, &row);
  }
  return order;
}

}  // namespace tk
