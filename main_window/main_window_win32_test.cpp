// The main window as the toolkit builds it on Windows.
#include <gtest/gtest.h>

#include "app/program.h"
#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "tests/win32_driver.h"
#include "winapi/text.h"

namespace vq {
namespace {

using testing::Rig;

TEST(MainWindowOnWindows, EveryControlSitsAtItsTwipsAt96And144Dpi) {
  Rig rig(program);
  testing::expect_places_at(rig, main_layout, {96, 144});
}

// What Wine's proxies can read back: the names that come from window texts.
TEST(MainWindowOnWindows, EachFileFrameIsNamedByItsFileForAScreenReader) {
  Rig rig(program);
  tk::win32::Win32Form& f = rig.make(main_layout);
  rig.toolkit.show(f);
  testing::pump(rig.toolkit);
  int frames = 0;
  for (const tk::Control& c : main_layout.controls) {
    if (c.kind != tk::Kind::group) continue;
    EXPECT_EQ(testing::accessible_name(f.child(c.name)), winapi::widen(c.caption)) << c.name;
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(testing::accessible_name(f.child("button_install_veh")), L"Install");
  EXPECT_EQ(testing::accessible_name(f.child("Label8")), winapi::widen(credits::link_address));
}

}  // namespace
}  // namespace vq
