#include "patch/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "dialogue/module1.h"
#include "dialogue/wording.h"
#include "patch/rewrite_file.h"
#include "patch/windows_rules.h"
#include "tests/game_folder.h"

namespace vq {
namespace {

using testing::GameFolder;

std::string path_of(const GameFolder& game, std::string_view name) {
  // The name is copied into a string because a string_view cannot be joined to one with +.
  return full_path(game.game_path(), "\\data\\" + std::string(name));
}

TEST(ReadWholeFile, ReadsEveryByte) {
  GameFolder game;
  std::string bytes;
  // As 7 shares no factor with 256, each run of 256 bytes holds every byte value once, zero, CR,
  // LF and 0x1A among them, so a text-mode read or a stop at a zero byte would show.
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7));
  game.write("big.dat", bytes);
  std::string got;
  ASSERT_FALSE(read_whole_file(path_of(game, "big.dat"), got));
  EXPECT_EQ(got, bytes);
}

TEST(ReadWholeFile, MissingFileOrFolderIsNotFound) {
  GameFolder game;
  // Starts non-empty to prove that a failed read clears the buffer, so a caller cannot take old
  // content for the file's.
  std::string got = "stale";
  const FileStatus file = read_whole_file(path_of(game, "none.dat"), got);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fault, FileFault::not_found);
  EXPECT_FALSE(file->reason.empty());
  EXPECT_TRUE(got.empty());
  // Windows has separate codes for a missing file and a missing folder; both must come out as
  // not_found.
  const FileStatus folder = read_whole_file(full_path(game.game_path(), "\\nodata\\x.dat"), got);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->fault, FileFault::not_found);
}

// Runs a whole replacement and stops at the first step that fails. The FileReplacement is
// destroyed on return, so callers look at the folder after its cleanup. With the default, empty
// injector no step is made to fail.
FileStatus replace(const std::string& path, std::string_view bytes, FaultInjector inject = {}) {
  FileReplacement replacement(path, std::move(inject));
  if (FileStatus e = replacement.open()) return e;
  if (FileStatus e = replacement.write(bytes)) return e;
  return replacement.commit();
}

TEST(FileReplacement, PutsNewContentInPlaceAndLeavesNothingBehind) {
  GameFolder game;
  game.write("a.dat", "old");
  ASSERT_FALSE(replace(path_of(game, "a.dat"), "new content"));
  EXPECT_EQ(game.read("a.dat"), "new content");
  EXPECT_EQ(game.data_entries(), 1u);
}

// More pieces than one gathered write of the system takes, empty ones among them.
TEST(FileReplacement, WritesManyPiecesInOrder) {
  GameFolder game;
  game.write("a.dat", "old");
  std::vector<std::string> texts;
  // Every seventh piece is empty, from i = 0 on, so the file must begin "1,2,3,4,5,6,8,". The
  // commas keep the numbers apart, so a lost or swapped piece changes the result.
  for (int i = 0; i < 3000; ++i) texts.push_back(i % 7 == 0 ? "" : std::to_string(i) + ",");
  // These views point into texts, which must stay unchanged until the write is done.
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  FileReplacement replacement(path_of(game, "a.dat"));
  ASSERT_FALSE(replacement.open());
  ASSERT_FALSE(replacement.write(pieces));
  ASSERT_FALSE(replacement.commit());
  std::string expected;
  for (const std::string& text : texts) expected += text;
  EXPECT_EQ(game.read("a.dat"), expected);
}

