#include <gtest/gtest.h>
#include <windows.h>

#include "patch/module1.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"
#include "winapi/handle.h"

namespace vq {
namespace {

TEST(ReplaceLineOnWindows, FileHeldOpenWithoutWriteSharingIsLeftAsItWas) {
  testing::GameFolder game;
  game.write("handling.cfg", "STALLION stock\r\n");
  // As the running game holds it: readers welcome, writers and deleters not.
  winapi::UniqueHandle held(CreateFileW(game.file("handling.cfg").c_str(), GENERIC_READ,
                                           FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.valid());
  tk::headless::HeadlessToolkit ui;
  Module1 m(ui);
  m.load_profile();
  m.game_path = game.game_path();
  ui.answer(tk::id_ok);
  m.install(Target::han);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, "Error");
  EXPECT_NE(ui.boxes()[0].prompt.find("Close the game"), std::string::npos) << ui.boxes()[0].prompt;
  held.reset();
  EXPECT_EQ(game.read("handling.cfg"), "STALLION stock\r\n");
  EXPECT_EQ(game.data_entries(), 1u);
}

}  // namespace
}  // namespace vq
