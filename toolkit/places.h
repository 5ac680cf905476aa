#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The drive list of a Linux system, apart from the system: where games are kept there, not drive
// letters.
namespace tk::places {

struct Place {
  std::string root;   // a folder's full path
  std::string label;  // what the list shows
};

// A folder's own path, its links resolved; nothing where the path is no folder.
using Resolve = std::function<std::optional<std::string>(const std::string& path)>;

// The names of a folder's subfolders, sorted; none where it cannot be read.
using Subfolders = std::function<std::vector<std::string>(const std::string& path)>;

// The places offered, in order: the home folder; each Steam library's game folder that exists
// (Steam's own link ~/.steam/steam, its usual home ~/.local/share/Steam, the Flatpak's, the
// Snap's), once each, by where it really is, two that read alike told apart; the drive C: of
// each Wine prefix where players keep them (~/.wine, Lutris' ~/Games/<name>, Bottles' bottles,
// native and Flatpak), for a copy of the game bought outside Steam; each mounted removable medium
// (media: the folders under /run/media/<user> and /media/<user>, where a Steam Deck's SD card
// is), and the Steam library on it where there is one; each other drive (drives, as
// drives_in gives them), and the Steam library on it; the file system's root.
using LabelOf = std::function<std::optional<std::string>(const std::string& uuid)>;
std::vector<Place> on_linux(std::string_view home, const std::vector<std::string>& media,
                            const Resolve& resolve, const LabelOf& labels = {},
                            const Subfolders& subfolders = {},
                            const std::vector<std::string>& drives = {});

// The folders where the mount table (/proc/self/mounts) has a drive of a local file system
// mounted outside the system's own folders (/boot, /home, /usr, /var, /run ...): a second disk
// under /mnt or /srv, where players keep a Steam library. Removable media, which
// /run/media/<user> and /media/<user> hold, are not among them; network file systems, which
// may hang a look at them, are not either. Once each, sorted.
std::vector<std::string> drives_in(std::string_view mount_table, std::string_view user);

// The places of the system this runs on, as on_linux gives them from its account, its media and
// its folders; for Linux only.
std::vector<Place> on_this_system();

// What a medium is called: its mount folder's name, or, where the system named that folder by
// the file system's UUID (a card with no label of its own has none to show), the label that
// labels gives for that UUID; labels answers nothing where there is none.
std::string medium_name(std::string_view mount_folder, const LabelOf& labels);

// A name of /dev/disk/by-label as the label it stands for: udev writes a space and the like as
// \xHH.
std::string unescaped(std::string_view device_name);

}  // namespace tk::places
