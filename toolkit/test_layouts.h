#pragma once

#include <array>

#include "toolkit/layout.h"

// Windows of the toolkit tests' own, with a control of every kind: what the tests check is the
// toolkit's, whatever the program's windows look like.
namespace tk::testing {

inline constexpr int picture_resource = 101;  // a bitmap of the test program's resources

inline constexpr std::array pages_rows{
    // A stack of four pages, the last in front at first.
    Control{"page_copy", Kind::frame, "", "", 0, 0, 6105, 4845, 900, 36},
    Control{"page_files", Kind::frame, "", "", 0, 0, 6105, 4845, 900, 8},
    Control{"page_about", Kind::frame, "", "", 0, 0, 6105, 4845, 900, -1},
    Control{"page_start", Kind::frame, "", "", 0, 0, 6105, 4845, 900, -1},
    // A column of its own: the option group, a button and a line.
    Control{"opt_files", Kind::option, "", "Files", 6300, 735, 1065, 540, 975, 3},
    Control{"opt_start", Kind::option, "", "Start", 6300, 1575, 1065, 540, 975, 2, flag::selected},
    Control{"opt_about", Kind::option, "", "About", 6300, 2415, 1065, 540, 975, 1},
    Control{"quit", Kind::button, "", "Quit", 6300, 3360, 1065, 540, 975, 0},
    Control{"rule", Kind::line, "", "", 6195, 105, 0, 4620, 900, -1, 0, system_color(0)},
    Control{"fast", Kind::timer, "", "", 0, 0, 0, 0, 900, -1, flag::timer_on, default_color, 10},
    // The start page.
    Control{"heading", Kind::label, "page_start", "Heading", 525, 315, 4050, 330, 1200, -1,
            flag::bold | flag::grow_to_fit},
    Control{"picture", Kind::image, "page_start", "", 0, 3870, 885, 870, 900, -1, 0, default_color,
            0, picture_resource},
    Control{"slow", Kind::timer, "page_start", "", 0, 0, 0, 0, 900, -1, flag::timer_on,
            default_color, 500},
    // The files page: two captioned frames of buttons, and a way to the copy page.
    Control{"to_copy", Kind::button, "page_files", "Copy page", 4620, 210, 1065, 330, 900, 50},
    Control{"box_one", Kind::group, "page_files", "one.dat", 420, 525, 5265, 855, 900, 9},
    Control{"one_go", Kind::button, "box_one", "Go", 1050, 315, 1275, 435, 900, 10},
    Control{"one_undo", Kind::button, "box_one", "Undo", 2940, 315, 1275, 435, 900, 11},
    Control{"box_two", Kind::group, "page_files", "two.dat", 420, 1575, 5265, 855, 900, 12},
    Control{"two_go", Kind::button, "box_two", "Go", 1050, 315, 1275, 435, 900, 13},
    // The copy page: a locked text and the window's cancel button.
    Control{"box_text", Kind::group, "page_copy", "text.dat", 315, 735, 5475, 855, 900, 37},
    Control{"text", Kind::text_box, "box_text", "", 210, 315, 3795, 330, 900, 38},
    Control{"copy", Kind::button, "box_text", "Copy", 4095, 315, 1170, 330, 900, 39,
            flag::cancel_button},
    // The about page: a link and a plain label.
    Control{"link", Kind::label, "page_about", "https://example.org/", 1470, 2415, 3585, 330, 1050,
            -1, flag::underline | flag::cross_cursor | flag::link},
    Control{"note", Kind::label, "page_about", "Rock & Roll", 525, 3045, 750, 330, 1050, -1},
};
inline constexpr Layout pages{"pages", "Pages", 7470, 4830, flag::minimize_box, pages_rows};

inline constexpr std::array dialog_rows{
    Control{"drives", Kind::drive_list, "", "", 105, 105, 4530, 375, 900, 0},
    Control{"folders", Kind::folder_list, "", "", 105, 525, 4530, 2370, 900, 1},
    Control{"status", Kind::label, "", "", 105, 3045, 4530, 750, 900, 2, flag::path_ellipsis},
    Control{"ok", Kind::button, "", "OK", 1470, 3990, 1800, 435, 900, 3},
};
inline constexpr Layout dialog{"dialog", "Dialog", 4755, 4500, 0, dialog_rows};

}  // namespace tk::testing
