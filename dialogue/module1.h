#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "patch/rewrite_file.h"

namespace tk {
class Toolkit;
}

namespace vq {

// The file a data target's relative path ("\\data\\handling.cfg") names below folder, as the
// system reads it: on Windows the two joined as they stand; on Linux the relative path in
// slashes, and not a byte of the folder's name translated, backslashes included.
std::string full_path(std::string_view folder, std::string_view rel_path);

// The same for the user's eyes, in this system's separators: a folder that ends in a separator (a
// drive's root, "/") and a relative path that begins with one meet in a single separator; with no
// folder, the relative path as this system writes one ("data/handling.cfg" on Linux).
std::string shown_path(std::string_view folder, std::string_view rel_path);

// One of the four game data files the mod rewrites.
enum class Target { veh, han, cc, cm };

inline constexpr std::array<Target, 4> all_targets{Target::veh, Target::han, Target::cc,
                                                   Target::cm};

// The mod profile and the game folder for one run of the program, and the two operations that
// rewrite a data file from them.
class Module1 {
 public:
  // Shows the game folder dialog modally and gives back the folder chosen, or nothing; or ends
  // the program.
  using AskGameFolder = std::function<std::string()>;

  explicit Module1(tk::Toolkit& ui);

  void set_ask_game_folder(AskGameFolder ask) { ask_game_folder_ = std::move(ask); }
  // What rewrites a file: rewrite_file, unless a test puts a fault of the system's in its place.
  using Rewrite =
      std::function<FileStatus(const std::string& path, std::string_view key,
                               std::string_view new_line, Rewritten* done, Deadline until)>;
  void set_rewrite(Rewrite rewrite) { rewrite_ = std::move(rewrite); }

  void load_profile();

  void install(Target target);
  void reset(Target target);

  // Rewrites game_path + rel_path with every line that begins with key replaced by new_line.
  void replace_line(std::string rel_path, std::string key, std::string new_line);

  std::string mod_name;
  std::string model_name;
  std::string model_id;
  std::string veh_line;
  std::string han_line;
  std::string cc_line;
  std::string cm_line;
  std::string veh_reset;
  std::string han_reset;
  std::string cc_reset;
  std::string cm_reset;
  std::string game_path;  // UTF-8; empty until the folder dialog gives one

  // A data target's row of the table: its file, its key, and its Install and Reset lines.
  struct Row {
    std::string_view rel_path;
    std::string key;
    const std::string& install_line;
    const std::string& reset_line;
  };
  Row row(Target target) const;

 private:
  tk::Toolkit& ui_;
  AskGameFolder ask_game_folder_;
  Rewrite rewrite_;
};

}  // namespace vq
