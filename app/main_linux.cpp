// The program on Linux and the Steam Deck.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/program.h"
#include "app/velquist.h"
#include "toolkit/qt/qt_toolkit.h"
#include "words/words.h"

int main(int argc, char** argv) {
  // Where the system lacks a library of its own, the bundle's launcher puts the bundle's copy on
  // LD_LIBRARY_PATH; the loader has read it by now, and whatever the program starts for the
  // player gets the player's own.
  if (const char* players = std::getenv("VELQUIST_PLAYER_LD_LIBRARY_PATH"); players != nullptr) {
    if (*players != '\0') {
      ::setenv("LD_LIBRARY_PATH", players, 1);
    } else {
      ::unsetenv("LD_LIBRARY_PATH");
    }
    ::unsetenv("VELQUIST_PLAYER_LD_LIBRARY_PATH");
  }
  tk::qt::QtToolkit toolkit(argc, argv, vq::program);
  try {
    return vq::run_velquist(toolkit);
  } catch (const std::exception& e) {
    // A failure inside a handler: say so rather than vanish.
    std::fprintf(stderr, "%s cannot go on: %s\n", vq::program.name.data(), e.what());
    toolkit.message_box(words::format("{program} cannot go on.\n\n{reason}",
                                      {{"program", vq::program.name}, {"reason", e.what()}}),
                        tk::BoxKind::ok_warning, words::text("Error"));
    return 1;
  }
}
