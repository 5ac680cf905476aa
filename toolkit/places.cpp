#include "toolkit/places.h"

#include <algorithm>

#include "toolkit/folders.h"

namespace tk::places {

std::vector<Place> on_linux(std::string_view home, const std::vector<std::string>& media,
                            const Resolve& resolve) {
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
  for (const std::string& medium : media) {
    const std::string name = folders::label(medium);
    out.push_back({medium, name + " (removable)"});
    // The Steam library a card or a drive holds, a step nearer the game.
    for (const char* library : {"steamapps/common", "SteamLibrary/steamapps/common"}) {
      add(medium + "/" + library, "Steam games on " + name, medium);
    }
  }
  out.push_back({"/", "File system"});
  return out;
}

int initial(const std::vector<Place>& places, std::string_view program_folder) {
  int best = places.empty() ? -1 : 0;
  std::size_t best_length = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::string& root = places[i].root;
    const bool holds =
        program_folder == root || (program_folder.starts_with(root) &&
                                   (root.ends_with('/') || program_folder[root.size()] == '/'));
    if (holds && root.size() > best_length) {
      best = static_cast<int>(i);
      best_length = root.size();
    }
  }
  return best;
}

}  // namespace tk::places
