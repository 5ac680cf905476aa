/*
 * Works out which folders a Linux user is offered as places, and what each is called. What it
 * learns of the system comes in through its arguments: callbacks resolve paths, name media and
 * list subfolders, and the mount table is plain text, so fixed values can stand for a real
 * machine. on_linux appends to one vector whose order is the order shown; a candidate that goes
 * through its add lambda is compared with what the vector already holds, so an earlier place wins
 * over a later one. drives_in turns the mount table into the drive folders that on_linux can be
 * given.
 */
#include "toolkit/places.h"

#include <algorithm>

#include "toolkit/folders.h"
#include "words/words.h"

namespace tk::places {

namespace {

// A file system's UUID as udisks names a mount folder after it: hex digits in dash-parted runs,
// as ext4's 8-4-4-4-12 or FAT's XXXX-XXXX.
bool uuid_like(std::string_view name) {
  // Nine characters is the shorter of the two forms, FAT's. A folder that a person named face-cafe
  // passes as well; medium_name then keeps that name unless labels has an answer for it.
  if (name.size() < 9 || name.find('-') == std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

}  // namespace

std::string medium_name(std::string_view mount_folder, const LabelOf& labels) {
  const std::string name = folders::label(mount_folder);
  // Calling an empty std::function throws, so labels is tested before it is used. It is asked only
  // about names shaped like a UUID.
  if (!labels || !uuid_like(name)) return name;
  const std::optional<std::string> label = labels(name);
  // An empty label would show as a blank entry, so it counts as no label.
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
    // An escape needs the backslash, the x and two hex digits; anything less is copied as it
    // stands. In \x20 the digits give 2 * 16 + 0 = 32, a space, and i moves on by 3 here and by 1
    // in the loop. A character of several UTF-8 bytes is put together again from one escape per
    // byte.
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
                            const Subfolders& subfolders, const std::vector<std::string>& drives) {
  // Home goes in as given, without a call of resolve, so it is offered even where resolve would
  // give nothing.
  std::vector<Place> out{{std::string(home), std::string(words::text_in("place", "Home"))}};
  const struct {
    const char* below_home;
    std::string_view label;
  } libraries[] = {
      {".steam/steam", words::mark("Steam games")},
      {".local/share/Steam", words::mark("Steam games")},
      {".var/app/com.valvesoftware.Steam/.local/share/Steam", words::mark("Steam games (Flatpak)")},
      {"snap/steam/common/.local/share/Steam", words::mark("Steam games (Snap)")},
  };
  // A folder once, by where it really is (~/.steam/steam is usually a link to
  // ~/.local/share/Steam); two that read alike are told apart by where they are.
  const auto add = [&](const std::string& path, std::string label, std::string_view where) {
    // Candidates are passed in without a check that they exist: a path that resolves to no folder
    // ends here.
    const std::optional<std::string> real = resolve(path);
    if (!real) return;
    if (std::any_of(out.begin(), out.end(), [&](const Place& p) { return p.root == *real; })) {
      return;
    }
    // Where ~/.steam/steam and ~/.local/share/Steam are separate folders, the first reads "Steam
    // games" and the second "Steam games (~/.local/share/Steam)".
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
    add(common, std::string(words::text(library.label)), "~/" + std::string(library.below_home));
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
    // Lutris and Bottles prefixes have names of their own that only a listing can give, so without
    // the callback they are left out. The ~/.wine prefix above has a fixed path and needs only
    // resolve.
    if (!subfolders) break;
    const std::string folder = folders::child(home_s, holder.below_home);
    for (const std::string& name : subfolders(folder)) {
      add(folders::child(folders::child(folder, name), "drive_c"),
          std::string(holder.label) + ": " + name,
          "~/" + std::string(holder.below_home) + "/" + name);
    }
  }
  const auto add_drive = [&](const std::string& root, std::string_view kind) {
    const std::string name = medium_name(root, labels);
    // The drive itself does not go through add, so a folder in both media and drives would be
    // listed twice. drives_in keeps the two apart by leaving out /run and the user's folder under
    // /media.
    out.push_back({root, words::format(kind, {{"name", name}})});
    // The Steam library a card or a drive holds, a step nearer the game.
    for (const char* library : {"steamapps/common", "SteamLibrary/steamapps/common"}) {
      // Where one drive has both library folders, the second finds its label taken and gets the
      // drive's root in brackets.
      add(root + "/" + library, words::format("Steam games on {name}", {{"name", name}}), root);
    }
  };
  for (const std::string& medium : media) add_drive(medium, words::mark("{name} (removable)"));
  for (const std::string& drive : drives) add_drive(drive, words::mark("{name} (drive)"));
  out.push_back({"/", std::string(words::text("File system"))});
  return out;
}

std::vector<std::string> drives_in(std::string_view mount_table, std::string_view user) {
  // File systems of disks and cards, as the kernel names them (fuseblk: NTFS and exFAT through
  // FUSE).
  static constexpr std::string_view local[] = {"ext2", "ext3",  "ext4",     "btrfs",    "xfs",
                                               "f2fs", "jfs",   "reiserfs", "bcachefs", "zfs",
                                               "ntfs", "ntfs3", "exfat",    "vfat",     "fuseblk"};
  static constexpr std::string_view system_folders[] = {"/boot", "/efi",  "/etc",  "/home", "/nix",
                                                        "/opt",  "/proc", "/root", "/run",  "/snap",
                                                        "/sys",  "/tmp",  "/usr",  "/var",  "/dev"};
  const auto below = [](std::string_view path, std::string_view folder) {
    // The slash test compares whole folder names: /boot covers /boot/efi but not /bootleg. The
    // length test before it keeps the index inside the path.
    return path == folder ||
           (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
            path[folder.size()] == '/');
  };
  // The table writes a space, a tab, a line break and a backslash of a path as \ooo.
  const auto decoded = [](std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
      // Three octal digits make one byte: \040 is 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash
      // without three such digits after it is kept as it is.
      if (field[i] == '\\' && i + 3 < field.size() &&
          std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                      [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                 (field[i + 3] - '0'));
        i += 3;
      } else {
        out += field[i];
      }
    }
    return out;
  };
  const std::string media_of_user = "/media/" + std::string(user);
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < mount_table.size()) {
    std::size_t end = mount_table.find('\n', start);
    if (end == std::string_view::npos) end = mount_table.size();
    const std::string_view line = mount_table.substr(start, end - start);
    start = end + 1;
    // device, folder, type, options ...
    std::string_view fields[3];
    std::size_t at = 0;
    // On a line with too few fields, at stops at the line's end and the remaining fields come out
    // empty. An empty type matches nothing in local, so such a line is skipped.
    for (std::string_view& field : fields) {
      const std::size_t next = line.find(' ', at);
      field = line.substr(at, next == std::string_view::npos ? line.size() - at : next - at);
      at = next == std::string_view::npos ? line.size() : next + 1;
    }
    // Decoding has to follow the split at spaces: /mnt/My\040Disk is one field of the table and
    // becomes /mnt/My Disk only here.
    const std::string folder = decoded(fields[1]);
    if (std::find(std::begin(local), std::end(local), fields[2]) == std::end(local)) continue;
    // The root is left out because on_linux adds it itself, as its last entry.
    if (folder.empty() || folder[0] != '/' || folder == "/") continue;
    // With no user name the /media test is skipped, and drives mounted there are kept.
    if (std::any_of(std::begin(system_folders), std::end(system_folders),
                    [&](std::string_view f) { return below(folder, f); }) ||
        (!user.empty() && below(folder, media_of_user))) {
      continue;
    }
    out.push_back(folder);
  }
  // std::unique drops only equal neighbours, so the sort must come first. A folder appears twice
  // in the table when one mount lies over another.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace tk::places
