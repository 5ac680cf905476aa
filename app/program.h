#pragma once

#include "toolkit/layout.h"

namespace vq {

// What the toolkit is told of this program: the name its window classes and its last word
// carry, and the face of every text in both windows, Microsoft YaHei with the GB2312 set.
inline constexpr tk::Program program{"Velquist", "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91",
                                     "Microsoft YaHei", 134};

}  // namespace vq
