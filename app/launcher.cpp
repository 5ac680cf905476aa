// The bundle's `velquist`: starts the program beside it, velquist.bin, once it has checked that
// this system has what the program takes from it: the GNU C library's loader, every library
// that lib/system lists, found where the loader will look, and every symbol version lib/needs
// lists. Where one is missing the loader would refuse the program with a line on a terminal the
// player never sees; this names it, with the package that brings it, on standard error and in a
// window. It is linked statically, so that it starts on any system.
//
// Exit codes of its own: 3 where a library is missing or too old, 4 where the system has no
// GNU C library loader, 5 where the program could not be started.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "words/words.h"

extern char** environ;

namespace {

constexpr int missing_library = 3;
constexpr int no_glibc_loader = 4;
constexpr int cannot_start = 5;

// The variable that carries the player's own LD_LIBRARY_PATH to the program, which puts it
// back before it starts anything of the player's.
constexpr const char* player_library_path = "VELQUIST_PLAYER_LD_LIBRARY_PATH";

std::string folder_of_this_program() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return ".";
  exe.resize(static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// A file's bytes, mapped for as long as this lives; none where it cannot be read.
class Mapped {
 public:
  explicit Mapped(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* at =
          ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = static_cast<const char*>(at);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~Mapped() {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  std::string_view bytes() const { return {data_ == nullptr ? "" : data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

template <typename T>
std::optional<T> read_at(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// An ELF file's class and machine: what the loader compares with its own before it takes a
// library, so that a 32-bit copy (Steam's, in /usr/lib32 or an i386 folder) does not count.
std::optional<std::pair<unsigned char, std::uint16_t>> elf_kind(std::string_view bytes) {
  if (bytes.substr(0, 4) != "\177ELF") return std::nullopt;
  const auto machine = read_at<std::uint16_t>(bytes, 18);
  if (bytes.size() < 5 || !machine) return std::nullopt;
  return std::make_pair(static_cast<unsigned char>(bytes[4]), *machine);
}

// Whether path is a library the loader of this machine's architecture would take.
bool loadable(const std::string& path) {
  static const auto own = elf_kind(Mapped("/proc/self/exe").bytes());
  const Mapped file(path);
  const auto kind = elf_kind(file.bytes());
  return kind && own && *kind == *own;
}

// The paths that the loader's cache (/etc/ld.so.cache, as ldconfig writes it since glibc 2.32,
// or after the old format's table) gives for a library's name.
std::vector<std::string> cached_paths(const std::string& name) {
  static const Mapped cache("/etc/ld.so.cache");
  const std::string_view bytes = cache.bytes();
  constexpr std::string_view magic = "glibc-ld.so.cache1.1";
  std::size_t at = 0;
  if (bytes.substr(0, 11) == "ld.so-1.7.0") {
    const auto old_count = read_at<std::uint32_t>(bytes, 12);
    if (!old_count) return {};
    at = (16 + std::size_t{*old_count} * 12 + 7) & ~std::size_t{7};
  }
  if (bytes.substr(at, magic.size()) != magic) return {};
  const std::string_view table = bytes.substr(at);
  const auto count = read_at<std::uint32_t>(table, 20);
  if (!count) return {};
  const auto string_at = [&](std::uint32_t offset) -> std::string_view {
    if (offset >= table.size()) return {};
    const std::string_view rest = table.substr(offset);
    return rest.substr(0, rest.find('\0'));
  };
  std::vector<std::string> paths;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::size_t entry = 48 + std::size_t{i} * 24;
    const auto key = read_at<std::uint32_t>(table, entry + 4);
    const auto value = read_at<std::uint32_t>(table, entry + 8);
    if (!key || !value) break;
    if (string_at(*key) == name) paths.emplace_back(string_at(*value));
  }
  return paths;
}

// Where the loader finds a library of the system's, in its order: LD_LIBRARY_PATH, its cache,
// its default folders; empty where it finds none.
std::string system_library(const std::string& name) {
  std::vector<std::string> candidates;
  if (const char* path = std::getenv("LD_LIBRARY_PATH"); path != nullptr) {
    std::stringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
      candidates.push_back((folder.empty() ? "." : folder) + "/" + name);
    }
  }
  for (std::string& path : cached_paths(name)) candidates.push_back(std::move(path));
  for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64",
                             "/usr/lib64", "/lib", "/usr/lib"}) {
    candidates.push_back(std::string(folder) + "/" + name);
  }
  for (const std::string& path : candidates) {
    if (loadable(path)) return path;
  }
  return {};
}

// The lines of a file of the bundle, each split at its spaces.
std::vector<std::vector<std::string>> rows_of(const std::string& file) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream text{std::string(Mapped(file).bytes())};
  for (std::string line; std::getline(text, line);) {
    std::stringstream words(line);
    std::vector<std::string> row;
    for (std::string word; words >> word;) row.push_back(word);
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// What the system lacks of lib/system (a library's name and its packages on Debian and
// Ubuntu, Fedora and Arch, a line each), told with the command that brings each.
std::vector<std::string> missing_libraries(const std::string& system_file) {
  std::vector<std::string> missing;
  for (const auto& row : rows_of(system_file)) {
    if (row.size() != 4 || !system_library(row[0]).empty()) continue;
    missing.push_back(words::format(
        "{library}: on Debian and Ubuntu \"sudo apt install {debian}\", "
        "on Fedora \"sudo dnf install {fedora}\", on Arch \"sudo "
        "pacman -S {arch}\"",
        {{"library", row[0]}, {"debian", row[1]}, {"fedora", row[2]}, {"arch", row[3]}}));
  }
  return missing;
}

// The versions that lib/needs lists ("libc.so.6 GLIBC_2.34", a line each) and the system's
// library does not define.
std::vector<std::string> missing_versions(const std::string& needs_file) {
  std::vector<std::string> missing;
  for (const auto& row : rows_of(needs_file)) {
    if (row.size() != 2) continue;
    const std::string path = system_library(row[0]);
    if (path.empty()) continue;
    // A library names each version it defines, with a terminating zero, among its strings.
    if (Mapped(path).bytes().find(row[1] + '\0') == std::string_view::npos) {
      missing.push_back(row[1] + " (" + row[0] + ")");
    }
  }
  return missing;
}

// The loader a program asks for (its PT_INTERP); empty where it names none.
std::string interpreter_of(const std::string& program) {
  const Mapped file(program);
  const std::string_view bytes = file.bytes();
  const auto table = read_at<std::uint64_t>(bytes, 32);
  const auto entry_size = read_at<std::uint16_t>(bytes, 54);
  const auto count = read_at<std::uint16_t>(bytes, 56);
  if (!elf_kind(bytes) || bytes[4] != 2 || !table || !entry_size || !count) return {};
  for (std::uint16_t i = 0; i < *count; ++i) {
    const std::size_t header = *table + std::size_t{i} * *entry_size;
    const auto type = read_at<std::uint32_t>(bytes, header);
    const auto offset = read_at<std::uint64_t>(bytes, header + 8);
    const auto size = read_at<std::uint64_t>(bytes, header + 32);
    if (!type || *type != 3 || !offset || !size || *offset > bytes.size()) continue;
    const std::string_view name = bytes.substr(*offset, *size);
    return std::string(name.substr(0, name.find('\0')));
  }
  return {};
}

// Says what say words, in the player's language, on standard error and, where a display is
// set, in a window of the first dialog program found: zenity, kdialog, xmessage. Returns code,
// whatever the window did.
int tell(const std::function<std::string()>& say, int code) {
  std::string text = say();
  if (words::in_use() != words::Language::english) {
    // Whether the dialog program has a face for Chinese cannot be known here: the English words
    // follow, readable where the Chinese shows as boxes.
    const words::Language language = words::in_use();
    words::use(words::Language::english);
    text += "\n\n" + say();
    words::use(language);
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return code;
  const char* title = "Velquist";
  const std::vector<std::vector<const char*>> dialogs = {
      {"zenity", "--error", "--no-wrap", "--no-markup", "--title", title, "--text", text.c_str()},
      {"kdialog", "--title", title, "--error", text.c_str()},
      {"xmessage", "-center", "-title", title, text.c_str()},
  };
  for (std::vector<const char*> dialog : dialogs) {
    dialog.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, dialog[0], nullptr, nullptr, const_cast<char**>(dialog.data()),
                       environ) != 0) {
      continue;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    break;
  }
  return code;
}

}  // namespace

int main(int, char** argv) {
  // In the language the environment asks for, as the program's windows would be.
  words::use(words::choose(words::environment_preferences(), true));
  const std::string here = folder_of_this_program();
  const std::string program = here + "/velquist.bin";
  const std::string loader = interpreter_of(program);
  if (!loader.empty() && ::access(loader.c_str(), X_OK) != 0) {
    return tell(
        [&] {
          return words::format(
              "Velquist cannot start: this system has no GNU C library loader ({loader}). "
              "Velquist for Linux is built for systems with the GNU C library, as Ubuntu, "
              "Fedora, Debian, Arch and SteamOS are; on a system built on musl (Alpine, "
              "Void's musl edition) or on NixOS (without nix-ld), run Velquist.exe with "
              "Wine.",
              {{"loader", loader}});
        },
        no_glibc_loader);
  }
  const std::vector<std::string> libraries = missing_libraries(here + "/lib/system");
  const std::vector<std::string> versions = missing_versions(here + "/lib/needs");
  if (!libraries.empty() || !versions.empty()) {
    const auto say = [&] {
      std::string text(words::text("Velquist cannot start."));
      if (!libraries.empty()) {
        text += "\n";
        text += words::text("This system lacks libraries that every desktop has; install them:");
        for (const std::string& m : libraries) text += "\n  " + m;
      }
      if (!versions.empty()) {
        text += "\n";
        text += words::text(
            "This Linux is older than the one Velquist was built for. Its libraries lack:");
        for (const std::string& m : versions) text += "\n  " + m;
        text += "\n";
        text += words::text(
            "Velquist runs on Ubuntu 22.04, Fedora 36, Debian 12, SteamOS 3.5 and later. On an "
            "older system, run Velquist.exe with Wine.");
      }
      return text;
    };
    return tell(say, missing_library);
  }
  // A library that the system should give but may lack rides in lib/fallback: the loader looks
  // there only where the system has none of its own.
  const std::string fallback = here + "/lib/fallback";
  bool needs_fallback = false;
  for (const auto& row : rows_of(here + "/lib/fallbacks")) {
    if (system_library(row[0]).empty()) needs_fallback = true;
  }
  if (needs_fallback) {
    const char* own = std::getenv("LD_LIBRARY_PATH");
    const std::string players = own != nullptr ? own : "";
    ::setenv(player_library_path, players.c_str(), 1);
    ::setenv("LD_LIBRARY_PATH", (players.empty() ? fallback : players + ":" + fallback).c_str(), 1);
  }
  argv[0] = const_cast<char*>(program.c_str());
  ::execv(program.c_str(), argv);
  const int error = errno;
  return tell(
      [&] {
        return words::format("Velquist cannot start {program}: {reason}",
                             {{"program", program}, {"reason", words::posix_reason(error)}});
      },
      cannot_start);
}
