#include "patch/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game_folder.h"

namespace vq {
namespace {

using testing::GameFolder;

std::string path_of(const GameFolder& game, std::string_view name) {
  return game.game_path() + "\\data\\" + std::string(name);
}

TEST(ReadWholeFile, ReadsEveryByte) {
  GameFolder game;
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7));
  game.write("big.dat", bytes);
  std::string got;
  ASSERT_FALSE(read_whole_file(path_of(game, "big.dat"), got));
  EXPECT_EQ(got, bytes);
}

TEST(ReadWholeFile, MissingFileOrFolderIsNotFound) {
  GameFolder game;
  std::string got = "stale";
  const FileStatus file = read_whole_file(path_of(game, "none.dat"), got);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fault, FileFault::not_found);
  EXPECT_FALSE(file->reason.empty());
  EXPECT_TRUE(got.empty());
  const FileStatus folder = read_whole_file(game.game_path() + "\\nodata\\x.dat", got);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->fault, FileFault::not_found);
}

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

TEST(FileReplacement, RefusesAReadOnlyFile) {
  GameFolder game;
  game.write("a.dat", "old");
  std::filesystem::permissions(game.file("a.dat"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const FileStatus error = replace(path_of(game, "a.dat"), "new");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::read_only);
  EXPECT_EQ(game.read("a.dat"), "old");
  EXPECT_EQ(game.data_entries(), 1u);
}

TEST(FileReplacement, FailureAtAnyStepLeavesTheOriginalAndNoTemporaryFile) {
  const WriteStep steps[] = {WriteStep::check, WriteStep::create, WriteStep::write,
                             WriteStep::flush, WriteStep::close,  WriteStep::replace};
  for (const WriteStep failing : steps) {
    GameFolder game;
    const std::string original("original\r\n\x00\xFF", 12);
    game.write("a.dat", original);
    const FileStatus error = replace(path_of(game, "a.dat"), "replacement",
                                     [&](WriteStep step) { return step == failing; });
    ASSERT_TRUE(error) << static_cast<int>(failing);
    EXPECT_EQ(game.read("a.dat"), original) << static_cast<int>(failing);
    EXPECT_EQ(game.data_entries(), 1u) << static_cast<int>(failing);
  }
}

TEST(FileReplacement, MissingFolderFailsCleanly) {
  GameFolder game;
  const FileStatus error = replace(game.game_path() + "\\nodata\\a.dat", "x");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->fault, FileFault::not_found);
}

}  // namespace
}  // namespace vq
