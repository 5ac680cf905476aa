#include "words/words.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "words/catalogue.h"

namespace words {
namespace {

class InLanguage : public ::testing::Test {
 protected:
  ~InLanguage() override { use(was_); }
  Language was_ = in_use();
};

// The languages players' systems name, as Windows and as POSIX locales name them.
TEST(Language, IsTheFirstPreferredThatTheProgramSpeaks) {
  const struct {
    std::vector<std::string> preferred;
    bool chinese_shows;
    Language want;
  } cases[] = {
      {{"zh-CN"}, true, Language::chinese},
      {{"zh_CN.UTF-8"}, true, Language::chinese},
      {{"zh_SG.GB2312"}, true, Language::chinese},
      {{"zh-Hans"}, true, Language::chinese},
      {{"zh-Hans-HK"}, true, Language::chinese},
      {{"zh"}, true, Language::chinese},
      {{"zh_TW.UTF-8"}, true, Language::english},
      {{"zh-Hant-CN"}, true, Language::english},
      {{"zh-HK", "zh-CN"}, true, Language::chinese},
      {{"fr-FR", "zh-CN"}, true, Language::chinese},
      {{"en-US", "zh-CN"}, true, Language::english},
      {{"C.UTF-8"}, true, Language::english},
      {{"POSIX"}, true, Language::english},
      {{"de_DE@euro"}, true, Language::english},
      {{}, true, Language::english},
      // Where no face shows it, boxes would say nothing.
      {{"zh_CN.UTF-8"}, false, Language::english},
  };
  for (const auto& c : cases) {
    std::string named;
    for (const std::string& n : c.preferred) named += n + " ";
    EXPECT_EQ(choose(c.preferred, c.chinese_shows), c.want) << named << c.chinese_shows;
  }
}

TEST(Language, IsReadFromTheEnvironmentInGettextsOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(posix_preferences("zh_CN:en", "de_DE.UTF-8", nullptr, "fr_FR.UTF-8"),
            (V{"zh_CN", "en"}));
  EXPECT_EQ(posix_preferences("", "", "zh_CN.UTF-8", "en_US.UTF-8"), (V{"zh_CN.UTF-8"}));
  EXPECT_EQ(posix_preferences(nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", nullptr), (V{"en_GB.UTF-8"}));
  EXPECT_EQ(posix_preferences(":", nullptr, nullptr, "zh_CN.UTF-8"), (V{"zh_CN.UTF-8"}));
  EXPECT_EQ(posix_preferences(nullptr, nullptr, nullptr, nullptr), V{});
  // LANGUAGE=en for one start, on a Chinese desktop.
  EXPECT_EQ(choose(posix_preferences("en", nullptr, nullptr, "zh_CN.UTF-8"), true),
            Language::english);
}

// The build wrote the table sorted, so that a text is found by halving.
TEST(Catalogue, IsSortedAndWhole) {
  const auto table = catalogue::chinese();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LT(table[i - 1].english, table[i].english);
  }
  for (const catalogue::Entry& e : table) EXPECT_FALSE(e.translated.empty()) << e.english;
}

TEST_F(InLanguage, ATextIsLookedUpInTheLanguageInUse) {
  use(Language::english);
  EXPECT_EQ(text("Done!"), "Done!");
  use(Language::chinese);
  EXPECT_NE(text("Done!"), "Done!");
  EXPECT_TRUE(take_misses().empty());
  EXPECT_EQ(text("not a text of the program"), "not a text of the program");
  EXPECT_EQ(take_misses(), std::vector<std::string>{"not a text of the program"});
  // A caption that is a name stays as it is, and is not missed.
  EXPECT_EQ(caption("vehicles.ide"), "vehicles.ide");
  EXPECT_TRUE(take_misses().empty());
}

TEST_F(InLanguage, AFormatPutsEachValueWhereItsNameIs) {
  use(Language::english);
  EXPECT_EQ(format("The folder {folder} cannot be opened.\n\n{reason}",
                   {{"reason", "Gone."}, {"folder", "/a {b}"}}),
            "The folder /a {b} cannot be opened.\n\nGone.");
  use(Language::chinese);
  const std::string shown = format("The folder {folder} cannot be opened.\n\n{reason}",
                                   {{"folder", "/x"}, {"reason", "R"}});
  EXPECT_NE(shown.find("/x"), std::string::npos);
  EXPECT_NE(shown.find('R'), std::string::npos);
  EXPECT_EQ(shown.find("{folder}"), std::string::npos);
}

// Every test binary starts in the language its run asks for, as the programs do: the runs in
// Chinese are in Chinese.
TEST(Language, OfTheTestsIsTheOneTheirRunAsksFor) {
  const char* asked = std::getenv("LANGUAGE");
  // Under Wine the run says it with LANG alone.
  if (asked == nullptr || *asked == '\0') asked = std::getenv("LANG");
  const bool chinese = asked != nullptr && std::string_view(asked).starts_with("zh_CN");
  EXPECT_EQ(in_use(), chinese ? Language::chinese : Language::english);
}

}  // namespace
}  // namespace words
