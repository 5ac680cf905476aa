#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/layout.h"

// Rules of the look that every realisation follows and that need no system to check: the face,
// colours, where a window goes, a text too long for its box, and what a screen reader is told.
namespace tk::look {

// The face and character set that every text uses. The program's face name is kept where the
// system knows it; where it knows only the other name, that name; where neither, an installed
// face that has the glyphs of the program's character set (with_charset, the system's list, the
// better known of them first), so that a Chinese folder name does not show as boxes; where there
// is none, the system's message font with the default character set, since asking for a missing
// face with the program's set can give a font without Latin letters.
struct Face {
  std::string name;
  bool program_charset;
};
Face choose_face(const Program& program, bool face_found, bool alias_found,
                 const std::vector<std::string>& with_charset, std::string_view message_font);

// The colours of the current theme that a high-contrast theme gives text.
struct Theme {
  std::uint32_t text;
  std::uint32_t link;
};
// The colour a label's text shows in. Under high contrast a fixed colour gives way to the
// theme's text colour, or its link colour for a link, so that it keeps the contrast the user
// chose; system colours and the defaults follow the theme anyway.
std::uint32_t text_color(std::uint32_t color, bool link, bool high_contrast, const Theme& theme,
                         std::uint32_t default_text);

// Where a window goes to be centred on a screen's work area: its top-left corner, kept inside
// the work area as far as the window fits, so that its title bar can always be reached.
struct Area {
  int left, top, right, bottom;
};
std::pair<int, int> centred(const Area& work, int width, int height);

// The text shown in a box too small for it: the whole text where it fits, else the start and the
// end with an ellipsis between them, as much of both as fits, the end getting twice the start's
// share. Cuts fall between characters of the UTF-8 text, never inside one.
std::string middle_ellipsis(std::string_view text,
                            const std::function<bool(std::string_view)>& fits);

// What a screen reader is told of a control beyond its window text.
enum class Role { none, grouping, link };
struct Accessible {
  Role role = Role::none;
  std::string name;  // empty: the system's own name for the control
};
Accessible accessible(const Control& row);

}  // namespace tk::look
