// Linked into every test binary: the language the environment asks for, chosen as the Linux
// program chooses it (Wine gives a Windows program the same variables), and a failure for every
// text that a test made the program show without its translation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "words/words.h"

namespace {

std::set<std::string>& missed() {
  static std::set<std::string> list;
  return list;
}

// Notes each test's misses under its name; failing here would be too late for the test's own
// result.
class NoteMisses : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    for (const std::string& text : words::take_misses()) {
      missed().insert(std::string(test.test_suite_name()) + "." + test.name() + ": \"" + text +
                      "\"");
    }
  }
};

class InTheLanguageAskedFor : public testing::Environment {
  void SetUp() override { words::use(words::choose(words::environment_preferences(), true)); }
  void TearDown() override {
    for (const std::string& miss : missed()) ADD_FAILURE() << "shown untranslated in " << miss;
  }
};

[[maybe_unused]] const bool registered = [] {
  testing::AddGlobalTestEnvironment(new InTheLanguageAskedFor);
  testing::UnitTest::GetInstance()->listeners().Append(new NoteMisses);
  return true;
}();

}  // namespace
