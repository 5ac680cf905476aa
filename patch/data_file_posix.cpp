#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "patch/data_file.h"

namespace vq {

namespace {

std::string native_path(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

FileError error_from_errno(int err) {
  FileFault fault = FileFault::other;
  if (err == ENOENT || err == ENOTDIR) fault = FileFault::not_found;
  if (err == EACCES || err == EPERM) fault = FileFault::access_denied;
  if (err == EROFS) fault = FileFault::read_only;
  if (err == ETXTBSY || err == EBUSY) fault = FileFault::in_use;
  return {fault, std::strerror(err)};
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

}  // namespace

FileStatus read_whole_file(const std::string& path, std::string& contents) {
  contents.clear();
  Fd fd(::open(native_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return error_from_errno(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return error_from_errno(errno);
  if (S_ISDIR(st.st_mode)) return error_from_errno(EISDIR);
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
      return error_from_errno(err);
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

FileReplacement::FileReplacement(std::string path, FaultInjector inject)
    : impl_(std::make_unique<Impl>()) {
  impl_->target = native_path(std::move(path));
  impl_->inject = std::move(inject);
}

FileReplacement::~FileReplacement() {
  impl_->fd.reset();
  if (!impl_->committed && !impl_->temp.empty()) ::unlink(impl_->temp.c_str());
}

FileStatus FileReplacement::open() {
  Impl& d = *impl_;
  struct stat st {};
  mode_t mode = 0644;
  if (d.fails(WriteStep::check)) return injected();
  if (::stat(d.target.c_str(), &st) == 0) {
    if ((st.st_mode & 0222) == 0) return FileError{FileFault::read_only, "The file is read-only."};
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return error_from_errno(errno);
  }
  const std::size_t slash = d.target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : d.target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? d.target : d.target.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  if (d.fails(WriteStep::create)) return injected();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return error_from_errno(errno);
  d.fd.adopt(fd);
  d.temp = pattern;
  if (::fchmod(fd, mode) != 0) return error_from_errno(errno);
  return std::nullopt;
}

FileStatus FileReplacement::write(std::string_view bytes) {
  Impl& d = *impl_;
  if (d.fails(WriteStep::write)) return injected();
  while (!bytes.empty()) {
    const ssize_t put = ::write(d.fd.get(), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return error_from_errno(errno);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return std::nullopt;
}

FileStatus FileReplacement::commit() {
  Impl& d = *impl_;
  if (d.fails(WriteStep::flush)) return injected();
  if (::fsync(d.fd.get()) != 0) return error_from_errno(errno);
  if (d.fails(WriteStep::close)) return injected();
  if (!d.fd.reset()) return error_from_errno(errno);
  if (d.fails(WriteStep::replace)) return injected();
  if (::rename(d.temp.c_str(), d.target.c_str()) != 0) return error_from_errno(errno);
  d.committed = true;
  // The new content is in place; syncing the folder only makes the rename itself durable sooner.
  const std::size_t slash = d.target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : d.target.substr(0, slash + 1);
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return std::nullopt;
}

}  // namespace vq
