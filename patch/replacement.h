#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "patch/data_file.h"

// What both data-file layers share: the one policy of an atomic replacement, and the read loop,
// over the few things that only the system can do, which each platform's file gives.
namespace vq::replacement {

// A target's temporary files are named after it: "handling.cfg~vq3.tmp".
std::string temporary_suffix(unsigned n);
bool is_temporary_of(std::string_view entry, std::string_view target_name);
// How many names are tried before a rewrite gives up making its temporary file.
inline constexpr unsigned names_to_try = 100;

// Reads a whole file of about size_hint bytes through read_some, which puts up to want bytes at
// where and tells how many it got, none at the end.
using ReadSome = std::function<FileStatus(char* where, std::size_t want, std::size_t& got)>;
FileStatus read_all(std::uint64_t size_hint, FileBytes& contents, const ReadSome& read_some);

// The system's side of one replacement of a file: one realisation per platform.
class System {
 public:
  System(const std::string& path, AccessLists lists, const FaultInjector& inject, Deadline until);
  // Removes a temporary file that was not put in place.
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // Whether the target is there. A target this process may not write is refused as the system
  // would refuse a normal user (root and Wine ignore the read-only attribute); what the new file
  // is to carry of it is read now.
  FileStatus examine(bool& exists);
  // The target's temporary files that are there now, as a user would write their paths.
  std::vector<std::string> temporaries() const;
  // Removes a temporary file unless a running rewrite holds it.
  void remove_unheld(const std::string& temporary);
  // Makes the temporary file of the n-th name beside the target, shared with nobody; taken says
  // that the name is another's.
  FileStatus create(unsigned n, bool& taken);
  FileStatus write(std::span<const std::string_view> pieces);
  FileStatus flush();
  // Gives the new file what the file system keeps of the old one's (attributes, times, access,
  // owner) as far as it lets this process; what it refuses leaves the folder's defaults, or less,
  // and where that leaves someone less than before, cautions says so.
  void carry(std::vector<std::string>& cautions);
  // Which version of the target is there now.
  FileStatus version(FileVersion& now);
  // After the replace: where another program wrote the file in the moment between the last
  // look at it (as version read) and the replace, what the file that stood there holds now, and
  // the version of the new file in its place. Linux only: Windows refuses the replace of a file
  // another program has open for writing, unless it shares the delete, which the game does not.
  bool late_write(FileBytes& content, FileVersion& placed);
  // Puts the temporary file in the target's place in one step, and makes sure that the file now
  // under the target's name is the one this rewrite wrote.
  FileStatus replace(const FileVersion* read);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vq::replacement
