/*
 * Checks that load_profile fills the mod's fields with the exact built-in text and leaves the game
 * folder as it was.
 */
#include "dialogue/module1.h"

#include <gtest/gtest.h>

#include "toolkit/headless/headless.h"

namespace vq {
namespace {

TEST(LoadProfile, FillsEveryFieldButTheGameFolderWithTheBuiltInValues) {
  tk::headless::HeadlessToolkit ui;
  Module1 m(ui);
  // All twelve strings, game_path among them, start empty, so the values compared below can only
  // have come from load_profile.
  for (const std::string* field :
       {&m.mod_name, &m.model_name, &m.model_id, &m.veh_line, &m.han_line, &m.cc_line, &m.cm_line,
        &m.veh_reset, &m.han_reset, &m.cc_reset, &m.cm_reset, &m.game_path}) {
    EXPECT_TRUE(field->empty());
  }
  // A value set beforehand shows that the folder is neither cleared nor replaced.
  m.game_path = "kept";
  m.load_profile();
  EXPECT_EQ(m.game_path, "kept");
  EXPECT_EQ(m.mod_name, "Tarnovel");
  EXPECT_EQ(m.model_name, "stallion");
  EXPECT_EQ(m.model_id, "439");
  EXPECT_EQ(m.veh_line,
            "439,    stallion,   stallion,   car,        STALLION,   STALION,    null,   "
            "executive,  2,  0,  3210,       -1, 0.7, 0.7,       0");
  EXPECT_EQ(m.veh_reset,
            "439,    stallion,   stallion,   car,        STALLION,   STALION,    null,   "
            "poorfamily, 10,     0,  3210,       -1, 0.7, 0.7,       0");
  EXPECT_EQ(m.han_line,
            "STALLION      2000.0 4300.0 1.05 0.0 0.0 -0.2 70 0.75 0.8 0.49 4 252.0 32.0 13.0 R "
            "P 4.7 0.47  0  32.0  1.2  0.13  0.0  0.21  -0.11  0.5  0.0  0.3  0.64  120000  2824  "
            "1800000   2    2   13");
  EXPECT_EQ(m.han_reset,
            "STALLION     1600.0    3921.3   2.0    0.0 0.0 -0.15 70  0.80 0.75 0.55     4 160.0 "
            "23.0 5.0  R P   8.17  0.52 0 35.0   1.2  0.1   0.0   0.30 -0.2  0.5  0.0        0.3  "
            "0.64 19000     2800        4           1  1    0");
  EXPECT_EQ(m.cc_line, "stallion, 79,0, 86,1, 3,1, 79,1, 3,0, 20,1, 29,1, 1,0, 0,1");
  EXPECT_EQ(m.cc_reset, "stallion, 57,8, 8,17, 43,21, 54,38, 67,8, 37,78, 65,79, 25,78");
  EXPECT_EQ(m.cm_line, "stallion, nto_b_s, nto_b_l, nto_b_tw");
  EXPECT_EQ(m.cm_reset,
            "stallion, spl_b_mab_m, spl_b_bbb_m, spl_b_bab_m, nto_b_l, nto_b_s, nto_b_tw, "
            "wg_l_b_ssk, bntl_b_ov, bntl_b_sq, lgt_b_rspt");
  // The sizes guard the runs of spaces, easily miscounted where a literal is split over several
  // source lines. For cm_line: "stallion, " is 10, "nto_b_s, " and "nto_b_l, " are 9 each and
  // "nto_b_tw" is 8, 36 in all.
  const std::pair<const std::string*, std::size_t> counts[] = {
      {&m.veh_line, 129},  {&m.han_line, 189},  {&m.cc_line, 58},  {&m.cm_line, 36},
      {&m.veh_reset, 133}, {&m.han_reset, 217}, {&m.cc_reset, 61}, {&m.cm_reset, 121}};
  for (const auto& [field, count] : counts) {
    EXPECT_EQ(field->size(), count) << *field;
    // Each field stands for one line of a data file. A break inside it would add a second line
    // that does not begin with the key, and a later reset would leave it behind.
    EXPECT_EQ(field->find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace vq