TEST(FileReplacement, RefusesAReadOnlyFile) {
  GameFolder game;
  game.write("a.dat", "old");
  // Taking away the write bits sets the read-only attribute on Windows. On Linux a rename needs
  // rights to the folder, not to the file, so only a check made beforehand can refuse here.
  std::filesystem::permissions(game.file("a.dat"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const FileStatus error = replace(path_of(game, "a.dat"), "new");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::read_only);
  // Each system's own words: Windows has the attribute, Linux the file's write bits.
  const std::string prompt = failure_prompt(game.game_path() + "\\data\\a.dat", *error);
#ifdef _WIN32
  EXPECT_NE(prompt.find("read-only attribute"), std::string::npos) << prompt;
#else
  EXPECT_EQ(prompt.find("read-only attribute"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("chmod u+w"), std::string::npos) << prompt;
#endif
  EXPECT_EQ(game.read("a.dat"), "old");
  EXPECT_EQ(game.data_entries(), 1u);
}

TEST(FileReplacement, FailureAtAnyStepLeavesTheOriginalAndNoTemporaryFile) {
  // These are the steps whose failure must end the rewrite. Others that can be injected, such as
  // access_rights, flush_unsupported and carry_access, are left out because the Windows code
  // carries on without what they deny.
  const WriteStep steps[] = {WriteStep::check, WriteStep::create, WriteStep::write,
                             WriteStep::flush, WriteStep::carry,  WriteStep::replace};
  for (const WriteStep failing : steps) {
    GameFolder game;
    // The length is given because the literal holds a zero byte: 8 letters, CR, LF, zero and 0xFF
    // make 12. Without it the string would end after 10.
    const std::string original("original\r\n\x00\xFF", 12);
    game.write("a.dat", original);
    const FileStatus error = replace(path_of(game, "a.dat"), "replacement",
                                     [&](WriteStep step) { return step == failing; });
    ASSERT_TRUE(error) << static_cast<int>(failing);
    EXPECT_EQ(game.read("a.dat"), original) << static_cast<int>(failing);
    EXPECT_EQ(game.data_entries(), 1u) << static_cast<int>(failing);
  }
}

TEST(FileReplacement, RemovesTheTemporaryFilesOfKilledRewritesOfAnExistingFile) {
  GameFolder game;
  game.write("a.dat", "old");
  game.write("a.dat~vq12ab34.tmp", "half a rewrite");
  game.write("a.dat~vq7.tmp", "another");
  game.write("b.dat~vq1.tmp", "of another file");
  // Both names that begin with a.dat count, whatever the length of the part after ~vq; the one of
  // b.dat does not.
  EXPECT_EQ(leftover_temporaries(path_of(game, "a.dat")).size(), 2u);
  ASSERT_FALSE(replace(path_of(game, "a.dat"), "new"));
  EXPECT_EQ(game.read("a.dat"), "new");
  EXPECT_TRUE(leftover_temporaries(path_of(game, "a.dat")).empty());
  // What remains is a.dat and the temporary file of b.dat.
  EXPECT_EQ(game.data_entries(), 2u) << "the other file's temporary file stays";
}

// With the target gone, a leftover may hold the only surviving content, so it must not be cleared
// away as it is when the target exists. The fault stays not_found, and the note names the leftover
// for the user.
TEST(RewriteFile, AMissingFileKeepsALeftoverTemporaryFileAndSaysSo) {
  GameFolder game;
  game.write("a.dat~vq0.tmp", "STALLION the only copy\r\n");
  const FileStatus error = rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::not_found);
  EXPECT_NE(error->note.find("a.dat~vq0.tmp"), std::string::npos) << error->note;
  EXPECT_NE(error->note.find("only copy"), std::string::npos);
  EXPECT_EQ(game.read("a.dat~vq0.tmp"), "STALLION the only copy\r\n");
}

TEST(RewriteFile, LeavesUtf16TextAsItIs) {
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    GameFolder game;
    // Again the length keeps the zero bytes: four characters of two bytes each make 8. The byte
    // "S" occurs in the text, so a search by single bytes could match and damage the file.
    const std::string text = mark + std::string("S\0T\0\r\0\n\0", 8);
    game.write("a.dat", text);
    const FileStatus error = rewrite_file(path_of(game, "a.dat"), "S", "NEW");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault, FileFault::utf16);
    EXPECT_NE(failure_prompt("a.dat", *error).find("is stored as UTF-16 text"), std::string::npos);
    EXPECT_EQ(game.read("a.dat"), text);
    EXPECT_EQ(game.data_entries(), 1u);
  }
}

TEST(RewriteFile, RunningOutOfMemoryAnywhereIsAnErrorAndLeavesNothingBehind) {
  // At each of these steps the temporary file already exists, so the exception has to pass through
  // its removal.
  for (const WriteStep step : {WriteStep::write, WriteStep::flush, WriteStep::replace}) {
    GameFolder game;
    game.write("a.dat", "STALLION old\r\n");
    const FileStatus error =
        rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW", [step](WriteStep at) -> bool {
          // Thrown from inside the rewrite, this stands in for a failed allocation. It must reach
          // the caller as a FileError, not as an exception.
          if (at == step) throw std::bad_alloc();
          return false;
        });
    ASSERT_TRUE(error);
    EXPECT_NE(error->reason.find("memory"), std::string::npos);
    EXPECT_EQ(game.read("a.dat"), "STALLION old\r\n");
    EXPECT_EQ(game.data_entries(), 1u);
  }
}

