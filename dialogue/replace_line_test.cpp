/*
 * Runs replace_line, install and reset on files on disk, with a headless toolkit in place of real
 * boxes. Rig joins a game folder, the toolkit and a loaded module whose folder dialog is a lambda
 * that counts its calls. A typical test writes a data file, queues an answer for each box it
 * expects, makes the call, and then compares the file's bytes and the boxes recorded. The answers
 * have to be queued first, because the boxes come up during the call. The tests of hard links and
 * of backslashes in folder names are built only where the system is not Windows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogue/module1.h"
#include "tests/game_folder.h"
#include "toolkit/headless/headless.h"

namespace vq {
namespace {

using namespace std::string_literals;
using testing::GameFolder;
using tk::headless::Box;
using tk::headless::HeadlessToolkit;

// In the order of all_targets, so that one index picks both the target and its file.
const char* const file_names[] = {"vehicles.ide", "handling.cfg", "carcols.dat", "carmods.dat"};

// A module with its profile loaded and its game folder already chosen.
struct Rig {
  // The callback holds this Rig's address, so a Rig must stay where it was built. It reads
  // folder_to_pick only when called, which lets a test change the folder after construction.
  explicit Rig(std::string_view leaf = "San Andreas") : game(leaf), m(ui) {
    m.load_profile();
    m.set_ask_game_folder([this] {
      ++asked;
      return folder_to_pick;
    });
    // This is only what the dialog will answer: m.game_path is still empty, and the first rewrite
    // fills it through the callback.
    folder_to_pick = game.game_path();
  }
  // A failed ASSERT leaves this helper alone, not the test that called it; here it keeps
  // boxes()[0] from being read when there is no box.
  void expect_done() {
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].prompt, "Done!");
    EXPECT_EQ(ui.boxes()[0].title, "Done!");
    EXPECT_EQ(ui.boxes()[0].kind, tk::BoxKind::ok_information);
  }
  // ASSERT cannot be used in a function that returns a value, so a wrong count is recorded by
  // EXPECT and an empty Box stands in when there is none.
  Box only_box() {
    EXPECT_EQ(ui.boxes().size(), 1u);
    return ui.boxes().empty() ? Box{} : ui.boxes().back();
  }

  GameFolder game;
  HeadlessToolkit ui;
  // Declared after ui because it keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  Module1 m;
  std::string folder_to_pick;
  int asked = 0;
};

std::string numbered_lines(int n, std::string_view key_every = "", int every = 0) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (every > 0 && i % every == every - 1) out += key_every;
    out += "line " + std::to_string(i) + "\r\n";
  }
  return out;
}

TEST(ReplaceLine, RewritesTheFileAndConfirms) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    bool no_line_of_the_car = false;
  };
  // The key is a prefix, so stallion1 is replaced along with stallion. Once a line matches, each
  // line end comes out as \r\n, and a last line without one gains it; with no match the bytes stay
  // as they were, lone \n and \r included. The case with a zero byte needs the s suffix, since a
  // plain literal would end at that byte when made into a string.
  const Case cases[] = {
      {"second of three", "a\r\nstallion, x\r\nc\r\n", "a\r\nNEW\r\nc\r\n"},
      {"no match", "a\r\nb\r\n", "a\r\nb\r\n", true},
      {"no match, left as it is", "a\nb\rc", "a\nb\rc", true},
      {"several matches", "stallion1\r\nb\r\nstallion\r\n", "NEW\r\nb\r\nNEW\r\n"},
      {"empty file", "", "", true},
      {"mixed line ends", "stallion\na\rb\r\n\r\nc", "NEW\r\na\r\nb\r\n\r\nc\r\n"},
      {"bytes kept", "\xEF\xBB\xBF\x80\xFF\0z\r\nstallion\r\n"s,
       "\xEF\xBB\xBF\x80\xFF\0z\r\nNEW\r\n"s},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.game.write("carcols.dat", c.before);
    rig.ui.answer(tk::Answer::ok);
    // The caution about a missing line is a second box, so it needs an answer of its own.
    if (c.no_line_of_the_car) rig.ui.answer(tk::Answer::ok);
    rig.m.replace_line("\\data\\carcols.dat", "stallion", "NEW");
    EXPECT_EQ(rig.game.read("carcols.dat"), c.after) << c.what;
    // Just the data file is left in the folder: nothing written beside it during the rewrite stays
    // behind.
    EXPECT_EQ(rig.game.data_entries(), 1u) << c.what;
    // The wait cursor showed for the rewrite alone: every box came after it (the headless
    // toolkit refuses a box while busy).
    EXPECT_EQ(rig.ui.busy_spans(), 1) << c.what;
    EXPECT_FALSE(rig.ui.busy()) << c.what;
    if (!c.no_line_of_the_car) {
      rig.expect_done();
      continue;
    }
    // "Done!" stays, and a caution says why the game will show no new car.
    ASSERT_EQ(rig.ui.boxes().size(), 2u) << c.what;
    EXPECT_EQ(rig.ui.boxes()[0].prompt, "Done!");
    const Box& caution = rig.ui.boxes()[1];
    EXPECT_EQ(caution.title, "Caution");
    EXPECT_EQ(caution.kind, tk::BoxKind::ok_warning);
    EXPECT_NE(caution.prompt.find(shown_path(rig.game.game_path(), "\\data\\carcols.dat")),
              std::string::npos);
    // The car is named from model_name with its first letter raised, not from the key passed in.
    EXPECT_NE(caution.prompt.find("no line for the Stallion, so nothing in it changed"),
              std::string::npos)
        << caution.prompt;
  }
}

TEST(ReplaceLine, KeepsEveryLineOfFilesOfAnyLength) {
  // Line counts just below, at and just above 100, and one far larger. In the first three the last
  // line with the key is 97, as 97 = 13 * 7 + 6.
  for (const int n : {99, 100, 101, 100000}) {
    Rig rig;
    rig.game.write("handling.cfg", numbered_lines(n, "STALLION ", 7));
    rig.ui.answer(tk::Answer::ok);
    rig.m.replace_line("\\data\\handling.cfg", "STALLION", "X");
    std::string expected;
    for (int i = 0; i < n; ++i) {
      // Follows numbered_lines, which puts the key on lines where i % 7 is 6. The whole line gives
      // way to X, not only its key.
      expected += i % 7 == 6 ? std::string("X") : "line " + std::to_string(i);
      expected += "\r\n";
    }
    EXPECT_EQ(rig.game.read("handling.cfg"), expected) << n;
  }
}

TEST(ReplaceLine, AsksForTheFolderOnlyWhileNoneIsSet) {
  Rig rig;
  rig.game.write("carmods.dat", "stallion\r\n");
  rig.ui.answer(tk::Answer::ok);
  rig.ui.answer(tk::Answer::ok);
  rig.m.replace_line("\\data\\carmods.dat", "stallion", "A");
  // The key A is found only if the first call wrote it, so the final B shows that both calls
  // reached the same file.
  rig.m.replace_line("\\data\\carmods.dat", "A", "B");
  EXPECT_EQ(rig.asked, 1);
  EXPECT_EQ(rig.m.game_path, rig.game.game_path());
  EXPECT_EQ(rig.game.read("carmods.dat"), "B\r\n");
}

// The first attempt fails (the dialog closed with no folder); the second asks again, the player
// chooses the folder this time, and the rewrite goes through with one box.
TEST(ReplaceLine, TheSecondAttemptSucceedsAfterTheFirstFailed) {
  Rig rig;
  rig.game.write("carmods.dat", "stallion\r\n");
  // Takes the place of Rig's callback. The count goes up before it is compared, so the first call
  // returns an empty folder and the second the real one.
  rig.m.set_ask_game_folder(
      [&rig] { return ++rig.asked == 2 ? rig.game.game_path() : std::string(); });
  // One answer is enough: the first attempt fails without a box of its own.
  rig.ui.answer(tk::Answer::ok);
  rig.m.replace_line("\\data\\carmods.dat", "stallion", "NEW");
  EXPECT_EQ(rig.asked, 2);
  rig.expect_done();
  EXPECT_EQ(rig.game.read("carmods.dat"), "NEW\r\n");
}

TEST(ReplaceLine, NoFolderChosenAsksTwiceThenReportsTheError) {
  Rig rig;
  rig.folder_to_pick = "";
  rig.ui.answer(tk::Answer::ok);
  rig.m.replace_line("\\data\\carmods.dat", "stallion", "A");
  // An empty answer leaves game_path empty, so the second attempt asks again; the rewriter is not
  // called in either.
  EXPECT_EQ(rig.asked, 2);
  const Box box = rig.only_box();
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.kind, tk::BoxKind::ok_warning);
  EXPECT_TRUE(box.prompt.starts_with("Could not rewrite the file\n" +
                                     shown_path("", "\\data\\carmods.dat") +
                                     "\n\nNo game folder was chosen."))
      << box.prompt;
  EXPECT_NE(box.prompt.find("Press the button again"), std::string::npos);
  // That advice is for a folder that was chosen and kept. Here none was kept, so pressing the
  // button again is enough.
  EXPECT_EQ(box.prompt.find("once in each run"), std::string::npos) << "the next press asks";
  EXPECT_TRUE(box.prompt.ends_with("The file was not changed."));
}

TEST(ReplaceLine, FailuresLeaveTheFileAsItWasAndEndInOneErrorBox) {
  struct Case {
    const char* what;
    // Runs after the file has been written, so each case starts from a good folder and spoils one
    // thing.
    std::function<void(Rig&)> arrange;
    std::string expected_in_prompt;
  };
  // A wrong folder stays for the run: the box says how to choose again.
  const std::string choose_again =
      "Velquist asks for the game's folder once in each run. If the folder chosen is not the "
      "game's, close Velquist, start it again, and choose the folder that holds the data folder.";
  const Case cases[] = {
      {"missing file", [](Rig& rig) { std::filesystem::remove(rig.game.file("carcols.dat")); },
       choose_again},
      {"missing data folder", [](Rig& rig) { std::filesystem::remove_all(rig.game.data()); },
       choose_again},
      {"a folder by the file's name",
       [](Rig& rig) {
         // The file has to go first: a folder cannot be created under a name that a file still
         // holds.
         std::filesystem::remove(rig.game.file("carcols.dat"));
         std::filesystem::create_directory(rig.game.file("carcols.dat"));
       },
       "This is a folder, not a file.\n\nRemove or rename that folder"},
      {"read-only file",
       [](Rig& rig) {
         // Removes the write permission of owner, group and others alike; on Windows that sets the
         // read-only attribute.
         std::filesystem::permissions(rig.game.file("carcols.dat"),
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
       },
       "read-only"},
  };
  for (const Case& c : cases) {
    Rig rig;
    // A rewrite would show twice here: NEW in place of stallion, and a \r\n after other, which has
    // none.
    rig.game.write("carcols.dat", "stallion\r\nother");
    c.arrange(rig);
    rig.ui.answer(tk::Answer::ok);
    rig.m.replace_line("\\data\\carcols.dat", "stallion", "NEW");
    const Box box = rig.only_box();
    EXPECT_EQ(box.title, "Error") << c.what;
    EXPECT_EQ(box.kind, tk::BoxKind::ok_warning) << c.what;
    EXPECT_NE(box.prompt.find(shown_path(rig.game.game_path(), "\\data\\carcols.dat")),
              std::string::npos)
        << box.prompt;
    EXPECT_NE(box.prompt.find(c.expected_in_prompt), std::string::npos) << box.prompt;
    EXPECT_TRUE(box.prompt.ends_with("The file was not changed.")) << box.prompt;
    // None of these four faults is one that running as administrator would cure, so the advice
    // must not send the player that way.
    EXPECT_EQ(box.prompt.find("administrator"), std::string::npos) << box.prompt;
    // In the first three cases no regular file is left by that name, so the contents are compared
    // for the read-only one alone.
    if (std::filesystem::is_regular_file(rig.game.file("carcols.dat"))) {
      EXPECT_EQ(rig.game.read("carcols.dat"), "stallion\r\nother") << c.what;
      EXPECT_EQ(rig.game.data_entries(), 1u) << c.what;
    }
    // The first attempt set game_path from the dialog, and a failed rewrite does not clear it.
    EXPECT_EQ(rig.asked, 1) << "a set folder is not asked for again";
    EXPECT_EQ(rig.ui.busy_spans(), 2) << "the second attempt tries the same file: " << c.what;
  }
}

// A file another program put in the data file's place is told, and not rewritten in turn by the
// second attempt, whose "Done!" would hide the box.
TEST(ReplaceLine, AFileSwappedInIsNotRewrittenByTheSecondAttempt) {
  Rig rig;
  int rewrites = 0;
  // Reports a swapped file once and success after that. A second attempt would therefore end in
  // "Done!" and no error box, which the checks below would catch. No file is touched.
  rig.m.set_rewrite([&](const std::string&, std::string_view, std::string_view, Rewritten*,
                        Deadline) -> FileStatus {
    ++rewrites;
    if (rewrites == 1) return FileError{FileFault::swapped, "Another program put a file."};
    return std::nullopt;
  });
  rig.ui.answer(tk::Answer::ok);
  rig.m.replace_line("\\data\\carmods.dat", "stallion", "NEW");
  EXPECT_EQ(rewrites, 1);
  const Box box = rig.only_box();
  EXPECT_EQ(box.title, "Error");
  // This fault has its own closing sentence, since "The file was not changed." would be untrue of
  // a file that another program replaced.
  EXPECT_TRUE(box.prompt.ends_with("The data file is not the one Velquist wrote.")) << box.prompt;
}

TEST(ReplaceLine, RefusesAnEmptyKey) {
  Rig rig;
  rig.game.write("carcols.dat", "a\nb");
  rig.ui.answer(tk::Answer::ok);
  // A folder is ready to be picked and the file exists, so only the check of the key can have kept
  // the file as it was.
  rig.m.replace_line("\\data\\carcols.dat", "", "NEW");
  EXPECT_EQ(rig.only_box().title, "Error");
  EXPECT_EQ(rig.game.read("carcols.dat"), "a\nb");
}

TEST(ReplaceLine, WorksInAFolderNamedInAnyLanguage) {
  // The folder's name is given as UTF-8 bytes in escapes, so it does not depend on the encoding of
  // this source file.
  Rig rig(
      "\xE5\x9C\xA3\xE5\xAE\x89\xE5\x9C\xB0\xE5\x88\x97\xE6\x96\xAF "
      "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");
  rig.game.write("vehicles.ide", "439, x\r\n");
  rig.ui.answer(tk::Answer::ok);
  rig.m.install(Target::veh);
  rig.expect_done();
  // install takes the key 439 from the profile, so the whole line "439, x" is replaced, not just
  // its number.
  EXPECT_EQ(rig.game.read("vehicles.ide"), rig.m.veh_line + "\r\n");
}

TEST(ReplaceLine, AFolderEndingInASeparatorIsShownWithOne) {
  Rig rig;
  // The folder's own separator: a backslash on Windows, a slash below Linux's root.
  const std::string sep = rig.game.game_path().starts_with('/') ? "/" : "\\";
  // Setting game_path directly skips the dialog. The file asked for does not exist, so the path
  // can be read in the error box.
  rig.m.game_path = rig.game.game_path() + sep;
  rig.ui.answer(tk::Answer::ok);
  rig.m.replace_line("\\data\\missing.dat", "stallion", "NEW");
  // The prompt gives the path a line of its own. With a line break required at both ends, a
  // doubled separator would make the search fail.
  EXPECT_NE(rig.only_box().prompt.find("\n" + rig.game.game_path() + sep + "data" + sep +
                                       "missing.dat\n"),
            std::string::npos)
      << rig.only_box().prompt;
}

// The folder is the system's and stands as it is; only the program's own names change their
// separators, and only on Linux.
TEST(ReplaceLine, JoinsTheFolderAndTheDataFilesNameInThisSystemsSeparators) {
  struct Row {
    const char* folder;
    const char* full;
    const char* shown;
  };
#ifdef _WIN32
  // Only the first row differs between the two: the path for the system keeps both backslashes
  // after C:, the one for the player shows a single one.
  const Row rows[] = {
      {"C:\\", "C:\\\\data\\handling.cfg", "C:\\data\\handling.cfg"},
      {"C:\\Games", "C:\\Games\\data\\handling.cfg", "C:\\Games\\data\\handling.cfg"},
      {"", "\\data\\handling.cfg", "\\data\\handling.cfg"},
  };
#else
  const Row rows[] = {
      {"/home/deck/GTA San Andreas", "/home/deck/GTA San Andreas/data/handling.cfg",
       "/home/deck/GTA San Andreas/data/handling.cfg"},
      {"/", "/data/handling.cfg", "/data/handling.cfg"},
      {"/home/deck/Games\\SA", "/home/deck/Games\\SA/data/handling.cfg",
       "/home/deck/Games\\SA/data/handling.cfg"},
      {"/srv/C:\\", "/srv/C:\\/data/handling.cfg", "/srv/C:\\/data/handling.cfg"},
      {"", "data/handling.cfg", "data/handling.cfg"},
  };
#endif
  for (const Row& row : rows) {
    EXPECT_EQ(full_path(row.folder, "\\data\\handling.cfg"), row.full) << row.folder;
    EXPECT_EQ(shown_path(row.folder, "\\data\\handling.cfg"), row.shown) << row.folder;
  }
}

#ifndef _WIN32
// What the new file could not keep of the old one follows "Done!" in a caution of its own.
TEST(ReplaceLine, SaysWhatTheNewFileCouldNotKeep) {
  Rig rig;
  rig.game.write("handling.cfg", "STALLION stock\r\n");
  std::error_code no_links;
  // Gives the data file a second name. A new file put in the old one's place takes over
  // handling.cfg only, while staged.cfg goes on naming the old contents; that loss is what the
  // caution reports. With an error_code the call does not throw, so a file system without hard
  // links skips the test.
  std::filesystem::create_hard_link(rig.game.file("handling.cfg"), rig.game.file("staged.cfg"),
                                    no_links);
  if (no_links) GTEST_SKIP() << "no hard links here: " << no_links.message();
  rig.ui.answer(tk::Answer::ok);
  rig.ui.answer(tk::Answer::ok);
  rig.m.install(Target::han);
  ASSERT_EQ(rig.ui.boxes().size(), 2u);
  EXPECT_EQ(rig.ui.boxes()[0].prompt, "Done!");
  const Box& caution = rig.ui.boxes()[1];
  EXPECT_EQ(caution.title, "Caution");
  EXPECT_EQ(caution.kind, tk::BoxKind::ok_warning);
  // The file has two names in all, and the caution counts only the one besides handling.cfg.
  EXPECT_TRUE(caution.prompt.starts_with("The file\n" +
                                         shown_path(rig.game.game_path(), "\\data\\handling.cfg") +
                                         "\nwas rewritten, but the file had 1 other name"))
      << caution.prompt;
}

// "Games\SA" is one folder on Linux, with a backslash in its name, and "Games/SA" beside it
// another: each chosen in turn, only its own file changes, and the boxes name it.
TEST(ReplaceLine, AFolderWithABackslashInItsNameIsThatFolder) {
  GameFolder base("Games");
  const std::filesystem::path twin = base.data().parent_path() / "SA" / "data";
  // A sibling of the Games folder, while twin lies inside it. Turning the backslash of this name
  // into a slash would lead to twin's file, which is the mix-up the test looks for.
  const std::filesystem::path backslashed =
      base.data().parent_path().parent_path() / "Games\\SA" / "data";
  for (const auto& data : {twin, backslashed}) std::filesystem::create_directories(data);
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const auto& [chosen, other] : {std::pair{backslashed, twin}, std::pair{twin, backslashed}}) {
    for (const auto& data : {twin, backslashed}) {
      // Both files go back to stock at the start of each pass, or the second pass would meet the
      // line written by the first.
      std::ofstream(data / "handling.cfg", std::ios::binary) << "STALLION stock\r\n";
    }
    HeadlessToolkit ui;
    Module1 m(ui);
    m.load_profile();
    m.game_path = chosen.parent_path().string();
    ui.answer(tk::Answer::ok);
    m.replace_line("\\data\\handling.cfg", "STALLION", "STALLION new");
    ASSERT_EQ(ui.boxes().size(), 1u) << ui.boxes().back().prompt;
    EXPECT_EQ(ui.boxes()[0].prompt, "Done!");
    EXPECT_EQ(read(chosen / "handling.cfg"), "STALLION new\r\n") << chosen;
    EXPECT_EQ(read(other / "handling.cfg"), "STALLION stock\r\n") << other;
  }
}
#endif

TEST(InstallAndReset, UseEachTargetsFileKeyAndLinesAndTouchNoOtherFile) {
  Rig rig;
  const std::string stock[] = {"439, stock\r\n", "STALLION stock\r\n", "stallion, stock\r\n",
                               "stallion, stock\r\n"};
  for (int i = 0; i < 4; ++i) {
    // The two extra lines test the prefix match. 439x is replaced in vehicles.ide, and
    // stallionette in carcols.dat and carmods.dat; handling.cfg keeps both, as its key STALLION is
    // in capitals and the match heeds case.
    rig.game.write(file_names[i], "head\r\n" + stock[i] + "stallionette\r\n439x\r\ntail\r\n");
  }
  const std::string* install_lines[] = {&rig.m.veh_line, &rig.m.han_line, &rig.m.cc_line,
                                        &rig.m.cm_line};
  const std::string* reset_lines[] = {&rig.m.veh_reset, &rig.m.han_reset, &rig.m.cc_reset,
                                      &rig.m.cm_reset};
  for (int i = 0; i < 4; ++i) {
    std::string before[4];
    // Taken anew for each target, since the earlier passes have already changed their own files.
    for (int j = 0; j < 4; ++j) before[j] = rig.game.read(file_names[j]);
    rig.ui.answer(tk::Answer::ok);
    rig.m.install(all_targets[i]);
    const std::string after = rig.game.read(file_names[i]);
    if (i == 0) {
      EXPECT_EQ(after, "head\r\n" + *install_lines[0] + "\r\nstallionette\r\n" + *install_lines[0] +
                           "\r\ntail\r\n");
    } else if (i == 1) {
      EXPECT_EQ(after, "head\r\n" + *install_lines[1] + "\r\nstallionette\r\n439x\r\ntail\r\n");
    } else {
      EXPECT_EQ(after, "head\r\n" + *install_lines[i] + "\r\n" + *install_lines[i] +
                           "\r\n439x\r\ntail\r\n");
    }
    for (int j = 0; j < 4; ++j) {
      if (j != i) {
        EXPECT_EQ(rig.game.read(file_names[j]), before[j]) << file_names[j];
      }
    }
    rig.ui.answer(tk::Answer::ok);
    rig.m.reset(all_targets[i]);
    const std::string reset = rig.game.read(file_names[i]);
    rig.ui.answer(tk::Answer::ok);
    rig.m.install(all_targets[i]);
    // The reset must leave lines that the same keys still find, or this second install would not
    // bring back the first one's text.
    EXPECT_EQ(rig.game.read(file_names[i]), after) << "install, reset, install";
    std::string expected_reset = after;
    // Works out the reset text by swapping each install line for its reset line, one at a time.
    // The loop ends because no reset line contains its install line.
    for (std::size_t at; (at = expected_reset.find(*install_lines[i])) != std::string::npos;) {
      expected_reset.replace(at, install_lines[i]->size(), *reset_lines[i]);
    }
    EXPECT_EQ(reset, expected_reset);
  }
  // Four targets with three presses each, and one "Done!" for each press. A higher count would
  // mean a caution came up, such as the one for a key that no line begins with.
  EXPECT_EQ(rig.ui.boxes().size(), 12u);
}

}  // namespace
}  // namespace vq
