#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the folder list shows of a path, apart from the system: paths are UTF-8, with
// backslashes on Windows and slashes below Linux's root "/".
namespace tk::folders {

// The root of a path: "C:\" for a drive path, "\\server\share\" for a network path, "/" for a
// Linux path; empty when the path has none of them.
std::string root_of(std::string_view path);

// The folder itself and its parents, from the root down; the root is the first and a path
// without a root is its own only entry.
std::vector<std::string> chain(std::string_view path);

// A folder inside another.
std::string child(std::string_view folder, std::string_view name);

// What the list shows for one entry: the root whole, any other folder by its own name.
std::string label(std::string_view path);

// A drive given as "C:" means its root.
std::string normalised(std::string_view path);

// Which folders the list offers, as Explorer does by the user's own settings: hidden folders
// only where the user has Explorer show them, and hidden system folders ($Recycle.Bin, System
// Volume Information) only where the user shows protected system files too.
struct Shown {
  bool hidden = false;
  bool protected_system = false;
  // Wine marks every name that begins with "." hidden, Linux's way; such a folder (~/.steam,
  // ~/.local) is offered as though the mark were not there.
  bool dot_names = false;
};
bool offered(std::string_view name, bool hidden, bool system, const Shown& shown);

// The order the list shows a folder's subfolders in, the same on every system: by code point,
// letters of either case alike, as Windows sorts names without case ("Games" before "_Mods",
// since G comes before _ in capitals). Case is folded for the Latin, Greek and Cyrillic
// letters; names that differ only in case keep their order.
bool listed_before(std::string_view a, std::string_view b);
void sort_for_listing(std::vector<std::string>& names);

// The subfolders of folder that the list offers, by name, in the listing's order; the system's
// reason where the folder cannot be listed, names then empty. Read through the system's own
// file beside this one: folders_win32.cpp or folders_posix.cpp.
std::optional<std::string> subfolders(std::string_view folder, std::vector<std::string>& names);

// What a folder list shows of a folder, on every system: the folder and its parents from the
// root down, open, then its subfolders, one level deeper. Where its subfolders cannot be read,
// the list keeps what it showed, unless even_unlisted, when the folder shows without them.
struct Listing {
  std::vector<std::string> paths;
  std::vector<int> levels;            // how far in each entry is drawn
  int current = 0;                    // the folder itself
  std::optional<std::string> reason;  // why its subfolders could not be read
  bool shown = true;                  // false where the list keeps what it showed
};
using ReadSubfolders = std::function<std::optional<std::string>(std::string_view folder,
                                                                std::vector<std::string>& names)>;
Listing listing(std::string_view folder, bool even_unlisted,
                const ReadSubfolders& read = subfolders);

// What the list says of a folder that cannot be opened; the list stays where it was.
std::string cannot_open(std::string_view path, std::string_view reason);

}  // namespace tk::folders
