#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "patch/data_file.h"
#include "patch/replacement.h"

namespace vq {

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of folder whose name is name but for the case of its letters; the first such by
// byte order where there are several, so that the choice does not depend on the directory's own
// order; nothing where there is none.
std::optional<std::string> entry_ignoring_case(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* e = ::readdir(dir)) {
    if (same_ignoring_case(e->d_name, name) && (!found || *found > e->d_name)) found = e->d_name;
  }
  ::closedir(dir);
  return found;
}

// The game's files are named as Windows names them, where case does not count ("Data/Vehicles.ide"
// is "data/vehicles.ide"); where the exact path is missing, each missing part is the entry whose
// name differs from it only in case, as Wine finds it for the game.
std::string native_path(const std::string& path) {
  if (exists(path)) return path;
  std::string walked;
  std::size_t pos = 0;
  if (path.starts_with('/')) {
    walked = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    if (!part.empty()) {
      const std::string exact = walked + part;
      if (!exists(exact)) {
        const std::optional<std::string> other = entry_ignoring_case(walked, part);
        if (!other) return path;
        part = *other;
      }
      walked += part;
      if (next < path.size()) walked += '/';
    }
    pos = next + 1;
  }
  return walked;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close itself succeeded.
  bool reset() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  void adopt(int fd) {
    reset();
    fd_ = fd;
  }

 private:
  int fd_;
};