TEST(RewriteFile, AWriteProtectedDriveIsSaidToBeSo) {
#ifdef _WIN32
  const FileError error = system_error(19);  // ERROR_WRITE_PROTECT
#else
  const FileError error = system_error(30);  // EROFS
#endif
  EXPECT_EQ(error.fault, FileFault::write_protected);
  const std::string prompt = failure_prompt("E:\\data\\handling.cfg", error);
#ifdef _WIN32
  EXPECT_NE(prompt.find("The drive is write-protected"), std::string::npos) << prompt;
#else
  // Linux's read-only mounts are mostly a hibernated Windows' partitions.
  EXPECT_NE(prompt.find("The drive is mounted read-only"), std::string::npos) << prompt;
  EXPECT_NE(prompt.find("Fast Startup"), std::string::npos) << prompt;
#endif
  // The advice about a file's attribute would send the user to the wrong setting when the whole
  // drive refuses writes.
  EXPECT_EQ(prompt.find("read-only attribute"), std::string::npos) << prompt;
}

// Running as administrator helps only under Program Files; every other refusal gets the advice
// that fits where the file lies.
TEST(RewriteFile, EachKindOfRefusalGetsItsOwnAdvice) {
  const windows::Places windows{
      .program_files = {"C:\\Program Files", "C:\\Program Files (x86)\\"},
      .protected_folders = {"C:\\Users\\Ann\\Documents", "C:\\Users\\Ann\\Desktop"}};
  windows::Places mapped = windows;
  mapped.network_drive = true;
  windows::Places wine = windows;
  wine.unix_permissions = true;
  const struct {
    const char* path;
    const windows::Places& places;
    Refusal refusal;
    const char* advice;
  } rows[] = {
      {"C:\\Program Files\\Rockstar Games\\GTA San Andreas", windows, Refusal::program_files,
       "Run as administrator"},
      {"c:\\program files (x86)\\GTA San Andreas", windows, Refusal::program_files,
       "Run as administrator"},
      {"C:\\Program Files Mods\\GTA", windows, Refusal::plain, "Properties, Security"},
      {"C:\\Users\\Ann\\Documents\\GTA San Andreas", windows, Refusal::protected_folder,
       "Allow an app through Controlled folder access"},
      {"C:\\Users\\Ann\\Desktop\\GTA", windows, Refusal::protected_folder,
       "Windows Security may have blocked the change"},
      {"\\\\nas\\games\\GTA San Andreas", windows, Refusal::network_share,
       "The network share does not let this account write"},
      {"G:\\GTA San Andreas", mapped, Refusal::network_share, "does not even see your mapped"},
      {"D:\\Games\\GTA San Andreas", windows, Refusal::plain, "Properties, Security"},
      {"C:\\Program Files\\GTA San Andreas", wine, Refusal::unix_permissions, "mounted read-only"},
      {"Z:\\home\\ann\\.steam\\steam\\steamapps\\common\\GTA", wine, Refusal::unix_permissions,
       "owner and permissions"},
  };
  for (const auto& row : rows) {
    const std::string file = std::string(row.path) + "\\data\\handling.cfg";
    const Refusal refusal = windows::refusal_of(file, row.places);
    EXPECT_EQ(refusal, row.refusal) << row.path;
    const std::string prompt =
        failure_prompt(file, {FileFault::access_denied, "Access is denied.", {}, refusal});
    EXPECT_NE(prompt.find(row.advice), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("administrator") != std::string::npos &&
                  prompt.find("does not even see") == std::string::npos &&
                  prompt.find("does not help") == std::string::npos,
              row.refusal == Refusal::program_files)
        << prompt;
    EXPECT_TRUE(prompt.ends_with("The file was not changed.")) << prompt;
  }
}

TEST(RewriteFile, ALinkStaysALinkToTheRewrittenFile) {
  GameFolder game;
  game.write("real.cfg", "STALLION old\r\nkeep\r\n");
  // With an error code the call does not throw where the account may not create links, and the
  // test is skipped instead.
  std::error_code no_links;
  std::filesystem::create_symlink(game.file("real.cfg"), game.file("handling.cfg"), no_links);
  if (no_links) GTEST_SKIP() << "this system makes no links here: " << no_links.message();
  // Renaming the temporary file over the link's own name would turn the link into a plain file and
  // leave real.cfg old. The target therefore has to be resolved through the link first.
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW"));
  EXPECT_TRUE(std::filesystem::is_symlink(game.file("handling.cfg")));
  EXPECT_EQ(game.read("real.cfg"), "NEW\r\nkeep\r\n");
  EXPECT_EQ(game.data_entries(), 2u);
}

