// Prints each text given, as a window of the program shows it in the language the environment
// asks for: the scripts that drive the program find its windows by their titles.
#include <cstdio>

#include "words/words.h"

int main(int argc, char** argv) {
  words::use(words::choose(words::environment_preferences(), true));
  for (int i = 1; i < argc; ++i) {
    const std::string_view text = words::caption(argv[i]);
    std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
  }
  return 0;
}
