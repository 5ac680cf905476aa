/*
 * Drives an atomic file replacement in a fixed order and leaves the system calls to
 * replacement::System. open makes a temporary file beside the target, write fills it, and commit
 * flushes it, carries the old file's access over and swaps it in, so they must be called in that
 * order, with expect before commit where a version check is wanted. Ahead of these stages an
 * injected fault can end the call with an error. The read loop and its buffer serve whole-file
 * reads.
 */
#include "patch/replacement.h"

#include <cstring>

#include "words/words.h"

namespace vq {

namespace replacement {

namespace {

constexpr std::string_view temp_mark = "~vq";
constexpr std::string_view temp_end = ".tmp";

}  // namespace

std::string temporary_suffix(unsigned n) {
  return std::string(temp_mark) + std::to_string(n) + std::string(temp_end);
}

// The size must be strictly greater, so something has to stand between mark and end, and the two
// cannot overlap: for "a.dat" 5 + 3 + 4 = 12, so "a.dat~vq0.tmp" with 13 passes and "a.dat~vq.tmp"
// does not.
bool is_temporary_of(std::string_view entry, std::string_view target_name) {
  return entry.size() > target_name.size() + temp_mark.size() + temp_end.size() &&
         entry.starts_with(target_name) &&
         entry.substr(target_name.size()).starts_with(temp_mark) && entry.ends_with(temp_end);
}

// For a file of 10 bytes at least 11 are asked for: one read can fill 10, and the next, with room
// left, gets 0 and ends the loop. On an error contents is left empty.
FileStatus read_all(std::uint64_t size_hint, FileBytes& contents, const ReadSome& read_some) {
  contents.clear();
  // One byte more than the size, so that meeting the end needs no second allocation.
  char* data = contents.make_room(static_cast<std::size_t>(size_hint) + 1);
  std::size_t filled = 0;
  for (;;) {
    // The file grew meanwhile.
    if (filled == contents.room()) data = contents.make_room(contents.room() + (1u << 20));
    std::size_t got = 0;
    if (FileStatus error = read_some(data + filled, contents.room() - filled, got)) {
      contents.clear();
      return error;
    }
    if (got == 0) break;
    filled += got;
  }
  contents.resize(filled);
  return std::nullopt;
}

}  // namespace replacement

// A request within room_ returns the same block; a larger one replaces it, so a pointer from an
// earlier call must not be used afterwards.
char* FileBytes::make_room(std::size_t n) {
  if (n > room_) {
    std::unique_ptr<char[]> more = std::make_unique_for_overwrite<char[]>(n);
    if (size_ > 0) std::memcpy(more.get(), data_.get(), size_);
    data_ = std::move(more);
    room_ = n;
  }
  return data_.get();
}

FileStatus read_whole_file(const std::string& path, std::string& contents, Deadline until,
                           FileVersion* version) {
  FileBytes bytes;
  FileStatus status = read_whole_file(path, bytes, until, version);
  contents.assign(bytes.view());
  return status;
}

namespace {

FileError injected() { return {FileFault::other, "Simulated failure."}; }

}  // namespace

// System is handed the member inject_, since the parameter has been moved from by then; inject_
// must therefore be declared before system_.
FileReplacement::FileReplacement(std::string path, FaultInjector inject, AccessLists lists,
                                 Deadline until)
    : inject_(std::move(inject)),
      system_(std::make_unique<replacement::System>(path, lists, inject_, until)) {}

FileReplacement::~FileReplacement() = default;

FileStatus FileReplacement::open() {
  if (fails(WriteStep::check)) return injected();
  bool exists = false;
  if (FileStatus error = system_->examine(exists)) return error;
  // Litter of killed rewrites goes only while the file itself is there: without it, a temporary
  // file may be the only copy.
  if (exists) {
    for (const std::string& temp : system_->temporaries()) system_->remove_unheld(temp);
  }
  if (fails(WriteStep::create)) return injected();
  // A taken name only moves on to the next n; any other error ends the search at once.
  for (unsigned n = 0; n < replacement::names_to_try; ++n) {
    bool taken = false;
    if (FileStatus error = system_->create(n, taken)) return error;
    if (!taken) return std::nullopt;
  }
  return FileError{
      FileFault::other,
      std::string(words::text("Every name for a temporary file beside the data file is taken."))};
}

void FileReplacement::expect(const FileVersion& read) { expected_ = read; }

FileStatus FileReplacement::write(std::string_view bytes) {
  return write(std::span<const std::string_view>(&bytes, 1));
}

FileStatus FileReplacement::write(std::span<const std::string_view> pieces) {
  if (fails(WriteStep::write)) return injected();
  return system_->write(pieces);
}

// The target is untouched until the last call, so an earlier error leaves the old file in place.
// The version is compared after the slower steps, and replace gets it too.
FileStatus FileReplacement::commit() {
  if (fails(WriteStep::flush)) return injected();
  if (FileStatus error = system_->flush()) return error;
  if (fails(WriteStep::carry)) return injected();
  system_->carry(cautions_);
  if (expected_) {
    FileVersion now;
    if (FileStatus error = system_->version(now)) return error;
    if (now != *expected_) {
      return FileError{FileFault::changing,
                       std::string(words::text(
                           "Another program changed the file while Velquist was rewriting it."))};
    }
  }
  if (fails(WriteStep::replace)) return injected();
  return system_->replace(expected_ ? &*expected_ : nullptr);
}

std::optional<FileReplacement::LateWrite> FileReplacement::late_write() {
  LateWrite late;
  if (!system_->late_write(late.content, late.placed)) return std::nullopt;
  return late;
}

const std::vector<std::string>& FileReplacement::cautions() const { return cautions_; }

std::vector<std::string> leftover_temporaries(const std::string& path) {
  return replacement::System(path, AccessLists::of_the_system, {}, wait_budget()).temporaries();
}

}  // namespace vq
