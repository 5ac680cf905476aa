/*
 * Gives a test its own folder tree below the system's temporary directory and takes the tree away
 * when the object goes. The constructor makes the data folder that the other calls work in. Names
 * come in as UTF-8, and each read, write or count goes through that one data folder.
 */
#include "tests/game_folder.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace vq::testing {

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::filesystem::path from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

GameFolder::GameFolder(std::string_view leaf) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  // The random number keeps processes that run at once apart, the counter the objects within one
  // process.
  base_ = std::filesystem::temp_directory_path() /
          ("vq-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  root_ = base_ / from_utf8(leaf);
  std::filesystem::create_directories(root_ / "data");
}

GameFolder::~GameFolder() {
  std::error_code ignored;
  // A test may have left entries read-only, which on some platforms stops removal, so owner rights
  // are added before remove_all runs.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(base_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(base_, ignored);
}

std::string GameFolder::game_path() const { return utf8(root_); }

std::filesystem::path GameFolder::file(std::string_view name) const {
  return data() / from_utf8(name);
}

void GameFolder::write(std::string_view name, std::string_view bytes) const {
  // Binary mode keeps CR LF as given, so tests can compare exact bytes.
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string GameFolder::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t GameFolder::data_entries() const {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data())) ++n;
  return n;
}

}  // namespace vq::testing
