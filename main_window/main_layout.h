/*
 * Gives the window code and its tests one shared layout table.
 */
#pragma once

#include "toolkit/layout.h"

namespace vq {

extern const tk::Layout main_layout;

inline constexpr int logo_resource = 101;

}  // namespace vq
