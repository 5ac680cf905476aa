#include "patch/windows_rules.h"

#include <gtest/gtest.h>

namespace vq::windows {
namespace {

// Each loss gets one caution that says what was lost, whom it concerns and what puts it back;
// where nothing was lost there is none.
TEST(WindowsCautions, EachLossIsToldWithWhatPutsItBack) {
  const std::string path = "C:\\Games\\SA\\data\\handling.cfg";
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

// Under Wine the group is given no bit that Everyone lacked, and what a file may have lost of
// its mode, to the umask or to what Wine does not show, is said with the chmod that gives it back.
TEST(WindowsCautions, AFileMadeUnderWineIsNeverWiderAndEveryLossIsSaid) {
  const struct {
    const char* what;
    unsigned owner, everyone, umask;
    unsigned mode;
    std::vector<std::string> says;
  } rows[] = {
      {"0600 under 022",
       6,
       0,
       022,
       0600,
       {"only what everyone else has (nothing)", "chmod g+r '/g/a'"}},
      {"0644 under 022", 6, 4, 022, 0644, {}},
      {"0666 under 022", 6, 6, 022, 0644, {"now 0644", "chmod g+w,o+w '/g/a'"}},
      {"0600 under 002", 6, 0, 002, 0600, {"chmod g+rw"}},
      {"0644 under 002", 6, 4, 002, 0644, {"only what everyone else has (r)", "chmod g+w"}},
      {"0666 under 002", 6, 6, 002, 0664, {"now 0664", "chmod o+w"}},
      {"a program's bits are not a data file's", 7, 5, 022, 0644, {}},
  };
  for (const auto& row : rows) {
    const WineMode mode = wine_mode(row.owner, row.everyone, row.umask);
    EXPECT_EQ(mode.mode, row.mode) << row.what;
    EXPECT_EQ(mode.mode & ~((row.owner << 6) | (row.everyone << 3) | row.everyone), 0u)
        << row.what << ": no class gains a bit";
    const std::vector<std::string> cautions = mode_cautions(mode, "/g/a");
    ASSERT_EQ(cautions.size(), row.says.empty() ? 0u : 1u) << row.what;
    for (const std::string& words : row.says) {
      EXPECT_NE(cautions[0].find(words), std::string::npos) << row.what << ": " << cautions[0];
    }
  }
}

}  // namespace
}  // namespace vq::windows
