#include <cerrno>
#include <cstring>

#include "words/words.h"

namespace words {

std::string posix_reason(int code) {
  // The C library's own words, for the faults a file or a folder meets; it translates them only
  // where the system has its locale and catalogue, which a fresh system lacks.
  const struct {
    int code;
    std::string_view english;
  } known[] = {
      {ENOENT, words::mark("No such file or directory")},
      {EACCES, words::mark("Permission denied")},
      {EPERM, words::mark("Operation not permitted")},
      {EROFS, words::mark("Read-only file system")},
      {EBUSY, words::mark("Device or resource busy")},
      {ETXTBSY, words::mark("Text file busy")},
      {ENOSPC, words::mark("No space left on device")},
      {EDQUOT, words::mark("Disk quota exceeded")},
      {EIO, words::mark("Input/output error")},
      {EISDIR, words::mark("Is a directory")},
      {ENOTDIR, words::mark("Not a directory")},
      {ELOOP, words::mark("Too many levels of symbolic links")},
      {ENAMETOOLONG, words::mark("File name too long")},
      {ENOMEM, words::mark("Cannot allocate memory")},
      {EFBIG, words::mark("File too large")},
      {EMFILE, words::mark("Too many open files")},
      {ESTALE, words::mark("Stale file handle")},
      {ENOTCONN, words::mark("Transport endpoint is not connected")},
  };
  for (const auto& k : known) {
    if (k.code == code) return std::string(words::text(k.english));
  }
  return std::strerror(code);
}

}  // namespace words
