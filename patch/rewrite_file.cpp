#include "patch/rewrite_file.h"

#include <new>

#include "patch/lines.h"

namespace vq {

FileStatus rewrite_file(const std::string& path, std::string_view key, std::string_view new_line) {
  std::string content;
  try {
    if (FileStatus error = read_whole_file(path, content)) return error;
  } catch (const std::bad_alloc&) {
    return FileError{FileFault::other, "There is not enough memory to read the whole file."};
  }
  FileReplacement replacement(path);
  if (FileStatus error = replacement.open()) return error;
  FileStatus write_error;
  rewrite_lines(content, key, new_line, [&](std::string_view chunk) {
    write_error = replacement.write(chunk);
    return !write_error;
  });
  if (write_error) return write_error;
  return replacement.commit();
}

}  // namespace vq
