#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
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
#include "patch/posix_access.h"
#include "patch/replacement.h"
#include "words/words.h"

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
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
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

std::string folder_of(const std::string& path) {
  const std::string folder = split(path).folder;
  return folder.empty() ? "." : folder;
}

// An account's or a group's name, by the system's reentrant lookup; the number where it has none.
template <typename Entry, typename Id>
std::string name_of(Id id, int (*lookup)(Id, Entry*, char*, std::size_t, Entry**),
                    char* Entry::*name) {
  Entry entry{};
  Entry* found = nullptr;
  char buffer[4096];
  if (lookup(id, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
    return found->*name;
  }
  return std::to_string(id);
}

std::string user_name(uid_t uid) { return name_of(uid, ::getpwuid_r, &passwd::pw_name); }
std::string group_name(gid_t gid) { return name_of(gid, ::getgrgid_r, &group::gr_name); }

// A path as a shell takes it, for the commands the cautions give.
std::string quoted(const std::string& path) {
  std::string out = "'";
  for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What can be seen of a refused file and of its folder, so that the advice fits the case.
posix::Sight look_at(const std::string& file) {
  posix::Sight sight;
  sight.me = ::geteuid();
  struct stat st {};
  sight.file_exists = ::stat(file.c_str(), &st) == 0;
  if (sight.file_exists) {
    sight.file_owner = st.st_uid;
    sight.file_writable = ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
    sight.file_readable = ::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0;
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    if (fd.get() >= 0 && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0) {
      sight.immutable = (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    }
  }
  const std::string folder = folder_of(file);
  if (::stat(folder.c_str(), &st) == 0) {
    sight.folder_owner = st.st_uid;
    sight.folder_sticky = (st.st_mode & S_ISVTX) != 0;
  }
  sight.folder_writable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  return sight;
}

// A refusal of the system's, told by whose permissions stand in the way.
FileError refused(int code, const std::string& file, bool reading = false) {
  FileError error = system_error(code);
  if (error.fault != FileFault::access_denied) return error;
  posix::Sight sight = look_at(file);
  sight.reading = reading;
  const posix::Told told = posix::tell_refusal(sight);
  error.refusal = told.refusal;
  if (told.who) error.who = user_name(*told.who);
  return error;
}

constexpr const char* acl_attribute = "system.posix_acl_access";

// The value of one extended attribute of a file; nothing where it has none or it cannot be read.
std::optional<std::string> attribute(const std::string& file, const char* name) {
  for (int tries = 0; tries < 3; ++tries) {
    const ssize_t size = ::getxattr(file.c_str(), name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::getxattr(file.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    // It grew meanwhile: ask again.
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

// The value of one extended attribute of an open file; nothing where it has none.
std::optional<std::string> fd_attribute(int fd, const char* name) {
  char small[256];
  const ssize_t got = ::fgetxattr(fd, name, small, sizeof small);
  if (got < 0) return std::nullopt;
  return std::string(small, static_cast<std::size_t>(got));
}

// The access lists that other file systems keep as attributes of their own: NFSv4's, SMB's and
// ntfs-3g's. They are carried as they are, where the file system lets this process.
// Where they live: NFS, SMB (the kernel's two clients) and FUSE, which ntfs-3g runs on.
constexpr long nfs_magic = 0x6969;
constexpr long smb2_magic = 0xFE534D42;
constexpr long cifs_magic = 0xFF534D42;
constexpr long fuse_magic = 0x65735546;
constexpr const char* foreign_acl_attributes[] = {"system.nfs4_acl", "system.cifs_acl",
                                                  "system.smb3_acl", "system.ntfs_acl"};

// The names of a file's extended attributes; none where the file system keeps none.
std::vector<std::string> attribute_names(const std::string& file) {
  std::vector<std::string> names;
  const ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
  if (size <= 0) return names;
  std::string list(static_cast<std::size_t>(size), '\0');
  const ssize_t got = ::listxattr(file.c_str(), list.data(), list.size());
  if (got <= 0) return names;
  list.resize(static_cast<std::size_t>(got));
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return names;
}

FileVersion version_of(const struct stat& st) {
  const auto ns = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// A link at the data file or at its folder that another account may have put there to have a
// file of this account's rewritten: one is followed only where it belongs to this account or to
// the owner of the folder it is in (the rule the kernel keeps in sticky folders), or where it
// leads inside the game's folder. A mod manager's links, made by the player, still work.
FileStatus planted_link(const std::string& file) {
  const std::string data = split(file).folder;
  if (data.size() < 2) return std::nullopt;
  const std::string data_folder = data.substr(0, data.size() - 1);
  const std::string game = real_target(folder_of(data_folder));
  for (const std::string& at : {file, data_folder}) {
    struct stat link {};
    struct stat holder {};
    if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    if (::stat(folder_of(at).c_str(), &holder) != 0) continue;
    const std::string leads_to = real_target(at);
    if (!posix::link_is_trusted(link.st_uid, holder.st_uid, ::geteuid(),
                                leads_to.starts_with(game + "/"))) {
      return FileError{FileFault::access_denied,
                       words::format("{link} is a link to {target}, made by {maker} in a folder "
                                     "that belongs to {owner}.",
                                     {{"link", at},
                                      {"target", leads_to},
                                      {"maker", user_name(link.st_uid)},
                                      {"owner", user_name(holder.st_uid)}}),
                       {},
                       Refusal::planted_link,
                       user_name(link.st_uid)};
    }
  }
  return std::nullopt;
}

}  // namespace

extern const char folder_separator = '/';

// Nothing on Linux holds a file from a writer: there is no wait to budget.
Deadline wait_budget() { return {0}; }

FileError system_error(int code) {
  FileFault fault = FileFault::other;
  if (code == ENOENT || code == ENOTDIR) fault = FileFault::not_found;
  if (code == EACCES || code == EPERM) fault = FileFault::access_denied;
  if (code == EROFS) fault = FileFault::write_protected;
  if (code == ETXTBSY || code == EBUSY) fault = FileFault::in_use;
  return {fault,
          words::posix_reason(code),
          {},
          code == EROFS ? Refusal::read_only_mount : Refusal::linux_plain};
}

namespace {

// Reads what an open file holds, from where its offset is.
FileStatus read_rest(int fd, std::uint64_t size_hint, FileBytes& content) {
  return replacement::read_all(size_hint, content,
                               [&](char* where, std::size_t want, std::size_t& got) -> FileStatus {
                                 for (;;) {
                                   const ssize_t n = ::read(fd, where, want);
                                   if (n < 0 && errno == EINTR) continue;
                                   if (n < 0) return system_error(errno);
                                   got = static_cast<std::size_t>(n);
                                   return std::nullopt;
                                 }
                               });
}

}  // namespace

FileStatus read_whole_file(const std::string& path, FileBytes& contents, Deadline,
                           FileVersion* version) {
  contents.clear();
  const std::string file = native_path(path);
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return refused(errno, file, true);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return system_error(errno);
  if (S_ISDIR(st.st_mode)) return folder_not_file();
  if (version != nullptr) *version = version_of(st);
  return read_rest(fd.get(), static_cast<std::uint64_t>(st.st_size), contents);
}

namespace replacement {

struct System::Impl {
  Impl(std::string path, const FaultInjector& fault) : target(std::move(path)), inject(fault) {}
  std::string target;  // through any links
  std::string named;   // as the caller named it, links and all
  std::string temp;
  const FaultInjector& inject;
  Fd fd;                          // the temporary file, locked until it is in place
  struct stat written {};         // the temporary file, as it was made
  struct stat placed {};          // the new file, once in place
  Fd old;                         // the old file, to see a write to it that came as it was replaced
  std::optional<FileBytes> late;  // what the old file held after such a write
  bool exists = false;
  struct stat original {};
  unsigned granted = 0;  // what this process may do with the old file: 4 read, 2 write, 1 run
  bool committed = false;

  bool fails(WriteStep step) const { return inject && inject(step); }
};

System::System(const std::string& path, AccessLists, const FaultInjector& inject, Deadline)
    : impl_(std::make_unique<Impl>(real_target(native_path(path)), inject)) {
  impl_->named = native_path(path);
}

System::~System() {
  if (!impl_->committed && !impl_->temp.empty()) ::unlink(impl_->temp.c_str());
  impl_->fd.reset();
}

FileStatus System::examine(bool& exists) {
  Impl& d = *impl_;
  if (FileStatus error = planted_link(d.named)) return error;
  if (::stat(d.target.c_str(), &d.original) != 0) {
    if (errno != ENOENT) return system_error(errno);
    exists = d.exists = false;
    return std::nullopt;
  }
  exists = d.exists = true;
  d.old.adopt(::open(d.target.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  // In a folder marked append-only a file can be made but neither renamed nor removed, and in
  // an immutable one not even made: looked at before any file is made, so that none is left.
  {
    const Fd folder(::open(folder_of(d.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    if (folder.get() >= 0 && ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
        (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
      return FileError{FileFault::access_denied,
                       std::string((flags & FS_IMMUTABLE_FL) != 0
                                       ? words::text("The file's folder is marked immutable.")
                                       : words::text("The file's folder is marked append-only.")),
                       {},
                       Refusal::marked_folder};
    }
  }
  if ((d.original.st_mode & 0222) == 0) {
    return FileError{FileFault::read_only,
                     std::string(words::text("The file is read-only.")),
                     {},
                     Refusal::file_mode};
  }
  // As the system would judge this process, not as the owner of the folder might.
  if (::faccessat(AT_FDCWD, d.target.c_str(), W_OK, AT_EACCESS) != 0) {
    return refused(errno, d.target);
  }
  const auto may = [&](int what) {
    return ::faccessat(AT_FDCWD, d.target.c_str(), what, AT_EACCESS) == 0;
  };
  d.granted = (may(R_OK) ? 4u : 0u) | 2u | (may(X_OK) ? 1u : 0u);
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
  Fd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    taken = errno == EEXIST;
    return taken ? std::nullopt : FileStatus(refused(errno, d.target));
  }
  if (d.fails(WriteStep::lock)) {
    ::unlink(name.c_str());
    return FileError{FileFault::other, "Simulated failure."};
  }
  // Held until it is in place, so that no other rewrite takes it for litter meanwhile. Another
  // rewrite's sweep may have locked and removed it in the moment before: then the name is
  // another's, or nobody's, and the next one is tried. A file system without locks (NFS with no
  // lock daemon, some FUSE ones) cannot keep a sweep off, and the rewrite goes on without.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK || errno == EINTR) {
      taken = true;
      return std::nullopt;
    }
    if (errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) return system_error(errno);
  }
  struct stat held {};
  struct stat named {};
  if (::fstat(fd.get(), &held) != 0) return system_error(errno);
  if (::lstat(name.c_str(), &named) != 0 || named.st_ino != held.st_ino ||
      named.st_dev != held.st_dev) {
    taken = true;
    return std::nullopt;
  }
  d.fd.adopt(fd.release());
  d.temp = std::move(name);
  d.written = held;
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

void System::carry(std::vector<std::string>& cautions) {
  Impl& d = *impl_;
  const int fd = d.fd.get();
  if (!d.exists) {
    ::fchmod(fd, 0644);
    return;
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  // The group on its own, since a member of it may give it; the owner only a privileged process.
  const bool group_kept = now.st_gid == d.original.st_gid ||
                          ::fchown(fd, static_cast<uid_t>(-1), d.original.st_gid) == 0;
  const bool owner_kept = now.st_uid == d.original.st_uid ||
                          ::fchown(fd, d.original.st_uid, static_cast<gid_t>(-1)) == 0;
  posix::Access old{d.original.st_mode & 07777u, std::nullopt};
  if (const auto bytes = attribute(d.target, acl_attribute)) old.acl = posix::parse_acl(*bytes);
  const posix::Access carried = posix::narrowed(old, owner_kept, group_kept, d.granted);
  // A list that the folder's default gave the new file is not the old file's.
  // Asked first: a removal of none is still a change of the inode, written to the journal.
  if (!carried.acl && ::fgetxattr(fd, acl_attribute, nullptr, 0) >= 0) {
    ::fremovexattr(fd, acl_attribute);
  }
  // After the owner: a change of owner drops the set-id bits.
  ::fchmod(fd, carried.mode);
  const std::string target = quoted(d.target);
  if (carried.acl) {
    const std::string bytes = posix::acl_bytes(*carried.acl);
    if (d.fails(WriteStep::carry_access) ||
        ::fsetxattr(fd, acl_attribute, bytes.data(), bytes.size(), 0) != 0) {
      ::fchmod(fd, posix::mode_without_acl(carried));
      cautions.push_back(words::format(
          "its access list could not be carried to the new file: the accounts and groups it "
          "named now have only what the file's group and everyone else have. To set it "
          "again: {command}",
          {{"command", "setfacl -m " + posix::setfacl_entries(*carried.acl, user_name, group_name) +
                           " " + target}}));
    }
  }
  // The access lists of other file systems are not always listed: there they are asked for by
  // name.
  std::vector<std::string> names = attribute_names(d.target);
  struct statfs where {};
  const bool foreign =
      ::fstatfs(fd, &where) == 0 && (where.f_type == nfs_magic || where.f_type == smb2_magic ||
                                     where.f_type == cifs_magic || where.f_type == fuse_magic);
  for (const char* list : foreign_acl_attributes) {
    if (foreign && std::find(names.begin(), names.end(), list) == names.end() &&
        attribute(d.target, list)) {
      names.push_back(list);
    }
  }
  std::vector<std::string> lost;
  std::string commands;
  for (const std::string& name : names) {
    const bool foreign_acl =
        std::find(std::begin(foreign_acl_attributes), std::end(foreign_acl_attributes), name) !=
        std::end(foreign_acl_attributes);
    // The POSIX list is carried above, and the other system ones are the file system's own. A
    // hash or signature of the old content would not be true of the new.
    if ((name.starts_with("system.") && !foreign_acl) || name == "security.ima" ||
        name == "security.evm") {
      continue;
    }
    const std::optional<std::string> value = attribute(d.target, name.c_str());
    if (!value) continue;
    // A security label the system gave the new file itself may be the old one already.
    const bool kept = fd_attribute(fd, name.c_str()) == value ||
                      ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) == 0;
    if (kept) continue;
    lost.push_back(name);
    commands += "\n" + posix::setfattr_command(name, *value, target);
  }
  if (!lost.empty()) {
    std::string names_lost;
    for (const std::string& name : lost) names_lost += (names_lost.empty() ? "" : ", ") + name;
    cautions.push_back(words::format(
        lost.size() == 1 ? words::mark("its extended attribute {names} could not be carried to the "
                                       "new file, which does not have it. To set it "
                                       "again:{commands}")
                         : words::mark("its extended attributes {names} could not be carried to "
                                       "the new file, which does not have them. To set them "
                                       "again:{commands}"),
        {{"names", names_lost}, {"commands", commands}}));
  }
  if (!owner_kept) {
    const std::string was = user_name(d.original.st_uid);
    cautions.push_back(words::format(
        "it now belongs to {now} instead of {was}: only an administrator may give a file to "
        "another account, so {was} now has only the access of the file's group and of everyone "
        "else. To give it back: {command}",
        {{"now", user_name(now.st_uid)},
         {"was", was},
         {"command", "sudo chown " + was + " " + target}}));
  }
  if (!group_kept) {
    const std::string was = group_name(d.original.st_gid);
    cautions.push_back(words::format(
        "its group is now {now} instead of {was}, which this account is not a member of; the "
        "new group has only what everyone else has. To put it back: {command}",
        {{"now", group_name(now.st_gid)},
         {"was", was},
         {"command", "sudo chgrp " + was + " " + target}}));
  }
  if (d.original.st_nlink > 1) {
    const auto others = static_cast<unsigned long>(d.original.st_nlink - 1);
    cautions.push_back(words::format(
        others == 1
            ? words::mark("the file had 1 other name (a hard link, as mod managers make), "
                          "and it keeps the old content: Velquist writes a new file and "
                          "puts it in the old one's place, so that the file is never half "
                          "written. Link the other names to it again ({command}) where they "
                          "should show the change.")
            : words::mark("the file had {count} other names (a hard link, as mod managers "
                          "make), and they keep the old content: Velquist writes a new "
                          "file and puts it in the old one's place, so that the file is "
                          "never half written. Link the other names to it again "
                          "({command}) where they should show the change."),
        {{"count", std::to_string(others)},
         {"command", "ln -f " + target + " " + std::string(words::text("<other name>"))}}));
  }
}

FileStatus System::version(FileVersion& now) {
  struct stat st {};
  if (::stat(impl_->target.c_str(), &st) != 0) return system_error(errno);
  now = version_of(st);
  return std::nullopt;
}

namespace {

// Whether another program wrote the file in the moment between the last look at it and the
// replace: a file it put in the old one's place, which the exchange brought to the temporary
// name, or a write into the old file itself, which is still open.
bool written_since(const std::string& temp, int old_fd, const FileVersion& read, bool exchanged) {
  struct stat was {};
  if (exchanged && ::lstat(temp.c_str(), &was) == 0 &&
      (static_cast<std::uint64_t>(was.st_dev) != read.volume ||
       static_cast<std::uint64_t>(was.st_ino) != read.id)) {
    return true;
  }
  struct stat now {};
  if (old_fd < 0 || ::fstat(old_fd, &now) != 0) return false;
  // The replace itself changes the old file's status (its link count), not its content.
  const FileVersion old = version_of(now);
  return old.volume == read.volume && old.id == read.id &&
         (old.size != read.size || old.written != read.written);
}

}  // namespace

bool System::late_write(FileBytes& content, FileVersion& placed) {
  Impl& d = *impl_;
  if (!d.late) return false;
  content = std::move(*d.late);
  d.late.reset();
  placed = version_of(d.placed);
  return true;
}

FileStatus System::replace(const FileVersion* read) {
  Impl& d = *impl_;
  // The file stays open, and so locked, until it is in place. Where the version read is known,
  // the two are exchanged rather than the old one dropped, so that what stood there in the end
  // can be looked at; a file system that cannot exchange (NFS, some FUSE ones) renames.
  const bool exchanged = read != nullptr && ::renameat2(AT_FDCWD, d.temp.c_str(), AT_FDCWD,
                                                        d.target.c_str(), RENAME_EXCHANGE) == 0;
  if (!exchanged && ::rename(d.temp.c_str(), d.target.c_str()) != 0) {
    return refused(errno, d.target);
  }
  d.committed = true;
  // The rename goes by name: a process that may write the folder can have put a file of its own
  // under the temporary name since it was made.
  struct stat& placed = d.placed;
  const bool ours = ::lstat(d.target.c_str(), &placed) == 0 && placed.st_dev == d.written.st_dev &&
                    placed.st_ino == d.written.st_ino;
  if (ours && read != nullptr && written_since(d.temp, d.old.get(), *read, exchanged)) {
    // What the other program wrote goes back at once, whether or not this account may read it,
    // before anyone reads the new file that lacks it; the rewrite is made again from it, and
    // the new file goes.
    if (exchanged &&
        ::renameat2(AT_FDCWD, d.temp.c_str(), AT_FDCWD, d.target.c_str(), RENAME_EXCHANGE) == 0) {
      ::unlink(d.temp.c_str());
      return FileError{FileFault::changing,
                       std::string(words::text(
                           "Another program changed the file while Velquist was rewriting it."))};
    }
    // Otherwise what stood there is rewritten again in the new file's place: after a rename
    // the old file, gone from the folder, through its descriptor (never read before, so from its
    // start); after an exchange that could not be undone, what the temporary name holds.
    const Fd other(
        exchanged ? ::open(d.temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    const int from = exchanged ? other.get() : d.old.get();
    struct stat now {};
    FileBytes content;
    if (from >= 0 && ::fstat(from, &now) == 0 && S_ISREG(now.st_mode) &&
        !read_rest(from, static_cast<std::uint64_t>(now.st_size), content)) {
      d.late = std::move(content);
    }
  }
  // The old file goes from the folder, as a rename would have taken it.
  if (exchanged) ::unlink(d.temp.c_str());
  if (!ours) {
    return FileError{FileFault::swapped,
                     std::string(words::text(
                         "Another program put a file of its own in the data file's place while "
                         "Velquist was writing the new one, so the file now holds what that "
                         "program wrote, not what Velquist wrote."))};
  }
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
