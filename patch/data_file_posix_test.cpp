#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dialogue/module1.h"
#include "dialogue/wording.h"
#include "patch/data_file.h"
#include "patch/posix_access.h"
#include "patch/rewrite_file.h"
#include "tests/game_folder.h"

namespace vq {
namespace {

using testing::GameFolder;

constexpr uid_t nobody = 65534;

std::string path_of(const GameFolder& game, std::string_view name) {
  return full_path(game.game_path(), "\\data\\" + std::string(name));
}

// A file or folder marked with an inode flag (immutable, append-only) for as long as this lives;
// on() says whether the file system took the mark.
class Marked {
 public:
  Marked(const std::string& path, int mark) : fd_(::open(path.c_str(), O_RDONLY)), mark_(mark) {
    on_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0 &&
          (flags_ |= mark_, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_) == 0);
  }
  ~Marked() {
    if (on_) {
      flags_ &= ~mark_;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  Marked(const Marked&) = delete;
  Marked& operator=(const Marked&) = delete;
  bool on() const { return on_; }

 private:
  int fd_;
  int mark_;
  int flags_ = 0;
  bool on_ = false;
};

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

constexpr uid_t player = 60001;
constexpr gid_t games = 60010;

// Runs check in a child process as the player, a member of the group games alone, and passes on
// its exit code: 0 for all well, else what went wrong; unreachable where the player cannot reach
// the temporary folder at all (a system whose root only its administrator may enter).
constexpr int unreachable = 77;
int as_player(const std::function<int()>& check) {
  const std::string temp = std::filesystem::temp_directory_path().string();
  const pid_t child = ::fork();
  if (child < 0) return 100;
  if (child == 0) {
    if (::setgroups(1, &games) != 0 || ::setgid(player) != 0 || ::setuid(player) != 0) ::_exit(101);
    if (::access(temp.c_str(), X_OK) != 0) ::_exit(unreachable);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 102;
  return WEXITSTATUS(status);
}

// A game folder every account may walk and write in, as a shared one is.
void open_to_all(const GameFolder& game) {
  for (auto folder = game.data(); folder != std::filesystem::temp_directory_path();
       folder = folder.parent_path()) {
    std::filesystem::permissions(folder, std::filesystem::perms::all,
                                 std::filesystem::perm_options::add);
  }
}

struct Stat {
  explicit Stat(const std::filesystem::path& path) { ok = ::stat(path.c_str(), &st) == 0; }
  bool ok;
  struct stat st {};
};

// Each refusal is told by whose permissions stand in the way, with the account it names.
TEST(RewriteOnPosix, TellsWhosePermissionsStandInTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs accounts to own the files and folders";
  struct Row {
    const char* what;
    uid_t file_owner;
    unsigned file_mode;
    unsigned data_mode;  // the data folder, owned by root
    Refusal refusal;
    const char* who;
    const char* advice;
  };
  const Row rows[] = {
      {"another account's 0644 file", nobody, 0644, 0777, Refusal::another_owner, "nobody",
       "belongs to nobody"},
      {"the player's file in a folder of root's", player, 0644, 0755, Refusal::closed_folder,
       "root", "may not create files in the file's folder"},
      {"another account's 0666 file in a sticky folder", nobody, 0666, 01777,
       Refusal::sticky_folder, "nobody", "sticky bit"},
      {"the player's own 0200 file", player, 0200, 0777, Refusal::unreadable, "", "chmod u+r"},
      {"another account's 0602 file", nobody, 0602, 0777, Refusal::unreadable, "nobody",
       "do not let this account read it"},
  };
  for (const Row& row : rows) {
    GameFolder game;
    game.write("a.dat", "STALLION old\r\n");
    open_to_all(game);
    const std::string file = game.file("a.dat").string();
    ASSERT_EQ(::chown(file.c_str(), row.file_owner, row.file_owner), 0);
    ASSERT_EQ(::chmod(file.c_str(), row.file_mode), 0);
    ASSERT_EQ(::chmod(game.data().c_str(), row.data_mode), 0);
    const int verdict = as_player([&] {
      const FileStatus error = rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW");
      if (!error) return 1;
      if (error->fault != FileFault::access_denied) return 2;
      if (error->refusal != row.refusal) return 3;
      if (error->who != row.who) return 4;
      if (failure_prompt(file, *error).find(row.advice) == std::string::npos) return 5;
      return 0;
    });
    if (verdict == unreachable) GTEST_SKIP() << "another account cannot reach " << game.game_path();
    EXPECT_EQ(verdict, 0) << row.what;
    EXPECT_EQ(game.read("a.dat"), "STALLION old\r\n") << row.what;
    EXPECT_EQ(game.data_entries(), 1u) << row.what;
  }
}

TEST(RewriteOnPosix, AnImmutableFileIsSaidToBeSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may mark a file immutable";
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  const std::string file = game.file("a.dat").string();
  FileStatus error;
  {
    const Marked mark(file, FS_IMMUTABLE_FL);
    if (!mark.on()) GTEST_SKIP() << "this file system keeps no immutable mark";
    error = rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW");
  }
  ASSERT_TRUE(error);
  EXPECT_EQ(error->refusal, Refusal::immutable);
  EXPECT_NE(failure_prompt(file, *error).find("chattr -i"), std::string::npos);
  EXPECT_EQ(game.read("a.dat"), "STALLION old\r\n");
}

// A data folder marked append-only (a file can be made there, but neither renamed nor removed)
// or immutable is found before any file is made: none is left, and the advice is the folder's.
TEST(RewriteOnPosix, AMarkedFolderIsFoundBeforeAnyFileIsMade) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may mark a folder";
  for (const int mark : {FS_APPEND_FL, FS_IMMUTABLE_FL}) {
    GameFolder game;
    game.write("a.dat", "STALLION old\r\n");
    FileStatus error;
    std::size_t entries = 0;
    {
      const Marked marked(game.data().string(), mark);
      if (!marked.on()) GTEST_SKIP() << "this file system keeps no such mark";
      error = rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW");
      entries = game.data_entries();
    }
    ASSERT_TRUE(error) << mark;
    EXPECT_EQ(error->refusal, Refusal::marked_folder) << mark;
    const std::string prompt = failure_prompt(game.file("a.dat").string(), *error);
    EXPECT_NE(prompt.find("chattr -a -i on the folder"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("chmod"), std::string::npos) << prompt;
    EXPECT_EQ(entries, 1u) << "a file was made in the marked folder";
    EXPECT_EQ(game.read("a.dat"), "STALLION old\r\n");
  }
}

// A member of the file's group rewrites a file of another account's: the group stays, and so
// does every bit of the mode; the owner cannot, and a caution says so and how to give it back.
TEST(RewriteOnPosix, AMemberKeepsTheGroupAndSaysWhoNoLongerOwnsTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second account to own the file";
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  open_to_all(game);
  const std::string file = game.file("a.dat").string();
  ASSERT_EQ(::chown(file.c_str(), nobody, games), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  const int verdict = as_player([&] {
    Rewritten done;
    if (rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW", {}, &done)) return 1;
    if (done.cautions.size() != 1) return 2;
    const std::string& caution = done.cautions[0];
    if (caution.find("instead of nobody") == std::string::npos) return 3;
    if (caution.find("sudo chown nobody '" + file + "'") == std::string::npos) return 4;
    return 0;
  });
  if (verdict == unreachable) GTEST_SKIP() << "another account cannot reach " << game.game_path();
  EXPECT_EQ(verdict, 0);
  const Stat after(game.file("a.dat"));
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(after.st.st_gid, games);
  EXPECT_EQ(after.st.st_uid, player);
  EXPECT_EQ(after.st.st_mode & 07777, 0664u);
  EXPECT_EQ(game.read("a.dat"), "NEW\r\n");
}

// The file's access list and its extended attributes go with it, so that nobody gains or loses
// a right: a named user keeps write, and the owning group does not gain the mask's.
TEST(RewriteOnPosix, CarriesTheAccessListAndTheExtendedAttributes) {
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  const std::string file = game.file("a.dat").string();
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  const std::vector<posix::AclEntry> acl = {{posix::acl_user_obj, 6, 0xFFFFFFFF},
                                            {posix::acl_user, 6, nobody},
                                            {posix::acl_group_obj, 4, 0xFFFFFFFF},
                                            {posix::acl_mask, 6, 0xFFFFFFFF},
                                            {posix::acl_other, 4, 0xFFFFFFFF}};
  const std::string bytes = posix::acl_bytes(acl);
  if (::setxattr(file.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) != 0 ||
      ::setxattr(file.c_str(), "user.origin", "mod manager", 11, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists or user attributes here";
  }
  Rewritten done;
  ASSERT_FALSE(rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW", {}, &done));
  EXPECT_TRUE(done.cautions.empty());
  char got[256];
  const ssize_t n = ::getxattr(file.c_str(), "system.posix_acl_access", got, sizeof got);
  ASSERT_GT(n, 0);
  EXPECT_EQ(posix::parse_acl(std::string_view(got, static_cast<std::size_t>(n))), acl);
  const ssize_t m = ::getxattr(file.c_str(), "user.origin", got, sizeof got);
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(m, 0))), "mod manager");
  const Stat after(game.file("a.dat"));
  EXPECT_EQ(after.st.st_mode & 07777, 0664u) << "the group bits are the list's mask";
  EXPECT_EQ(game.read("a.dat"), "NEW\r\n");
}

// What the player's process may not set again (a security attribute; a list the file system
// refuses) is named in a caution with the command that sets it; what a privileged process may,
// the trusted and security attributes too, is carried.
TEST(RewriteOnPosix, NamesEveryAttributeAndListItCouldNotCarryWithItsCommand) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may set security attributes";
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  open_to_all(game);
  const std::string file = game.file("a.dat").string();
  ASSERT_EQ(::chown(file.c_str(), player, player), 0);
  if (::setxattr(file.c_str(), "security.vqtest", "label", 5, 0) != 0 ||
      ::setxattr(file.c_str(), "trusted.vqtest", "kept", 4, 0) != 0 ||
      ::setxattr(file.c_str(), "user.origin", "mod manager", 11, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no such attributes here";
  }
  const std::string command =
      "sudo setfattr -n security.vqtest -v '\"label\"' '" + path_of(game, "a.dat") + "'";
  const int verdict = as_player([&] {
    Rewritten done;
    if (rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW", {}, &done)) return 1;
    if (done.cautions.size() != 1) return 2;
    if (!done.cautions[0].starts_with("its extended attribute security.vqtest could not")) return 3;
    if (!done.cautions[0].ends_with(command)) return 4;
    return 0;
  });
  if (verdict == unreachable) GTEST_SKIP() << "another account cannot reach " << game.game_path();
  EXPECT_EQ(verdict, 0);
  char got[64];
  EXPECT_EQ(::getxattr(file.c_str(), "user.origin", got, sizeof got), 11);
  EXPECT_LT(::getxattr(file.c_str(), "security.vqtest", got, sizeof got), 0);
  // As root, all three go with the file.
  ASSERT_EQ(::setxattr(file.c_str(), "security.vqtest", "label", 5, 0), 0);
  ASSERT_EQ(::setxattr(file.c_str(), "trusted.vqtest", "kept", 4, 0), 0);
  Rewritten done;
  ASSERT_FALSE(rewrite_file(path_of(game, "a.dat"), "NEW", "AGAIN", {}, &done));
  EXPECT_TRUE(done.cautions.empty());
  for (const char* name : {"security.vqtest", "trusted.vqtest", "user.origin"}) {
    EXPECT_GT(::getxattr(file.c_str(), name, got, sizeof got), 0) << name;
  }
  // A list the file system refuses leaves the command that puts it back.
  const std::string list = posix::acl_bytes({{posix::acl_user_obj, 6, 0xFFFFFFFF},
                                             {posix::acl_user, 6, nobody},
                                             {posix::acl_group_obj, 4, 0xFFFFFFFF},
                                             {posix::acl_mask, 6, 0xFFFFFFFF},
                                             {posix::acl_other, 4, 0xFFFFFFFF}});
  ASSERT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
  Rewritten refused;
  ASSERT_FALSE(rewrite_file(
      path_of(game, "a.dat"), "AGAIN", "NEW",
      [](WriteStep step) { return step == WriteStep::carry_access; }, &refused));
  ASSERT_EQ(refused.cautions.size(), 1u);
  EXPECT_TRUE(refused.cautions[0].ends_with("To set it again: setfacl -m u:nobody:rw-,m::rw- '" +
                                            path_of(game, "a.dat") + "'"))
      << refused.cautions[0];
}

// A list the folder's default would give a new file is not the old file's.
TEST(RewriteOnPosix, AFileWithoutAListGetsNoneFromItsFolder) {
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  ASSERT_EQ(::chmod(game.file("a.dat").c_str(), 0640), 0);
  const std::string defaults = posix::acl_bytes({{posix::acl_user_obj, 7, 0xFFFFFFFF},
                                                 {posix::acl_user, 7, nobody},
                                                 {posix::acl_group_obj, 7, 0xFFFFFFFF},
                                                 {posix::acl_mask, 7, 0xFFFFFFFF},
                                                 {posix::acl_other, 7, 0xFFFFFFFF}});
  if (::setxattr(game.data().c_str(), "system.posix_acl_default", defaults.data(), defaults.size(),
                 0) != 0) {
    GTEST_SKIP() << "this file system keeps no access lists here";
  }
  ASSERT_FALSE(rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW"));
  EXPECT_LT(::getxattr(game.file("a.dat").c_str(), "system.posix_acl_access", nullptr, 0), 0);
  EXPECT_EQ(Stat(game.file("a.dat")).st.st_mode & 07777, 0640u);
}

// A second name of the file keeps the old bytes, as after any replacement by rename, and the
// rewrite says so rather than pretending both names changed.
TEST(RewriteOnPosix, SaysThatAHardLinksOtherNameKeepsTheOldContent) {
  GameFolder game;
  game.write("handling.cfg", "STALLION old\r\n");
  std::error_code no_links;
  std::filesystem::create_hard_link(game.file("handling.cfg"), game.file("elsewhere.cfg"),
                                    no_links);
  if (no_links) GTEST_SKIP() << "no hard links here: " << no_links.message();
  Rewritten done;
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW", {}, &done));
  ASSERT_EQ(done.cautions.size(), 1u);
  EXPECT_NE(done.cautions[0].find("1 other name"), std::string::npos) << done.cautions[0];
  EXPECT_NE(done.cautions[0].find("ln -f"), std::string::npos) << done.cautions[0];
  EXPECT_EQ(game.read("handling.cfg"), "NEW\r\n");
  EXPECT_EQ(game.read("elsewhere.cfg"), "STALLION old\r\n");
  Rewritten again;
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEWER", {}, &again));
  EXPECT_TRUE(again.cautions.empty()) << "one name now";
}

// A file with no line to replace is not written at all: the very file stays, with its other
// name, its line ends and its time, and nothing is said to be lost.
TEST(RewriteOnPosix, AFileWithNoLineToReplaceStaysTheVeryFile) {
  GameFolder game;
  game.write("handling.cfg", "LANDSTAL 1\nno end");
  std::error_code no_links;
  std::filesystem::create_hard_link(game.file("handling.cfg"), game.file("elsewhere.cfg"),
                                    no_links);
  if (no_links) GTEST_SKIP() << "no hard links here: " << no_links.message();
  struct stat before {};
  ASSERT_EQ(::stat(game.file("handling.cfg").c_str(), &before), 0);
  Rewritten done;
  done.replaced = 7;
  ASSERT_FALSE(rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW", {}, &done));
  EXPECT_EQ(done.replaced, 0u);
  EXPECT_TRUE(done.cautions.empty());
  struct stat after {};
  ASSERT_EQ(::stat(game.file("handling.cfg").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(game.read("handling.cfg"), "LANDSTAL 1\nno end");
}

// Another rewrite's sweep in the moment between the temporary file's making and its lock takes
// it for litter and removes it: this rewrite then makes another and still puts its content in
// place, and both say so truly.
TEST(RewriteOnPosix, ASweepBeforeTheLockCostsTheRewriteNothing) {
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  const std::string path = path_of(game, "a.dat");
  bool swept = false;
  FileReplacement first(path, [&](WriteStep step) {
    if (step == WriteStep::lock && !swept) {
      swept = true;
      EXPECT_FALSE(rewrite_file(path, "STALLION", "STALLION second"));
    }
    return false;
  });
  ASSERT_FALSE(first.open());
  ASSERT_TRUE(swept);
  ASSERT_FALSE(first.write("STALLION first\r\n"));
  ASSERT_FALSE(first.commit());
  EXPECT_EQ(game.read("a.dat"), "STALLION first\r\n");
  EXPECT_EQ(game.data_entries(), 1u);
}

// The temporary file is put in place by name: a program that may write the folder can rename a
// file of its own onto that name first. The press then says what is in the data file's place.
TEST(RewriteOnPosix, AFileSwappedInUnderTheTemporaryNameIsNotCalledDone) {
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  game.write("intruder", "not Velquist's\n");
  const std::string path = path_of(game, "a.dat");
  const auto swap = [&](WriteStep step) {
    if (step == WriteStep::replace) {
      const std::vector<std::string> temporaries = leftover_temporaries(path);
      EXPECT_EQ(temporaries.size(), 1u);
      for (const std::string& temporary : temporaries) {
        EXPECT_EQ(::rename(game.file("intruder").c_str(), temporary.c_str()), 0);
      }
    }
    return false;
  };
  const FileStatus error = rewrite_file(path, "STALLION", "STALLION new", swap);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::swapped);
  EXPECT_EQ(game.read("a.dat"), "not Velquist's\n");
  const std::string prompt = failure_prompt(path, *error);
  EXPECT_TRUE(prompt.ends_with("The data file is not the one Velquist wrote.")) << prompt;
  EXPECT_EQ(game.data_entries(), 1u);
}

// Another program writes the old file in the very moment between the last look at it and the
// replace, as a game appending in place would: its write is not lost, since the rewrite is made
// again from what the old file holds then.
TEST(RewriteOnPosix, AWriteInTheMomentOfTheReplaceIsNotLost) {
  const struct {
    const char* what;
    bool replaces;  // saves by a file of its own renamed over the old one, as editors do
  } rows[] = {{"a game appending in place", false}, {"a sync client saving a new file", true}};
  for (const auto& row : rows) {
    GameFolder game;
    game.write("a.dat", "STALLION old\r\n");
    const std::string path = path_of(game, "a.dat");
    int writes = 0;
    const auto other_program = [&](WriteStep step) {
      if (step != WriteStep::replace || writes++ > 0) return false;
      if (row.replaces) {
        game.write("saved", "STALLION old\r\nSTALLION appended\r\nlast\r\n");
        EXPECT_EQ(::rename(game.file("saved").c_str(), game.file("a.dat").c_str()), 0);
      } else {
        std::ofstream(game.file("a.dat"), std::ios::binary | std::ios::app)
            << "STALLION appended\r\nlast\r\n";
      }
      return false;
    };
    Rewritten done;
    ASSERT_FALSE(rewrite_file(path, "STALLION", "STALLION mine", other_program, &done)) << row.what;
    EXPECT_EQ(game.read("a.dat"), "STALLION mine\r\nSTALLION mine\r\nlast\r\n") << row.what;
    EXPECT_EQ(done.replaced, 2u) << row.what;
    EXPECT_EQ(game.data_entries(), 1u) << row.what;
  }
}

// A file another program renamed into the data file's place in that moment stays there even
// where the player may not read it (another account's, 0600): the rewrite does not drop it for
// its own with "Done!", and says why it cannot go on.
TEST(RewriteOnPosix, AFileRenamedInThatThePlayerCannotReadIsNotDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another account to own the file";
  GameFolder game;
  game.write("a.dat", "STALLION old\r\n");
  game.write("theirs", "STALLION saved by another account\r\n");
  open_to_all(game);
  const std::string file = game.file("a.dat").string();
  const std::string theirs = game.file("theirs").string();
  ASSERT_EQ(::chown(file.c_str(), player, player), 0);
  ASSERT_EQ(::chown(theirs.c_str(), nobody, nobody), 0);
  ASSERT_EQ(::chmod(theirs.c_str(), 0600), 0);
  const int verdict = as_player([&] {
    bool renamed = false;
    const auto other_program = [&](WriteStep step) {
      if (step == WriteStep::replace && !renamed) {
        renamed = ::rename(theirs.c_str(), file.c_str()) == 0;
      }
      return false;
    };
    const FileStatus error = rewrite_file(path_of(game, "a.dat"), "STALLION", "NEW", other_program);
    if (!renamed) return 1;
    if (!error) return 2;
    return 0;
  });
  if (verdict == unreachable) GTEST_SKIP() << "another account cannot reach " << game.game_path();
  EXPECT_EQ(verdict, 0);
  EXPECT_EQ(game.read("a.dat"), "STALLION saved by another account\r\n");
  EXPECT_EQ(Stat(game.file("a.dat")).st.st_uid, nobody);
  EXPECT_EQ(game.data_entries(), 1u);
}

// A link at the data file or at the data folder is followed where this account or the folder's
// owner made it, or where it leads inside the game; one that another account put in a folder it
// may write, to a file elsewhere, is refused and names itself.
TEST(RewriteOnPosix, FollowsOnlyLinksItsOwnerOrTheFoldersOwnerMadeOrThatStayInTheGame) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another account to own a link";
  const struct Row {
    const char* what;
    bool data_link;     // the link is the data folder, not the file
    uid_t link_owner;   // the link's
    uid_t data_owner;   // the data folder's, or the game folder's for a data link
    bool leads_inside;  // to a file in the game folder
    bool followed;
  } rows[] = {
      {"another's link to a file of mine", false, nobody, 0, false, false},
      {"another's link to a file of the game", false, nobody, 0, true, true},
      {"my own link (a mod manager's)", false, 0, 0, false, true},
      {"the folder owner's link", false, nobody, nobody, false, true},
      {"another's link in place of the data folder", true, nobody, 0, false, false},
  };
  for (const Row& row : rows) {
    GameFolder game;
    GameFolder elsewhere("home");
    const std::string line = "STALLION mine\n";
    const auto aim =
        row.leads_inside ? game.data().parent_path() / "real.cfg" : elsewhere.file("handling.cfg");
    { std::ofstream(aim, std::ios::binary) << line; }
    std::filesystem::path link = game.file("handling.cfg");
    std::filesystem::path target = aim;
    if (row.data_link) {
      std::filesystem::remove_all(game.data());
      link = game.data();
      target = elsewhere.data();
    }
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), row.link_owner, row.link_owner), 0);
    ASSERT_EQ(::chown(link.parent_path().c_str(), row.data_owner, row.data_owner), 0);
    const FileStatus error = rewrite_file(path_of(game, "handling.cfg"), "STALLION", "NEW");
    std::ifstream in(aim, std::ios::binary);
    const std::string now(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(!error, row.followed) << row.what;
    EXPECT_EQ(now, row.followed ? "NEW\r\n" : line) << row.what;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << row.what;
    if (error) {
      EXPECT_EQ(error->refusal, Refusal::planted_link) << row.what;
      EXPECT_NE(error->reason.find(link.string() + " is a link to " + aim.parent_path().string()),
                std::string::npos)
          << error->reason;
      EXPECT_NE(error->reason.find("made by nobody"), std::string::npos) << error->reason;
      EXPECT_NE(failure_prompt("x", *error).find("ln -sf"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vq
