#pragma once

#include <string_view>

#include "words/words.h"

namespace vq::credits {

// The texts of the About page and the link, together so that a mod maker can change them (and
// their translations in po/).
inline constexpr std::string_view link_address = "https://tarnovel.example.org/";
inline constexpr std::string_view author = "Tarnovel";
inline constexpr std::string_view model_from = words::mark("the Tarnovel team's model");
inline constexpr std::string_view textures_from =
    words::mark("the Tarnovel team, from their own photographs");
inline constexpr std::string_view weibo = "@tarnovel";
inline constexpr std::string_view email = "tarnovel@example.org";
inline constexpr std::string_view rights_line =
    words::mark("All rights to this mod are kept by the Tarnovel team.");
inline constexpr std::string_view program_by = words::mark("Program: Tarnovel team");

}  // namespace vq::credits