// The file a path names, through any links; the path itself where it names nothing yet.
std::string real_target(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

struct Split {
  std::string folder;  // with its trailing slash, or empty for the current folder
  std::string name;
};

Split split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

extern const char folder_separator = '/';

FileError system_error(int code) {
  FileFault fault = FileFault::other;
  if (code == ENOENT || code == ENOTDIR) fault = FileFault::not_found;
  if (code == EACCES || code == EPERM) fault = FileFault::access_denied;
  if (code == EROFS) fault = FileFault::write_protected;
  if (code == ETXTBSY || code == EBUSY) fault = FileFault::in_use;
  return {fault, std::strerror(code), {}, Refusal::unix_permissions};
}

FileStatus read_whole_file(const std::string& path, std::string& contents) {
  contents.clear();
  Fd fd(::open(native_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return system_error(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return system_error(errno);
  if (S_ISDIR(st.st_mode)) return folder_not_file();
  return replacement::read_all(static_cast<std::uint64_t>(st.st_size), contents,
                               [&](char* where, std::size_t want, std::size_t& got) -> FileStatus {
                                 for (;;) {
                                   const ssize_t n = ::read(fd.get(), where, want);
                                   if (n < 0 && errno == EINTR) continue;
                                   if (n < 0) return system_error(errno);
                                   got = static_cast<std::size_t>(n);
                                   return std::nullopt;
                                 }
                               });
}

namespace replacement {

struct System::Impl {
  Impl(std::string path, const FaultInjector& fault) : target(std::move(path)), inject(fault) {}
  std::string target;  // through any links
  std::string temp;
  const FaultInjector& inject;
  Fd fd;  // the temporary file, locked until it is in place
  bool exists = false;
  struct stat original {};
  bool committed = false;

  bool fails(WriteStep step) const { return inject && inject(step); }
};

System::System(const std::string& path, AccessLists, const FaultInjector& inject)
    : impl_(std::make_unique<Impl>(real_target(native_path(path)), inject)) {}

System::~System() {
  if (!impl_->committed && !impl_->temp.empty()) ::unlink(impl_->temp.c_str());
  impl_->fd.reset();
}

FileStatus System::examine(bool& exists) {
  Impl& d = *impl_;
  if (::stat(d.target.c_str(), &d.original) != 0) {
    if (errno != ENOENT) return system_error(errno);
    exists = d.exists = false;
    return std::nullopt;
  }
  exists = d.exists = true;
  if ((d.original.st_mode & 0222) == 0) {
    return FileError{FileFault::read_only, "The file is read-only.", {}, Refusal::unix_permissions};
  }
  // As the system would judge this process, not as the owner of the folder might.
  if (::faccessat(AT_FDCWD, d.target.c_str(), W_OK, AT_EACCESS) != 0) return system_error(errno);
  return std::nullopt;
}

std::vector<std::string> System::temporaries() const {
  const Split s = split(impl_->target);
  std::vector<std::string> found;
  DIR* dir = ::opendir(s.folder.empty() ? "." : s.folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = ::readdir(dir)) {
    if (is_temporary_of(e->d_name, s.name)) found.push_back(s.folder + e->d_name);
  }
  ::closedir(dir);
  return found;
}

// A temporary file that a running rewrite holds is locked; the others are litter.
void System::remove_unheld(const std::string& temporary) {
  Fd fd(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(temporary.c_str());
}

FileStatus System::create(unsigned n, bool& taken) {
  Impl& d = *impl_;
  std::string name = d.target + temporary_suffix(n);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    taken = errno == EEXIST;
    return taken ? std::nullopt : FileStatus(system_error(errno));
  }
  d.fd.adopt(fd);
  d.temp = std::move(name);
  // Held until it is in place, so that no other rewrite takes it for litter meanwhile.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return system_error(errno);
  return std::nullopt;
}

FileStatus System::write(std::span<const std::string_view> pieces) {
  Impl& d = *impl_;
  std::vector<iovec> rest;
  rest.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) rest.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  // A short write leaves the rest of the list, the first entry cut where it stopped.
  for (std::size_t first = 0; first < rest.size();) {
    const int count = static_cast<int>(std::min<std::size_t>(rest.size() - first, IOV_MAX));
    ssize_t put = ::writev(d.fd.get(), rest.data() + first, count);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return system_error(errno);
    for (; first < rest.size() && static_cast<std::size_t>(put) >= rest[first].iov_len; ++first) {
      put -= static_cast<ssize_t>(rest[first].iov_len);
    }
    if (put > 0) {
      rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + put;
      rest[first].iov_len -= static_cast<std::size_t>(put);
    }
  }
  return std::nullopt;
}

FileStatus System::flush() {
  Impl& d = *impl_;
  const int code = d.fails(WriteStep::flush_unsupported) ? EINVAL
                   : ::fsync(d.fd.get()) == 0            ? 0
                                                         : errno;
  // A file system without a flush of its own: what was written stands.
  if (code != 0 && code != EINVAL && code != ENOTSUP) return system_error(code);
  return std::nullopt;
}

void System::carry() {
  Impl& d = *impl_;
  if (!d.exists) {
    ::fchmod(d.fd.get(), 0644);
    return;
  }
  if (d.fails(WriteStep::carry_access)) return;
  ::fchmod(d.fd.get(), d.original.st_mode & 07777);
  // Only a privileged process may give a file away; others keep the file as their own.
  if (d.original.st_uid != ::geteuid() || d.original.st_gid != ::getegid()) {
    if (::fchown(d.fd.get(), d.original.st_uid, d.original.st_gid) == 0) {
      // A change of owner drops the set-id bits; they come back.
      ::fchmod(d.fd.get(), d.original.st_mode & 07777);
    }
  }
}

FileStatus System::replace() {
  Impl& d = *impl_;
  // The file stays open, and so locked, until it is in place.
  if (::rename(d.temp.c_str(), d.target.c_str()) != 0) return system_error(errno);
  d.committed = true;
  // The content is on disk (fsync); the close can report nothing that would change that.
  d.fd.reset();
  // The new content is in place; syncing the folder only makes the rename itself durable sooner.
  const Split s = split(d.target);
  Fd dir(::open(s.folder.empty() ? "." : s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return std::nullopt;
}

}  // namespace replacement

std::optional<std::string> virtual_store_copy(const std::string&) { return std::nullopt; }

}  // namespace vq
