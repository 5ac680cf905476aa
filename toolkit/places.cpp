#include "toolkit/places.h"

#include <algorithm>

#include "toolkit/folders.h"

namespace tk::places {

namespace {

// A file system's UUID as udisks names a mount folder after it: hex digits in dash-parted runs,
// as ext4's 8-4-4-4-12 or FAT's XXXX-XXXX.
bool uuid_like(std::string_view name) {
  if (name.size() < 9 || name.find('-') == std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

}  // namespace

std::string medium_name(std::string_view mount_folder, const LabelOf& labels) {
  const std::string name = folders::label(mount_folder);
  if (!labels || !uuid_like(name)) return name;
  const std::optional<std::string> label = labels(name);
  return label && !label->empty() ? *label : name;
}

std::string unescaped(std::string_view name) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.substr(i, 2) == "\\x" && i + 3 < name.size() && hex(name[i + 2]) >= 0 &&
        hex(name[i + 3]) >= 0) {
      out += static_cast<char>(hex(name[i + 2]) * 16 + hex(name[i + 3]));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::vector<Place> on_linux(std::string_view home, const std::vector<std::string>& media,
                            const Resolve& resolve, const LabelOf& labels,
                            const Subfolders& subfolders) {
  std::vector<Place> out{{std::string(home), "Home"}};
  const struct {
    const char* below_home;
    const char* label;
  } libraries[] = {
      {".steam/steam", "Steam games"},
      {".local/share/Steam", "Steam games"},
      {".var/app/com.valvesoftware.Steam/.local/share/Steam", "Steam games (Flatpak)"},
      {"snap/steam/common/.local/share/Steam", "Steam games (Snap)"},
  };
  // A folder once, by where it really is (~/.steam/steam is usually a link to
  // ~/.local/share/Steam); two that read alike are told apart by where they are.
  const auto add = [&](const std::string& path, std::string label, std::string_view where) {
    const std::optional<std::string> real = resolve(path);
    if (!real) return;
    if (std::any_of(out.begin(), out.end(), [&](const Place& p) { return p.root == *real; })) {
      return;
    }
    if (std::any_of(out.begin(), out.end(), [&](const Place& p) { return p.label == label; })) {
      label += " (" + std::string(where) + ")";
    }
    out.push_back({*real, std::move(label)});
  };
  for (const auto& library : libraries) {
    std::string common(home);
    for (const char* part : {library.below_home, "steamapps", "common"}) {
      common = folders::child(common, part);
    }
    add(common, library.label, "~/" + std::string(library.below_home));
  }
  // A prefix's drive C:, where a Windows installer puts the game (Program Files, or a folder
  // of its own); only prefixes that have one are offered.
  const std::string home_s(home);
  add(folders::child(folders::child(home_s, ".wine"), "drive_c"), "Wine (~/.wine)", "~/.wine");
  const struct {
    const char* below_home;
    const char* label;
  } prefix_folders[] = {
      {"Games", "Lutris"},
      {".local/share/bottles/bottles", "Bottles"},
      {".var/app/com.usebottles.bottles/data/bottles/bottles", "Bottles (Flatpak)"},
  };
  for (const auto& holder : prefix_folders) {
    if (!subfolders) break;
    const std::string folder = folders::child(home_s, holder.below_home);
    for (const std::string& name : subfolders(folder)) {
      add(folders::child(folders::child(folder, name), "drive_c"),
          std::string(holder.label) + ": " + name,
          "~/" + std::string(holder.below_home) + "/" + name);
    }
  }
  for (const std::string& medium : media) {
    const std::string name = medium_name(medium, labels);
    out.push_back({medium, name + " (removable)"});
    // The Steam library a card or a drive holds, a step nearer the game.
    for (const char* library : {"steamapps/common", "SteamLibrary/steamapps/common"}) {
      add(medium + "/" + library, "Steam games on " + name, medium);
    }
  }
  out.push_back({"/", "File system"});
  return out;
}

}  // namespace tk::places
