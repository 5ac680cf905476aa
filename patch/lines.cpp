#include "patch/lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// Hands the output out in whole blocks, the last one short, so that each write starts on a block
// boundary of the file. A block is a list of pieces: long ones are views into the input, which
// the system copies once on the write; short ones (line ends, a replaced line, short lines) are
// copied into a staging area, where neighbours join, so that a block of short lines stays a few
// pieces rather than thousands.
class Output {
 public:
  Output(const BlockWriter& write, std::size_t block_size)
      : write_(write),
        size_(std::max<std::size_t>(block_size, 1)),
        long_piece_(std::clamp<std::size_t>(size_ / 8, 1, 2048)),
        stage_(std::make_unique_for_overwrite<char[]>(size_)) {}
  bool put(std::string_view piece) {
    while (!piece.empty()) {
      const std::size_t n = std::min(piece.size(), size_ - pending_);
      add(piece.substr(0, n));
      piece.remove_prefix(n);
      if (pending_ == size_ && !flush()) return false;
    }
    return true;
  }
  bool flush() {
    if (pending_ == 0) return true;
    const bool ok = write_(pieces_);
    pieces_.clear();
    pending_ = staged_ = 0;
    last_staged_ = false;
    return ok;
  }

 private:
  void add(std::string_view piece) {
    pending_ += piece.size();
    if (piece.size() >= long_piece_) {
      pieces_.push_back(piece);
      last_staged_ = false;
      return;
    }
    char* at = stage_.get() + staged_;
    std::memcpy(at, piece.data(), piece.size());
    staged_ += piece.size();
    if (last_staged_) {
      pieces_.back() = {pieces_.back().data(), pieces_.back().size() + piece.size()};
    } else {
      pieces_.emplace_back(at, piece.size());
      last_staged_ = true;
    }
  }

  const BlockWriter& write_;
  std::size_t size_;
  std::size_t long_piece_;
  // Never more than one block is staged, so it never moves; left unfilled, since a small file
  // touches only the start of it.
  std::unique_ptr<char[]> stage_;
  std::vector<std::string_view> pieces_;
  std::size_t pending_ = 0;
  std::size_t staged_ = 0;
  bool last_staged_ = false;
};

// Whether the line at from begins with key. Most lines differ from the key in their first byte or
// two, where a loop stops sooner than a call to compare.
bool begins_with(const char* from, const char* line_end, std::string_view key) {
  if (static_cast<std::size_t>(line_end - from) < key.size()) return false;
  for (const char c : key) {
    if (*from++ != c) return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> rewrite_lines(std::string_view content, std::string_view key,
                                         std::string_view new_line, const BlockWriter& write,
                                         std::size_t block_size) {
  Output out(write, block_size);
  std::size_t replaced_lines = 0;
  const char* pos = content.data();
  const char* const end = pos + content.size();
  const char* run = pos;  // start of the input that goes out as it is
  LineEnds line_ends(pos, end);
  while (pos < end) {
    const char* line_end = line_ends.next(pos);
    const bool crlf = end - line_end >= 2 && line_end[0] == '\r' && line_end[1] == '\n';
    const char* after = crlf ? line_end + 2 : (line_end < end ? line_end + 1 : end);
    const std::string_view line(pos, static_cast<std::size_t>(line_end - pos));
    const bool replaced = !line.empty() && begins_with(pos, line_end, key);
    if (replaced || !crlf) {
      if (!out.put({run, static_cast<std::size_t>(pos - run)})) return std::nullopt;
      if (!out.put(replaced ? new_line : line) || !out.put("\r\n")) return std::nullopt;
      run = after;
      replaced_lines += replaced ? 1 : 0;
    }
    pos = after;
  }
  if (!out.put({run, static_cast<std::size_t>(end - run)}) || !out.flush()) return std::nullopt;
  return replaced_lines;
}

bool has_line_beginning_with(std::string_view content, std::string_view key) {
  const char* pos = content.data();
  const char* const end = pos + content.size();
  LineEnds line_ends(pos, end);
  while (pos < end) {
    const char* line_end = line_ends.next(pos);
    if (line_end > pos && begins_with(pos, line_end, key)) return true;
    const bool crlf = end - line_end >= 2 && line_end[0] == '\r' && line_end[1] == '\n';
    pos = crlf ? line_end + 2 : (line_end < end ? line_end + 1 : end);
  }
  return false;
}

}  // namespace vq
