// The bundle's `velquist`: starts the program beside it, velquist.bin, once it has checked that
// the system's C and C++ libraries define every symbol version the bundle was built against
// (lib/needs lists them). On an older system the dynamic loader would refuse the program with
// a line on a terminal the player never sees; this says so in a window where it can. It is
// linked statically, so that it starts on any system.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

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
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* at =
          ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = at;
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~Mapped() {
    if (data_ != nullptr) ::munmap(data_, size_);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  bool empty() const { return data_ == nullptr; }
  bool holds(const std::string& bytes) const {
    return data_ != nullptr && ::memmem(data_, size_, bytes.data(), bytes.size()) != nullptr;
  }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// The system's copy of a library, where the common layouts keep it; empty where none is found,
// and then nothing is checked: the loader knows places this does not.
std::string system_library(const std::string& name) {
  for (const char* dir : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64",
                          "/usr/lib64", "/usr/lib", "/lib"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), R_OK) == 0) return path;
  }
  return {};
}

// The versions that lib/needs lists ("libc.so.6 GLIBC_2.34", a line each) and the system's
// library does not define.
std::vector<std::string> missing_versions(const std::string& needs_file) {
  std::vector<std::string> missing;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> needs(std::fopen(needs_file.c_str(), "re"),
                                                              &std::fclose);
  if (needs == nullptr) return missing;
  char library[256], version[256];
  while (std::fscanf(needs.get(), "%255s %255s", library, version) == 2) {
    const std::string path = system_library(library);
    if (path.empty()) continue;
    // A library names each version it defines, with a terminating zero, among its strings.
    if (const Mapped defined(path);
        !defined.empty() && !defined.holds(std::string(version) + '\0')) {
      missing.push_back(std::string(version) + " (" + library + ")");
    }
  }
  return missing;
}

// Says text on standard error and, where a dialog program is installed, in a window.
int tell(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return 1;
  const char* title = "Velquist";
  ::execlp("zenity", "zenity", "--error", "--no-wrap", "--title", title, "--text", text.c_str(),
           static_cast<char*>(nullptr));
  ::execlp("kdialog", "kdialog", "--title", title, "--error", text.c_str(),
           static_cast<char*>(nullptr));
  ::execlp("xmessage", "xmessage", "-center", text.c_str(), static_cast<char*>(nullptr));
  return 1;
}

}  // namespace

int main(int, char** argv) {
  const std::string here = folder_of_this_program();
  const std::vector<std::string> missing = missing_versions(here + "/lib/needs");
  if (!missing.empty()) {
    std::string text =
        "Velquist cannot start: this Linux is older than the one it was built for.\n"
        "The system's libraries lack:";
    for (const std::string& m : missing) text += "\n  " + m;
    text +=
        "\nVelquist runs on Ubuntu 22.04, Fedora 36, Debian 12, SteamOS 3.5 and later. On an "
        "older system, run Velquist.exe with Wine.";
    return tell(text);
  }
  const std::string program = here + "/velquist.bin";
  argv[0] = const_cast<char*>(program.c_str());
  ::execv(program.c_str(), argv);
  return tell("Velquist cannot start " + program + ": " + std::strerror(errno));
}
