#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

enum class FileFault { not_found, access_denied, read_only, in_use, other };

// A failed file operation, with the operating system's own words for why.
struct FileError {
  FileFault fault;
  std::string reason;
};

using FileStatus = std::optional<FileError>;

// Paths are UTF-8 and use backslashes; the POSIX build reads them as slashes.
FileStatus read_whole_file(const std::string& path, std::string& contents);

// The steps of an atomic rewrite, named so that tests can make any one of them fail.
enum class WriteStep { check, create, write, flush, close, replace };
using FaultInjector = std::function<bool(WriteStep)>;

// New content for an existing file: written to a temporary file beside it, flushed to disk, then
// put in its place in one step. Until commit succeeds the original is untouched; a writer that is
// destroyed uncommitted removes its temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, FaultInjector inject = {});
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Refuses a read-only target, as the system would for a normal user (root and Wine ignore it).
  FileStatus open();
  FileStatus write(std::string_view bytes);
  FileStatus commit();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vq
