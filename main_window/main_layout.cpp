/*
 * Lays out the whole main window as one table, from which the toolkit builds the form. Four page
 * frames share the same place, and the window code shows a page by bringing its frame to the
 * front; the column at the right stays visible beside them. A row names its parent in the third
 * field and its position counts from that parent, so the same button offsets serve in each group
 * box of a form. Controls are found by name, so a name changed here must change in the window code
 * too. Labels with an empty caption get their text on loading.
 */
#include "main_window/main_layout.h"

#include <array>

#include "main_window/credits.h"
#include "words/words.h"

namespace vq {

namespace {

using tk::Control;
using tk::Kind;
namespace flag = tk::flag;

// Font sizes are in hundredths of a point, so that quarter points stay whole numbers: 9.75 points
// is 975. The four numbers before the size in a row are left, top, width and height in twips, 1440
// to the inch, or 15 to a pixel at 96 dpi. For example, button_install_veh stands at 1050, 315 in
// Frame1, which stands at 420, 525 in its page, so on the page it is at 1470, 840, or pixel 98,
// 56.
constexpr int pt7_5 = 750, pt9 = 900, pt9_75 = 975, pt10_5 = 1050, pt12 = 1200, pt12_75 = 1275,
              pt15 = 1500;
// The other rows carry their place in the tab order, and no two share a number. It follows neither
// the order of the rows nor their place on the window: button_exit has 0 though it is the lowest
// button of its column. Frames such as frame_data and the two label_idrp labels hold numbers as
// well. The numbers need not be consecutive: 4 to 7 are unused.
constexpr int none = -1;  // takes no focus
// The low byte is red and the high one blue, the reverse of the usual web order: 0x0000FF is pure
// red here, and blue would be 0xFF0000. The grey has three equal bytes and reads the same either
// way. label_pls only starts out red, as Timer1 repaints it on each tick.
constexpr std::uint32_t red = 0x0000FF, grey = 0x808080;

// Later rows lie above earlier ones among their siblings.
constexpr std::array controls{
    // The page stack.
    Control{"frame_data_man", Kind::frame, "", "", 0, 0, 6105, 4845, pt9, 36},
    Control{"frame_data", Kind::frame, "", "", 0, 0, 6105, 4845, pt9, 8},
    Control{"frame_home", Kind::frame, "", "", 0, 0, 6105, 4845, pt9, none},
    Control{"frame_about", Kind::frame, "", "", 0, 0, 6105, 4845, pt9, none},
    // The right-hand column.
    Control{"button_data", Kind::option, "", words::mark("Data"), 6300, 735, 1065, 540, pt9_75, 3},
    Control{"button_home", Kind::option, "", words::mark("Home"), 6300, 1575, 1065, 540, pt9_75, 2,
            flag::selected},
    Control{"button_about", Kind::option, "", words::mark("About"), 6300, 2415, 1065, 540, pt9_75,
            1},
    Control{"button_exit", Kind::button, "", words::mark("Exit"), 6300, 3360, 1065, 540, pt9_75, 0},
    Control{"Line1", Kind::line, "", "", 6195, 105, 0, 4620, pt9, none, 0, tk::system_color(0)},
    Control{"Timer2", Kind::timer, "", "", 0, 0, 0, 0, pt9, none,
            flag::timer_on | flag::rests_when_idle, tk::default_color, 10},
    // Home page.
    Control{"label_modname", Kind::label, "frame_home", words::mark("MOD NAME"), 105, 630, 5895,
            435, pt15, none, flag::bold | flag::centred},
    Control{"label_thx", Kind::label, "frame_home", words::mark("Thank you for using my mod!"),
            1260, 1365, 3900, 645, pt12_75, none},
    Control{"label_pls", Kind::label, "frame_home",
            words::mark("Contact me first if you want to reupload this file to other sites."), 630,
            1995, 4950, 750, pt12_75, none, 0, red},
    Control{"Image1", Kind::image, "frame_home", "", 0, 3990, 885, 870, pt9, none, 0,
            tk::default_color, 0, logo_resource},
    Control{"Timer1", Kind::timer, "frame_home", "", 0, 0, 0, 0, pt9, none, flag::timer_on,
            tk::default_color, 500},
    // Data page, Auto form.
    Control{"label_idrp", Kind::label, "frame_data", "", 420, 105, 5265, 330, pt10_5, 21},
    Control{"but_manual", Kind::button, "frame_data", words::mark("Manual"), 4620, 210, 1065, 330,
            pt9, 50},
    Control{"Frame1", Kind::group, "frame_data", "vehicles.ide", 420, 525, 5265, 855, pt9, 9},
    Control{"button_install_veh", Kind::button, "Frame1", words::mark("Install"), 1050, 315, 1275,
            435, pt9, 10},
    Control{"button_reset_veh", Kind::button, "Frame1", words::mark("Reset"), 2940, 315, 1275, 435,
            pt9, 11},
    Control{"Frame2", Kind::group, "frame_data", "handling.cfg", 420, 1575, 5265, 855, pt9, 12},
    Control{"button_install_han", Kind::button, "Frame2", words::mark("Install"), 1050, 315, 1275,
            435, pt9, 13},
    Control{"button_reset_han", Kind::button, "Frame2", words::mark("Reset"), 2940, 315, 1275, 435,
            pt9, 14},
    Control{"Frame3", Kind::group, "frame_data", "carcols.dat", 420, 2625, 5265, 855, pt9, 15},
    Control{"button_install_cc", Kind::button, "Frame3", words::mark("Install"), 1050, 315, 1275,
            435, pt9, 16},
    Control{"button_reset_cc", Kind::button, "Frame3", words::mark("Reset"), 2940, 315, 1275, 435,
            pt9, 17},
    Control{"Frame4", Kind::group, "frame_data", "carmods.dat", 420, 3675, 5265, 855, pt9, 18},
    Control{"button_install_cm", Kind::button, "Frame4", words::mark("Install"), 1050, 315, 1275,
            435, pt9, 19},
    Control{"button_reset_cm", Kind::button, "Frame4", words::mark("Reset"), 2940, 315, 1275, 435,
            pt9, 20},
    // Data page, Manual form.
    Control{"label_idrp2", Kind::label, "frame_data_man", "", 315, 210, 5265, 435, pt10_5, 49},
    Control{"but_auto", Kind::button, "frame_data_man", words::mark("Auto"), 4725, 420, 1065, 330,
            pt9, 51},
    Control{"Frame6", Kind::group, "frame_data_man", "vehicles.ide", 315, 735, 5475, 855, pt9, 37},
    Control{"text_veh", Kind::text_box, "Frame6", "", 210, 315, 3795, 330, pt9, 38},
    Control{"but_copy_veh", Kind::button, "Frame6", words::mark("Copy"), 4095, 315, 1170, 330, pt9,
            39},
    Control{"Frame7", Kind::group, "frame_data_man", "handling.cfg", 315, 1680, 5475, 855, pt9, 40},
    Control{"text_han", Kind::text_box, "Frame7", "", 210, 315, 3795, 330, pt9, 41},
    Control{"but_copy_han", Kind::button, "Frame7", words::mark("Copy"), 4095, 315, 1170, 330, pt9,
            42, flag::cancel_button},
    Control{"Frame8", Kind::group, "frame_data_man", "carcols.dat", 315, 2625, 5475, 855, pt9, 43},
    Control{"text_cc", Kind::text_box, "Frame8", "", 210, 315, 3795, 330, pt9, 44},
    Control{"but_copy_cc", Kind::button, "Frame8", words::mark("Copy"), 4095, 315, 1170, 330, pt9,
            45},
    Control{"Frame9", Kind::group, "frame_data_man", "carmods.dat", 315, 3570, 5475, 855, pt9, 46},
    Control{"text_cm", Kind::text_box, "Frame9", "", 210, 315, 3795, 330, pt9, 47},
    Control{"but_copy_cm", Kind::button, "Frame9", words::mark("Copy"), 4095, 315, 1170, 330, pt9,
            48},
    // About page.
    Control{"Label14", Kind::label, "frame_about", "", 525, 315, 4050, 330, pt12, none,
            flag::bold | flag::grow_to_fit},
    Control{"Label4", Kind::label, "frame_about", words::mark("Author: "), 525, 840, 855, 330,
            pt10_5, none},
    Control{"Label9", Kind::label, "frame_about", credits::author, 1365, 840, 1065, 330, pt10_5,
            none},
    Control{"Label5", Kind::label, "frame_about", words::mark("Original Model by:"), 525, 1155,
            2010, 330, pt10_5, none},
    Control{"Label10", Kind::label, "frame_about", credits::model_from, 2520, 1155, 3165, 330,
            pt10_5, none},
    Control{"Label6", Kind::label, "frame_about", words::mark("Original Texture by:"), 525, 1470,
            2115, 330, pt10_5, none},
    Control{"Label11", Kind::label, "frame_about", credits::textures_from, 2625, 1470, 3480, 645,
            pt10_5, none},
    Control{"Label7", Kind::label, "frame_about", words::mark("My Blog:"), 525, 2415, 1065, 330,
            pt10_5, none},
    Control{"Label8", Kind::label, "frame_about", credits::link_address, 1470, 2415, 3585, 330,
            pt10_5, none, flag::underline | flag::cross_cursor | flag::link},
    Control{"Label12", Kind::label, "frame_about", words::mark("My Weibo:"), 525, 2730, 1170, 330,
            pt10_5, none},
    Control{"Label13", Kind::label, "frame_about", credits::weibo, 1680, 2730, 3165, 330, pt10_5,
            none},
    Control{"Label15", Kind::label, "frame_about", words::mark("E-Mail: "), 525, 3045, 750, 330,
            pt10_5, none},
    Control{"Label16", Kind::label, "frame_about", credits::email, 1365, 3045, 2955, 330, pt10_5,
            none},
    Control{"Label17", Kind::label, "frame_about", "", 525, 3570, 5265, 540, pt10_5, none},
    Control{"Label20", Kind::label, "frame_about", credits::program_by, 4200, 4515, 1905, 225,
            pt7_5, none, 0, grey},
};

}  // namespace

// The caption stands until the form loads and the mod's name is put before it. The size is 498 by
// 322 pixels at 96 dpi. Across the window, the pages end at 6105, Line1 stands at 6195 and the
// buttons run from 6300 to 7365, so a much wider page would run under the column and a wider
// column past the edge at 7470. As later rows lie on top, frame_about would show first if loading
// did not bring frame_home to the front, which agrees with button_home starting out selected.
const tk::Layout main_layout{"main", "Velquist", 7470, 4830, tk::flag::minimize_box, controls};

}  // namespace vq
