#include "patch/lines.h"

#include <algorithm>
#include <cstring>
#include <string>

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

// Collects the output: short pieces are gathered into chunks, long runs of unchanged input go
// to the writer straight from the input, so that a file with few matches costs little more than
// a copy.
class Output {
 public:
  Output(const ChunkWriter& write, std::size_t chunk_size) : write_(write), size_(chunk_size) {
    chunk_.reserve(chunk_size + 256);
  }
  bool put(std::string_view piece) {
    if (piece.size() >= std::min<std::size_t>(size_, 65536)) return flush() && write_(piece);
    chunk_.append(piece);
    return chunk_.size() < size_ || flush();
  }
  bool flush() {
    if (chunk_.empty()) return true;
    const bool ok = write_(chunk_);
    chunk_.clear();
    return ok;
  }

 private:
  const ChunkWriter& write_;
  std::size_t size_;
  std::string chunk_;
};

}  // namespace

bool rewrite_lines(std::string_view content, std::string_view key, std::string_view new_line,
                   const ChunkWriter& write, std::size_t chunk_size) {
  Output out(write, chunk_size);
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
