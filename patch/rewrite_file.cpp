#include "patch/rewrite_file.h"

#include <new>
#include <optional>

#include "patch/lines.h"
#include "words/words.h"

namespace vq {

namespace {

// Goes by the byte order mark alone: FF FE for little-endian text, FE FF for big-endian. Content
// of fewer than two bytes never counts as UTF-16.
bool utf16_text(std::string_view content) {
  return content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF");
}

// Puts content, with its key lines replaced, in the place of the version of path it was read
// from. A write by another program that came in the very moment of the replace is in late.
FileStatus write_over(const std::string& path, std::string_view content, const FileVersion& read,
                      std::string_view key, std::string_view new_line, FaultInjector inject,
                      Rewritten* done, Deadline until,
                      std::optional<FileReplacement::LateWrite>* late) {
  FileReplacement replacement(path, std::move(inject), AccessLists::of_the_system, until);
  if (FileStatus error = replacement.open()) return error;
  replacement.expect(read);
  FileStatus write_error;
  const auto lines =
      rewrite_lines(content, key, new_line, [&](std::span<const std::string_view> block) {
        write_error = replacement.write(block);
        return !write_error;
      });
  if (write_error) return write_error;
  if (FileStatus error = replacement.commit()) return error;
  // Every block was written, so the count is there.
  if (done != nullptr) *done = {*lines, replacement.cautions()};
  if (late != nullptr) *late = replacement.late_write();
  return std::nullopt;
}

FileStatus attempt(const std::string& path, std::string_view key, std::string_view new_line,
                   FaultInjector inject, Rewritten* done, Deadline until,
                   std::optional<FileReplacement::LateWrite>& late) {
  FileBytes bytes;
  FileVersion read;
  if (FileStatus error = read_whole_file(path, bytes, until, &read)) {
    if (error->fault != FileFault::not_found) return error;
    // After a crash the temporary file may be all that is left of the data file.
    for (const std::string& temp : leftover_temporaries(path)) {
      error->note += words::format(
          "An earlier rewrite that did not finish left\n{file}\nIt may be the only copy of the "
          "file, so it was kept: rename it to the data file's name to have the file back.\n\n",
          {{"file", temp}});
    }
    return error;
  }
  const std::string_view content = bytes.view();
  if (utf16_text(content)) {
    return FileError{FileFault::utf16, std::string(words::text("The file is stored as UTF-16 "
                                                               "text, which the game does not "
                                                               "read."))};
  }
  // Where no line is replaced the file stays as it is, byte for byte and the very file: a new
  // one would change its line ends, split its hard links and take its owner.
  if (!has_line_beginning_with(content, key)) {
    if (done != nullptr) *done = {};
    return std::nullopt;
  }
  return write_over(path, content, read, key, new_line, std::move(inject), done, until, &late);
}

}  // namespace

FileStatus rewrite_file(const std::string& path, std::string_view key, std::string_view new_line,
                        FaultInjector inject, Rewritten* done, Deadline until) {
  try {
    // Another program's write between the read and the replace (a sync client, an editor, the
    // game) would be undone: what it wrote is read and rewritten once, and a second such write
    // says that it is still writing.
    std::optional<FileReplacement::LateWrite> late;
    FileStatus status = attempt(path, key, new_line, inject, done, until, late);
    if (status && status->fault == FileFault::changing) {
      status = attempt(path, key, new_line, inject, done, until, late);
    }
    // A write that came in the moment of the replace went to the old file, which is gone from
    // the folder: the rewrite is made once more from what that file holds now, in the place of
    // the new one. What the first replace could not keep of the old file is what is told.
    if (!status && late) {
      Rewritten again;
      status = write_over(path, late->content.view(), late->placed, key, new_line,
                          std::move(inject), done != nullptr ? &again : nullptr, until, nullptr);
      if (!status && done != nullptr) done->replaced = again.replaced;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // The writer has removed its temporary file on the way out.
    return FileError{FileFault::other,
                     std::string(words::text("There is not enough memory to rewrite the file."))};
  }
}

}  // namespace vq
