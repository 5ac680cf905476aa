// The folder dialog as the toolkit builds it on Windows.
#include <gtest/gtest.h>

#include "app/program.h"
#include "folder_dialog/direction_load.h"
#include "tests/win32_driver.h"

namespace vq {
namespace {

TEST(DirectionLoadOnWindows, EveryControlSitsAtItsTwipsAt96And144Dpi) {
  testing::Rig rig(program);
  testing::expect_places_at(rig, direction_load_layout, {96, 144});
}

}  // namespace
}  // namespace vq
