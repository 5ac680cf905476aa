#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vq::testing {

// A throw-away game folder with a data folder inside, removed when the test ends.
class GameFolder {
 public:
  explicit GameFolder(std::string_view leaf = "San Andreas");
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // The folder as the program holds it: UTF-8, in the platform's own form.
  std::string game_path() const;
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path file(std::string_view name) const;

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  // Every file in the data folder, to show that nothing was left behind.
  std::size_t data_entries() const;

 private:
  std::filesystem::path base_;
  std::filesystem::path root_;
};

std::string utf8(const std::filesystem::path& path);
std::filesystem::path from_utf8(std::string_view text);

}  // namespace vq::testing
