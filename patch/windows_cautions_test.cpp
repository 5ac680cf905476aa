/*
 * Checks the cautions by looking for key words in them rather than comparing whole sentences, so
 * wording around those words may change freely. A table gives one loss per row, and a last case
 * sets all six losses at once to show that none hides another.
 */
#include "patch/windows_cautions.h"

#include <gtest/gtest.h>

namespace vq::windows {
namespace {

// Each loss gets one caution that says what was lost, whom it concerns and what puts it back;
// where nothing was lost there is none.
TEST(WindowsCautions, EachLossIsToldWithWhatPutsItBack) {
  const std::string path = "C:\\Games\\SA\\data\\handling.cfg";
  // The words in says must all appear in the one caution of the row; an empty says means that no
  // caution may come.
  const struct {
    const char* what;
    Losses losses;
    std::vector<std::string> says;
  } rows[] = {
      {"nothing lost", {}, {}},
      {"a list of the file's own",
       {.list_lost = true, .list_names = {"PC\\ann", "Everyone"}},
       {"PC\\ann, Everyone, named in the old list", "Properties, Security"}},
      {"the owner",
       {.owner_now = "PC\\player", .owner_was = "PC\\ann"},
       {"now belongs to PC\\player instead of PC\\ann",
        "icacls \"" + path + "\" /setowner \"PC\\ann\""}},
      {"two other names", {.other_names = 2}, {"2 other names", "they keep", "mklink /H"}},
      {"a stream", {.streams_lost = {"Zone.Identifier"}}, {"named stream Zone.Identifier", "it."}},
      {"compression", {.compressed = State::lost}, {"no longer compressed", "compact /c"}},
      {"encryption gained", {.encrypted = State::gained}, {"now encrypted", "cipher /d"}},
      {"encryption lost", {.encrypted = State::lost}, {"no longer encrypted", "cipher /e"}},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> cautions = cautions_of(row.losses, path);
    // This must be an ASSERT: the loop below reads cautions[0], which exists only if the count was
    // right. The row with no loss has no words, so it never gets there.
    ASSERT_EQ(cautions.size(), row.says.empty() ? 0u : 1u) << row.what;
    for (const std::string& words : row.says) {
      EXPECT_NE(cautions[0].find(words), std::string::npos) << row.what << ": " << cautions[0];
    }
  }
  const Losses all{.list_lost = true,
                   .owner_now = "a",
                   .owner_was = "b",
                   .other_names = 1,
                   .streams_lost = {"x"},
                   .compressed = State::gained,
                   .encrypted = State::lost};
  EXPECT_EQ(cautions_of(all, path).size(), 6u) << "one for each";
}

}  // namespace
}  // namespace vq::windows
