// Both windows and their boxes on a Chinese system: every text from the catalogue, the names
// and the data lines as they are.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "folder_dialog/direction_load.h"
#include "main_window/credits.h"
#include "main_window/main_layout.h"
#include "main_window/main_window.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"
#include "words/words.h"

namespace vq {
namespace {

using tk::headless::HeadlessForm;
using tk::headless::HeadlessToolkit;

class InChinese : public ::testing::Test {
 protected:
  InChinese() { words::use(words::Language::chinese); }
  ~InChinese() override { words::use(was_); }

 private:
  words::Language was_ = words::in_use();
};

// What a Chinese window shows as it is: the data files' names and the credits' names and
// addresses. Any other caption left in English is a text the catalogue lacks.
const std::set<std::string, std::less<>> names{"vehicles.ide",
                                               "handling.cfg",
                                               "carcols.dat",
                                               "carmods.dat",
                                               "Velquist",
                                               std::string(credits::author),
                                               std::string(credits::weibo),
                                               std::string(credits::email),
                                               std::string(credits::link_address)};

TEST_F(InChinese, EveryCaptionOfBothWindowsIsTranslatedButTheNames) {
  for (const tk::Layout* layout : {&main_layout, &direction_load_layout}) {
    for (const tk::Control& row : layout->controls) {
      if (row.caption.empty()) continue;
      if (names.contains(row.caption)) {
        EXPECT_EQ(words::caption(row.caption), row.caption) << row.name;
      } else {
        EXPECT_TRUE(words::has(row.caption, words::Language::chinese))
            << row.name << " \"" << row.caption << "\"";
      }
    }
  }
  EXPECT_TRUE(words::has(direction_load_layout.caption, words::Language::chinese));
}

// A player installs the handling line: the dialog, its status and the box in Chinese, the file
// given the mod's line byte for byte, the title the mod's name.
TEST_F(InChinese, AnInstallSaysDoneInChinese) {
  HeadlessToolkit ui;
  Module1 m(ui);
  m.set_ask_game_folder(folder_dialog_asker(ui));
  MainWindow window(ui, m);
  window.show();
  auto& f = static_cast<HeadlessForm&>(window.form());
  EXPECT_EQ(f.title(), "Tarnovel Velquist");
  EXPECT_EQ(f.text("button_install_han"), "\xE5\xAE\x89\xE8\xA3\x85");  // 安装
  EXPECT_EQ(f.text("label_idrp"),
            words::format("Replace {model} ({id})", {{"model", m.model_name}, {"id", m.model_id}}));
  EXPECT_EQ(f.text("text_han"), m.han_line) << "the data line is the game's";
  testing::GameFolder game("\xE5\x9C\xA3\xE5\xAE\x89\xE5\x9C\xB0\xE5\x88\x97\xE6\x96\xAF");
  game.write("handling.cfg", "STALLION stock\r\n");
  ui.on_modal("directionLoad", [&](HeadlessForm& d) {
    EXPECT_EQ(d.title(), words::caption("Select San Andreas Direction"));
    EXPECT_EQ(d.text("Command1"), words::caption("Confirm"));
    d.open_folder("Dir1", game.game_path());
    EXPECT_EQ(d.text("Label1"),
              "\xE5\xB7\xB2\xE9\x80\x89\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9"
              "\xEF\xBC\x9A" +
                  game.game_path());  // 已选文件夹：
    d.click("Command1");
  });
  ui.answer(tk::Answer::ok);
  f.click("button_data");
  ui.advance(10);
  ASSERT_TRUE(f.click("button_install_han"));
  EXPECT_EQ(game.read("handling.cfg"), m.han_line + "\r\n");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].prompt, "\xE5\xAE\x8C\xE6\x88\x90\xEF\xBC\x81");  // 完成！
  EXPECT_EQ(ui.boxes()[0].title, ui.boxes()[0].prompt);
}

// A failure's box in Chinese: what failed, the advice and the end, around the path as it is.
TEST_F(InChinese, AFailureIsToldInChinese) {
  HeadlessToolkit ui;
  Module1 m(ui);
  testing::GameFolder game;
  m.load_profile();
  m.game_path = game.game_path();
  ui.answer(tk::Answer::ok);
  m.install(Target::veh);  // no vehicles.ide in the folder
  ASSERT_EQ(ui.boxes().size(), 1u);
  const std::string& prompt = ui.boxes()[0].prompt;
  EXPECT_EQ(ui.boxes()[0].title, words::text("Error"));
  EXPECT_TRUE(prompt.starts_with("\xE6\x97\xA0\xE6\xB3\x95\xE6\x94\xB9\xE5\x86\x99"))  // 无法改写
      << prompt;
  EXPECT_NE(prompt.find(game.game_path()), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("vehicles.ide"), std::string::npos) << prompt;
  EXPECT_TRUE(prompt.ends_with(words::text("The file was not changed."))) << prompt;
}

}  // namespace
}  // namespace vq
