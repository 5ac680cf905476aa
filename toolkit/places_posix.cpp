// Where this Linux system keeps what the place list offers: the account, its media, its drives,
// its devices' labels and its folders, read for the places model.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "toolkit/places.h"

namespace tk::places {

namespace {

namespace fs = std::filesystem;

// The label of the file system of a UUID, from the names the system gives its devices.
std::optional<std::string> label_of(const std::string& uuid) {
  std::error_code error;
  const fs::path device = fs::canonical(fs::path("/dev/disk/by-uuid") / uuid, error);
  if (error) return std::nullopt;
  for (const auto& e : fs::directory_iterator("/dev/disk/by-label", error)) {
    std::error_code e2;
    if (fs::canonical(e.path(), e2) != device || e2) continue;
    return unescaped(e.path().filename().string());
  }
  return std::nullopt;
}

std::optional<std::string> real_folder(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (error || !fs::is_directory(real, error)) return std::nullopt;
  return real.string();
}

std::vector<std::string> subfolders_of(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The kernel's table of what is mounted where; empty where it cannot be read.
std::string mount_table() {
  std::string text;
  if (std::FILE* table = std::fopen("/proc/self/mounts", "re"); table != nullptr) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, table)) > 0;) text.append(block, n);
    std::fclose(table);
  }
  return text;
}

}  // namespace

std::vector<Place> on_this_system() {
  // The account's own name and home, not the environment's, which may lack them.
  const passwd* account = ::getpwuid(::geteuid());
  const std::string user = account != nullptr ? account->pw_name : "";
  const char* env_home = std::getenv("HOME");
  const std::string home = env_home != nullptr && *env_home != '\0' ? env_home
                           : account != nullptr                     ? account->pw_dir
                                                                    : "/";
  // Where systems mount removable media: udisks under /run/media/<user> (the Deck's card) or
  // /media/<user> (Debian, Ubuntu), and the card's place on older SteamOS.
  std::vector<std::string> media;
  std::error_code ec;
  if (!user.empty()) {
    for (const fs::path& where : {fs::path("/run/media") / user, fs::path("/media") / user}) {
      for (const auto& e : fs::directory_iterator(where, ec)) {
        if (e.is_directory(ec)) media.push_back(e.path().string());
      }
    }
  }
  std::sort(media.begin(), media.end());
  if (fs::is_directory("/run/media/mmcblk0p1", ec)) media.push_back("/run/media/mmcblk0p1");
  return on_linux(home, media, real_folder, label_of, subfolders_of,
                  drives_in(mount_table(), user));
}

}  // namespace tk::places
