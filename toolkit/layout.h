#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tk {

enum class Kind : std::uint8_t {
  label,
  button,    // command button
  option,    // option button of the form's one group, drawn as a push button
  text_box,  // locked single-line text box
  frame,     // borderless frame, a page of a stack
  group,     // frame with its caption as a title
  timer,
  image,  // stretches its picture to fill the box
  line,
  drive_list,
  folder_list,
};

namespace flag {
inline constexpr std::uint32_t bold = 1u << 0;
inline constexpr std::uint32_t underline = 1u << 1;
inline constexpr std::uint32_t centred = 1u << 2;
inline constexpr std::uint32_t grow_to_fit = 1u << 4;
inline constexpr std::uint32_t cross_cursor = 1u << 5;
inline constexpr std::uint32_t cancel_button = 1u << 6;  // pressed by Esc anywhere in the window
inline constexpr std::uint32_t selected = 1u << 7;       // option button pressed at start
inline constexpr std::uint32_t timer_on = 1u << 8;
inline constexpr std::uint32_t minimize_box = 1u << 9;  // of a window's title bar, not a control
inline constexpr std::uint32_t link = 1u << 10;         // a label that opens something
// A label that ends in a path: where the whole text does not fit its box, the middle gives way
// to an ellipsis, so that the end of the path, the folder itself, still shows.
inline constexpr std::uint32_t path_ellipsis = 1u << 11;
// A timer whose handler only brings the form to what the form's own state says (a poll): a
// tick that changes nothing would change nothing again until the state does, so the timer rests
// after one, and wakes when anything but a control's look changes (an input, a handler's change,
// a page brought to the front), its next tick an interval later.
inline constexpr std::uint32_t rests_when_idle = 1u << 12;
}  // namespace flag

inline constexpr std::uint32_t default_color = 0xFFFFFFFFu;
// A system colour by its index (GetSysColor), rather than a fixed COLORREF.
constexpr std::uint32_t system_color(int index) {
  return 0x80000000u | static_cast<std::uint32_t>(index);
}

// One control: places in twips, relative to the parent's client area (the window when parent is
// empty); font size in hundredths of a point; a negative tab index takes no focus.
struct Control {
  std::string_view name;
  Kind kind;
  std::string_view parent;
  std::string_view caption;
  int left, top, width, height;
  int font_cpt;
  int tab;
  std::uint32_t flags = 0;
  std::uint32_t color = default_color;  // COLORREF 0x00BBGGRR, or the kind's default
  int interval_ms = 0;                  // timers
  int resource = 0;                     // images: the picture's resource number
};

struct Layout {
  std::string_view name;
  std::string_view caption;
  int client_width, client_height;  // twips
  std::uint32_t flags;
  std::span<const Control> controls;
};

// The row of the control of this name; none where the layout has no such control.
inline const Control* find_control(const Layout& layout, std::string_view name) {
  for (const Control& c : layout.controls) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// What the toolkit is told of the program that uses it.
struct Program {
  std::string_view name;  // its window classes are named after it, and so is its last word
  // Every text's face, and the same face's other name, which some systems know alone; where
  // neither is installed, the toolkit falls back to the system's message font.
  std::string_view face;
  std::string_view face_alias;
  int charset;  // the character set every text asks for with that face
};

}  // namespace tk
