#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/words.h"

namespace vq {

enum class FileFault {
  not_found,
  access_denied,
  read_only,        // the file's own read-only attribute or write bits
  write_protected,  // the drive or medium
  in_use,
  utf16,      // not text the game reads
  folder,     // the name is a folder's, not a file's
  no_folder,  // no game folder was chosen, so there was no file to open
  changing,   // another program wrote the file while it was being rewritten, more than once
  swapped,    // another program's file took the new file's place before it was put in place
  other
};

// Where a refused file lies, for the advice that fits it: running as administrator helps only
// under Program Files.
enum class Refusal {
  plain,             // a folder whose permissions do not let this account write
  program_files,     // Program Files: an administrator may write there
  protected_folder,  // Documents, Desktop and the rest, which Controlled folder access guards
  network_share,     // a share that does not let this account write
  unix_permissions,  // Wine on Linux, which cannot tell: the folder's owner and mode, or a mount
  // Linux itself, told apart by looking at the file and its folder:
  file_mode,        // the file's own mode does not let its owner, this account, write it
  unreadable,       // the file's mode does not let this account read it (of who, if another's)
  another_owner,    // a file of another account (who) that this one may not write
  closed_folder,    // a folder (of who) that this account may not create files in
  sticky_folder,    // a sticky folder, where only the file's owner (who) may replace it
  immutable,        // a file marked immutable or append-only
  marked_folder,    // a folder marked append-only or immutable, where no file can be renamed
  planted_link,     // a link that another account (who) put in a folder it may write
  read_only_mount,  // a file system mounted read-only
  linux_plain       // the file's or the folder's permissions, in a way not told apart above
};

// A failed file operation, with the operating system's own words for why, and anything the
// user should know beyond that.
struct FileError {
  FileFault fault;
  std::string reason;
  std::string note = {};
  Refusal refusal = Refusal::plain;
  std::string who = {};  // the account a refusal names, where it names one
};

using FileStatus = std::optional<FileError>;

// The fault and the system's words for one of its error codes (errno, or GetLastError).
FileError system_error(int code);

// A data file's name that a folder has taken: the system's own words would be "access denied"
// on Windows, which sends the user to the administrator for nothing.
inline FileError folder_not_file() {
  return {FileFault::folder, std::string(words::text("This is a folder, not a file."))};
}

// This system's separator between a folder and what it holds: a backslash on Windows; a slash on
// Linux, where a backslash is a character of a file name like any other.
extern const char folder_separator;

// Until when a hold of the file by another program for a moment (a virus scanner, the search
// indexer) is waited out: one budget for every step of one press, so that a hold that outlasts
// it, the running game's, is reported in time. Linux's files are not held so.
struct Deadline {
  std::uint64_t at_ms;  // on the system's monotonic clock
};
Deadline wait_budget();  // two seconds from now

// What tells one version of a file from the next: any program's write changes one of them.
// Linux: the device, the inode and the status change time; Windows: the volume, the file id and
// the change time; both: the size and the last write time, in the system's own units.
struct FileVersion {
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;
  std::int64_t changed = 0;
  bool operator==(const FileVersion&) const = default;
};

// The bytes of a whole file, in memory that is not filled before the file is read into it: for
// a large file, a pass over all of it less.
class FileBytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  // Room for at least n bytes, keeping those there; the rest of it is not filled.
  char* make_room(std::size_t n);
  std::size_t room() const { return room_; }
  void resize(std::size_t n) { size_ = n; }  // n is at most room()
  void clear() {
    data_.reset();
    size_ = room_ = 0;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

// Paths are UTF-8, in this system's own form: nothing in them is translated. Where version is
// given, it says which version of the file was read.
FileStatus read_whole_file(const std::string& path, FileBytes& contents,
                           Deadline until = wait_budget(), FileVersion* version = nullptr);
// The same, as a string.
FileStatus read_whole_file(const std::string& path, std::string& contents,
                           Deadline until = wait_budget(), FileVersion* version = nullptr);

// The steps of an atomic rewrite, named so that tests can make any one of them fail (the
// injector returns true) or act at that moment, as another program would. The last three are
// refusals that a file system or a share may give and a rewrite survives: the rights to carry
// the access list or the owner, carrying them, and a flush it does not support.
enum class WriteStep {
  check,
  create,
  lock,  // the temporary file is there and not yet locked
  write,
  flush,
  carry,
  replace,
  access_rights,
  carry_access,
  flush_unsupported
};
using FaultInjector = std::function<bool(WriteStep)>;

// Where a file's access list lives: in the file system (Windows), or only as the Unix mode bits
// that Wine maps it to by rules of its own, so that applying one to a new file changes its mode.
// By default, whichever this system has.
enum class AccessLists { of_the_system, kept, mode_bits };

namespace replacement {
class System;
}

// New content for a file: written to a temporary file beside it, which nobody else may open,
// flushed to disk, given the original's attributes and creation time, then put in the original's
// place in one step. Where the path is a link, the file it points to is rewritten and the link
// stays. Until commit succeeds the original is untouched; a writer that is destroyed uncommitted
// removes its temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, FaultInjector inject = {},
                           AccessLists lists = AccessLists::of_the_system,
                           Deadline until = wait_budget());
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Refuses a file the process may not write, as the system would for a normal user (root and
  // Wine ignore the read-only attribute), and removes the temporary files that earlier rewrites
  // of an existing file left and nobody holds.
  FileStatus open();
  // The version of the file that the new content was made from: commit then refuses to put it
  // in place of another, which would undo another program's write.
  void expect(const FileVersion& read);
  FileStatus write(std::string_view bytes);
  // The pieces one after another, in as few calls to the system as it allows.
  FileStatus write(std::span<const std::string_view> pieces);
  FileStatus commit();
  // After a commit where the version was expected: another program's write that came in the
  // moment between the last look at the file and the replace went to the old file, which the
  // replace took from the folder. Where one did, what that file holds now, and the version of
  // the new file now in its place, to make the rewrite again from; nothing otherwise.
  struct LateWrite {
    FileBytes content;
    FileVersion placed;
  };
  std::optional<LateWrite> late_write();
  // After a commit, what the new file could not keep of the old one (its owner, its group, its
  // other names), each in plain words with what puts it back; nothing where it kept everything.
  const std::vector<std::string>& cautions() const;

 private:
  bool fails(WriteStep step) const { return inject_ && inject_(step); }

  FaultInjector inject_;  // before the system's side, which holds on to it
  std::unique_ptr<replacement::System> system_;
  std::optional<FileVersion> expected_;
  std::vector<std::string> cautions_;
};

// Temporary files of earlier rewrites of path that are still there: a rewrite that was killed,
// or a crash. Their names are the target's followed by "~vq", a number and ".tmp".
std::vector<std::string> leftover_temporaries(const std::string& path);

// A copy of path that Windows keeps for the user (VirtualStore) and may show an old program
// such as the game instead of the file itself; nothing where there is none.
std::optional<std::string> virtual_store_copy(const std::string& path);

}  // namespace vq
