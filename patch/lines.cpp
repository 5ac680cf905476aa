#include "patch/lines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace vq {

namespace {

// Finds line ends with the library's byte search, which is far faster than a loop of our own.
// The next LF is remembered, so that a file of lone CRs is not searched to its end per line.
class LineEnds {
 public:
  LineEnds(const char* begin, const char* end) : end_(end), next_lf_(search(begin, end, '\n')) {}
  // The first CR or LF at or after from, or the end.
  const char* next(const char* from) {
    if (next_lf_ < from) next_lf_ = search(from, end_, '\n');
    return search(from, next_lf_, '\r');
  }

 private:
  static const char* search(const char* from, const char* to, char byte) {
    if (from == to) return to;
    const void* hit = std::memchr(from, byte, static_cast<std::size_t>(to - from));
    return hit == nullptr ? to : static_cast<const char*>(hit);
  }
  const char* end_;
  const char* next_lf_;
};

// Collects the output in whole blocks: everything is copied into one reused block, and only full
// blocks are written, the last one short, so that each write starts on a block boundary of the
// file. Where the block is empty, whole blocks of a long unchanged run go straight from the input.
class Output {
 public:
  Output(const ChunkWriter& write, std::size_t block_size)
      : write_(write), size_(std::max<std::size_t>(block_size, 1)), block_(size_, '\0') {}
  bool put(std::string_view piece) {
    while (!piece.empty()) {
      if (used_ == 0 && piece.size() >= size_) {
        const std::size_t whole = piece.size() - piece.size() % size_;
        if (!write_(piece.substr(0, whole))) return false;
        piece.remove_prefix(whole);
        continue;
      }
      const std::size_t n = std::min(piece.size(), size_ - used_);
      std::memcpy(block_.data() + used_, piece.data(), n);
      used_ += n;
      piece.remove_prefix(n);
      if (used_ == size_ && !flush()) return false;
    }
    return true;
  }
  bool flush() {
    if (used_ == 0) return true;
    const std::size_t n = std::exchange(used_, 0);
    return write_({block_.data(), n});
  }

 private:
  const ChunkWriter& write_;
  std::size_t size_;
  std::string block_;
  std::size_t used_ = 0;
};

}  // namespace

bool rewrite_lines(std::string_view content, std::string_view key, std::string_view new_line,
                   const ChunkWriter& write, std::size_t block_size) {
  Output out(write, block_size);
  const char* pos = content.data();
  const char* const end = pos + content.size();
  const char* run = pos;  // start of the input that goes out as it is
  LineEnds line_ends(pos, end);
  while (pos < end) {
    const char* line_end = line_ends.next(pos);
    const bool crlf = end - line_end >= 2 && line_end[0] == '\r' && line_end[1] == '\n';
    const char* after = crlf ? line_end + 2 : (line_end < end ? line_end + 1 : end);
    const std::string_view line(pos, static_cast<std::size_t>(line_end - pos));
    // The first byte settles almost every line without a call to compare the rest.
    const bool replaced =
        !line.empty() && (key.empty() || line.front() == key.front()) && line.starts_with(key);
    if (replaced || !crlf) {
      if (!out.put({run, static_cast<std::size_t>(pos - run)})) return false;
      if (!out.put(replaced ? new_line : line) || !out.put("\r\n")) return false;
      run = after;
    }
    pos = after;
  }
  return out.put({run, static_cast<std::size_t>(end - run)}) && out.flush();
}

}  // namespace vq
