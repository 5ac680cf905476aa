#pragma once

#include "toolkit/layout.h"

namespace tk {

// What the toolkit's own tests tell it of their program: a name of their own, and the face and
// character set that the program's windows are laid out for, so that they measure what it shows.
inline constexpr Program test_program{
    "ToolkitTest", "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "Microsoft YaHei", 134};

}  // namespace tk
