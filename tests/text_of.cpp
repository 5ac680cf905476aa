// Prints each text given, as a window of the program shows it in the language the environment
// asks for: the scripts that drive the program find its windows by their titles.
#include <cstdio>
#include <cstdlib>

#include "words/words.h"

int main(int argc, char** argv) {
  words::use(
      words::choose(words::posix_preferences(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                             std::getenv("LC_MESSAGES"), std::getenv("LANG")),
                    true));
  for (int i = 1; i < argc; ++i) {
    const std::string_view text = words::caption(argv[i]);
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
  }
  return 0;
}
