#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "patch/data_file.h"

namespace vq {

namespace {

constexpr std::string_view temp_mark = "~vq";
constexpr std::string_view temp_suffix = ".tmp";

std::string native_path(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

FileError injected() { return {FileFault::other, "Simulated failure."}; }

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

bool is_temporary_of(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() + temp_mark.size() + temp_suffix.size() &&
         entry.starts_with(name) && entry.substr(name.size()).starts_with(temp_mark) &&
         entry.ends_with(temp_suffix);
}

std::vector<std::string> temporaries_of(const std::string& target) {
  const Split s = split(target);
  std::vector<std::string> found;
  DIR* dir = ::opendir(s.folder.empty() ? "." : s.folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = ::readdir(dir)) {
    if (is_temporary_of(e->d_name, s.name)) found.push_back(s.folder + e->d_name);
  }
  ::closedir(dir);
  return found;
}

// A temporary file that a live rewrite holds is locked; the others are litter.
void remove_unheld(const std::vector<std::string>& temporaries) {
  for (const std::string& temp : temporaries) {
    Fd fd(::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(temp.c_str());
  }
}

}  // namespace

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
  // One byte more than the size, so that meeting the end needs no second allocation.
  contents.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == contents.size()) contents.resize(contents.size() + 65536);
    const ssize_t got = ::read(fd.get(), contents.data() + filled, contents.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      contents.clear();
      return system_error(err);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  contents.resize(filled);
  return std::nullopt;
}

struct FileReplacement::Impl {
  std::string target;
  std::string temp;
  FaultInjector inject;
  Fd fd;
  bool committed = false;

  bool fails(WriteStep step) const { return inject && inject(step); }
};

FileReplacement::FileReplacement(std::string path, FaultInjector inject, AccessLists)
    : impl_(std::make_unique<Impl>()) {
  impl_->target = real_target(native_path(std::move(path)));
  impl_->inject = std::move(inject);
}

FileReplacement::~FileReplacement() {
  if (!impl_->committed && !impl_->temp.empty()) ::unlink(impl_->temp.c_str());
  impl_->fd.reset();
}

FileStatus FileReplacement::open() {
  Impl& d = *impl_;
  struct stat st {};
  bool exists = false;
  if (d.fails(WriteStep::check)) return injected();
  if (::stat(d.target.c_str(), &st) == 0) {
    exists = true;
    if ((st.st_mode & 0222) == 0) return FileError{FileFault::read_only, "The file is read-only."};
    // As the system would judge this process, not as the owner of the folder might.
    if (::faccessat(AT_FDCWD, d.target.c_str(), W_OK, AT_EACCESS) != 0) return system_error(errno);
  } else if (errno != ENOENT) {
    return system_error(errno);
  }
  // Litter of killed rewrites goes only while the file itself is there: without it, a temporary
  // file may be the only copy.
  if (exists) remove_unheld(temporaries_of(d.target));
  const Split s = split(d.target);
  std::string pattern =
      s.folder + s.name + std::string(temp_mark) + "XXXXXX" + std::string(temp_suffix);
  if (d.fails(WriteStep::create)) return injected();
  const int fd = ::mkostemps(pattern.data(), static_cast<int>(temp_suffix.size()), O_CLOEXEC);
  if (fd < 0) return system_error(errno);
  d.fd.adopt(fd);
  d.temp = pattern;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return system_error(errno);
  if (exists) {
    if (::fchmod(fd, st.st_mode & 07777) != 0) return system_error(errno);
    // Only a privileged process may give a file away; others keep the file as their own.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) {
      return system_error(errno);
    }
  } else if (::fchmod(fd, 0644) != 0) {
    return system_error(errno);
  }
  return std::nullopt;
}

FileStatus FileReplacement::write(std::string_view bytes) {
  return write(std::span<const std::string_view>(&bytes, 1));
}

FileStatus FileReplacement::write(std::span<const std::string_view> pieces) {
  Impl& d = *impl_;
  if (d.fails(WriteStep::write)) return injected();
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

FileStatus FileReplacement::commit() {
  Impl& d = *impl_;
  if (d.fails(WriteStep::flush)) return injected();
  if (::fsync(d.fd.get()) != 0) return system_error(errno);
  if (d.fails(WriteStep::close)) return injected();
  if (d.fails(WriteStep::replace)) return injected();
  // The file stays open, and so locked, until it is in place: no other rewrite takes it for
  // litter meanwhile.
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

std::vector<std::string> leftover_temporaries(const std::string& path) {
  return temporaries_of(real_target(native_path(path)));
}

std::optional<std::string> virtual_store_copy(const std::string&) { return std::nullopt; }

}  // namespace vq