// A rewrite that is running holds its temporary file locked: another rewrite meanwhile does not
// take it for the litter of a killed one, and the first still puts its content in place.
TEST(FileReplacement, ARunningRewritesTemporaryIsNotTakenForLitter) {
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  FileReplacement first(path_of(game, "a.dat"));
  ASSERT_FALSE(first.open());
  ASSERT_EQ(leftover_temporaries(path_of(game, "a.dat")).size(), 1u);
  // The second rewrite runs from start to finish while the first is open, under a temporary name
  // of its own.
  ASSERT_FALSE(rewrite_file(path_of(game, "a.dat"), "STALLION", "STALLION second"));
  // The one left is the first rewrite's; the second's has already become a.dat.
  EXPECT_EQ(leftover_temporaries(path_of(game, "a.dat")).size(), 1u);
  ASSERT_FALSE(first.write("STALLION first\r\n"));
  ASSERT_FALSE(first.commit());
  // The last commit wins: the first replaces the whole file, and the second's line is gone.
  EXPECT_EQ(game.read("a.dat"), "STALLION first\r\n");
  EXPECT_EQ(game.data_entries(), 1u);
}

TEST(FileReplacement, MissingFolderFailsCleanly) {
  GameFolder game;
  // On Windows the examining step lets a missing file pass as one that does not exist yet, but a
  // missing folder is an error there.
  const FileStatus error = replace(full_path(game.game_path(), "\\nodata\\a.dat"), "x");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::not_found);
}

// A folder that this account may not create files in is told with its owner to ask, or, where
// the folder is the player's own, with what the player does alone.
TEST(RewriteFile, AClosedFolderNamesWhomToAskOnlyWhereItIsAnothers) {
  const struct {
    const char* who;
    const char* says;
    bool asks;
  } rows[] = {{"ann", "which belongs to ann", true}, {"", "though the folder is its own", false}};
  for (const auto& row : rows) {
    const FileError error{FileFault::access_denied, "Permission denied", "", Refusal::closed_folder,
                          row.who};
    const std::string prompt = failure_prompt("/games/SA/data/handling.cfg", error);
    EXPECT_NE(prompt.find(row.says), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("chmod u+w on it"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find(" ask") != std::string::npos, row.asks) << prompt;
    EXPECT_EQ(prompt.find("or ask ann") != std::string::npos, row.asks) << prompt;
  }
}

// Another program writes the file between the read and the replace, once and then on every
// turn (a sync client that keeps at it): its write is never undone.
TEST(RewriteFile, AnotherProgramsWriteMeanwhileIsReadAgainOnceThenRefused) {
  const struct {
    int writes;
    bool done;
    const char* ends;
  } rows[] = {{1, true, "STALLION mine\r\nadded by the other program\r\n"},
              {100, false, "STALLION edit 2\r\nadded by the other program\r\n"}};
  for (const auto& row : rows) {
    GameFolder game;
    game.write("a.dat", "STALLION old\r\n");
    int writes = 0;
    const auto other_program = [&](WriteStep step) {
      if (step == WriteStep::carry && writes < row.writes) {
        ++writes;
        game.write("a.dat", "STALLION edit " + std::to_string(writes) +
                                "\r\nadded by the other program\r\n");
      }
      return false;
    };
    Rewritten done;
    const FileStatus error =
        rewrite_file(path_of(game, "a.dat"), "STALLION", "STALLION mine", other_program, &done);
    EXPECT_EQ(!error, row.done) << row.writes;
    EXPECT_EQ(writes, std::min(row.writes, 2)) << "read again once, no more";
    EXPECT_EQ(game.read("a.dat"), row.ends);
    EXPECT_EQ(game.data_entries(), 1u);
    if (error) {
      EXPECT_EQ(error->fault, FileFault::changing);
      const std::string prompt = failure_prompt("a.dat", *error);
      EXPECT_NE(prompt.find("does not undo"), std::string::npos) << prompt;
      EXPECT_TRUE(prompt.ends_with("Velquist did not change the file.")) << prompt;
    }
  }
}

}  // namespace
}  // namespace vq
