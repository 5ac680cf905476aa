#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "patch/data_file.h"
#include "patch/module1.h"
#include "patch/rewrite_file.h"
#include "tests/game_folder.h"

namespace vq {
namespace {

using testing::GameFolder;

constexpr uid_t nobody = 65534;

std::string path_of(const GameFolder& game, std::string_view name) {
  return full_path(game.game_path(), "\\data\\" + std::string(name));
}

// The game's folders and files as a Windows copy of the game may name them; the program asks
// for them in the case the mod's table gives.
TEST(RewriteOnPosix, FindsTheDataFilesWhateverTheCaseOfTheirNames) {
  GameFolder game;
  std::filesystem::create_directories(game.data().parent_path() / "DATA");
  std::filesystem::remove_all(game.data());
  {
    std::ofstream(game.data().parent_path() / "DATA" / "Handling.CFG", std::ios::binary)
        << "STALLION old\r\n";
  }
  std::string contents;
  ASSERT_FALSE(read_whole_file(path_of(game, "handling.cfg"), contents));
  EXPECT_EQ(contents, "STALLION old\r\n");
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW"));
  std::ifstream in(game.data().parent_path() / "DATA" / "Handling.CFG", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "NEW\r\n");
  // Nothing new beside it: the file rewritten is the one that was there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game.data().parent_path() / "DATA"),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(std::filesystem::exists(game.data()));
}

TEST(RewriteOnPosix, AnExactNameWinsOverOnesThatDifferInCase) {
  GameFolder game;
  game.write("carcols.dat", "exact\r\n");
  { std::ofstream(game.data() / "CARCOLS.DAT", std::ios::binary) << "other\r\n"; }
  std::string contents;
  ASSERT_FALSE(read_whole_file(path_of(game, "carcols.dat"), contents));
  EXPECT_EQ(contents, "exact\r\n");
  // A name that no entry has, in any case, stays missing.
  EXPECT_TRUE(read_whole_file(path_of(game, "carmods.dat"), contents));
}

TEST(RewriteOnPosix, KeepsTheModeAndTheOwnerWhereTheProcessMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a file away";
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  const std::string file = game.file("a.dat").string();
  ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_FALSE(rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody);
  EXPECT_EQ(st.st_gid, nobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(game.read("a.dat"), "NEW\r\n");
}

// Another user's 0644 file in a folder this process may write: the system would let the process
// replace the file, but not write it; the rewrite follows the file's own rights.
TEST(RewriteOnPosix, RefusesAFileTheProcessMayNotWriteInAFolderItMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user to own the file";
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  const std::string file = game.file("a.dat").string();
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  std::filesystem::permissions(game.data().parent_path().parent_path(), std::filesystem::perms::all,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(game.data().parent_path(), std::filesystem::perms::all,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(game.data(), std::filesystem::perms::all,
                               std::filesystem::perm_options::add);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    const FileStatus error = rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW");
    ::_exit(error && error->fault == FileFault::access_denied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the rewrite did not say access denied";
  EXPECT_EQ(game.read("a.dat"), "STALLION old\r\n");
  EXPECT_EQ(game.data_entries(), 1u);
}

}  // namespace
}  // namespace vq
