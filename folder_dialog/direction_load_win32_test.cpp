// The folder dialog as the toolkit builds it on Windows.
#include <gtest/gtest.h>

#include "app/program.h"
#include "folder_dialog/direction_load.h"
#include "toolkit/win32/test_driver.h"

namespace vq {
namespace {

TEST(DirectionLoadOnWindows, EveryControlSitsAtItsTwipsAt96And144Dpi) {
  tk::testing::Rig rig(program);
  tk::testing::expect_places_at(rig, direction_load_layout, {96, 144});
}

}  // namespace
}  // namespace vq
