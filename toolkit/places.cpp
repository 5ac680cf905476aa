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
  };
  for (const auto& library : libraries) {
    std::string common(home);
    for (const char* part : {library.below_home, "steamapps", "common"}) {
      common = folders::child(common, part);
    }
    // ~/.steam/steam is usually a link to ~/.local/share/Steam: the same folder is one place.
    const std::optional<std::string> real = resolve(common);
    if (!real) continue;
    const bool listed =
        std::any_of(out.begin(), out.end(), [&](const Place& p) { return p.root == *real; });
    if (!listed) out.push_back({*real, library.label});
  }
  for (const std::string& medium : media) {
    out.push_back({medium, folders::label(medium) + " (removable)"});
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
