#include "patch/lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vq {

namespace {

using Bytes = unsigned char __attribute__((vector_size(16)));

// By reference, not by value: a vector passed by value has another ABI where the machine has no
// vector registers (i686 without SSE).
void load(Bytes& chunk, const char* at) { std::memcpy(&chunk, at, sizeof chunk); }

bool any(const Bytes& hits) {
  std::uint64_t halves[2];
  std::memcpy(halves, &hits, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// Finds line ends sixteen bytes at a time, a CR and an LF in one pass: the game's files are
// mostly short lines, where two byte searches of the library's per line cost more than the
// search itself. The compiler makes the vector code of the machine (SSE2, NEON) or plain words.
class LineEnds {
 public:
  LineEnds(const char*, const char* end) : end_(end) {}
  // The first CR or LF at or after from, or the end.
  const char* next(const char* from) const {
    const Bytes cr = Bytes{} + static_cast<unsigned char>('\r');
    const Bytes lf = Bytes{} + static_cast<unsigned char>('\n');
    for (; end_ - from >= 16; from += 16) {
      Bytes chunk;
      load(chunk, from);
      const auto hits = (chunk == cr) | (chunk == lf);
      std::uint64_t halves[2];
      std::memcpy(halves, &hits, sizeof halves);
      // Each byte of a hit is all ones; the first is the lowest on a little-endian machine.
      if (halves[0] != 0) return from + first_byte(halves[0]);
      if (halves[1] != 0) return from + 8 + first_byte(halves[1]);
    }
    while (from < end_ && *from != '\r' && *from != '\n') ++from;
    return from;
  }

 private:
  static int first_byte(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
      return std::countr_zero(word) / 8;
    } else {
      return std::countl_zero(word) / 8;
    }
  }
  const char* end_;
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

// Whether every CR of content is followed by an LF and every LF follows a CR: the files as the
// game ships them, where a line is found by its start alone. One pass, sixteen bytes at a time.
bool only_crlf(std::string_view c) {
  if (c.starts_with('\n') || c.ends_with('\r')) return false;
  const Bytes cr = Bytes{} + static_cast<unsigned char>('\r');
  const Bytes lf = Bytes{} + static_cast<unsigned char>('\n');
  Bytes odd = {};
  std::size_t i = 0;
  for (; i + 17 <= c.size(); i += 16) {
    Bytes here;
    Bytes next;
    load(here, c.data() + i);
    load(next, c.data() + i + 1);
    odd |= reinterpret_cast<Bytes>((here == cr) ^ (next == lf));
  }
  if (any(odd)) return false;
  for (; i + 1 < c.size(); ++i) {
    if ((c[i] == '\r') != (c[i + 1] == '\n')) return false;
  }
  return true;
}

// The next line at or after from that begins with key (of two bytes or more), in content of
// CR LF ends only: a line starts at the content's start or after an LF.
const char* next_key_line(const char* from, const char* begin, const char* end,
                          std::string_view key) {
  const auto matches = [&](const char* at) {
    return (at == begin || at[-1] == '\n') && static_cast<std::size_t>(end - at) >= key.size() &&
           std::memcmp(at, key.data(), key.size()) == 0;
  };
  if (from == end) return end;
  if (from == begin && matches(from)) return from;
  if (from == begin) ++from;
  // A line start after an LF: the LF, then the key's first two bytes.
  const Bytes lf = Bytes{} + static_cast<unsigned char>('\n');
  const Bytes k0 = Bytes{} + static_cast<unsigned char>(key[0]);
  const Bytes k1 = Bytes{} + static_cast<unsigned char>(key[1]);
  for (; end - from >= 18; from += 16) {
    Bytes before;
    Bytes first;
    Bytes second;
    load(before, from - 1);
    load(first, from);
    load(second, from + 1);
    const Bytes hits = reinterpret_cast<Bytes>((before == lf) & (first == k0) & (second == k1));
    if (!any(hits)) continue;
    for (int i = 0; i < 16; ++i) {
      if (matches(from + i)) return from + i;
    }
  }
  for (; from < end; ++from) {
    if (matches(from)) return from;
  }
  return end;
}

// The rewrite of content of CR LF ends only, which visits only the lines it replaces.
std::optional<std::size_t> rewrite_crlf(std::string_view content, std::string_view key,
                                        std::string_view new_line, Output& out) {
  std::size_t replaced = 0;
  const char* const begin = content.data();
  const char* const end = begin + content.size();
  const char* run = begin;
  for (const char* at = next_key_line(begin, begin, end, key); at < end;
       at = next_key_line(run, begin, end, key)) {
    const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
    const char* after = cr == nullptr ? end : static_cast<const char*>(cr) + 2;
    if (!out.put({run, static_cast<std::size_t>(at - run)}) || !out.put(new_line) ||
        !out.put("\r\n")) {
      return std::nullopt;
    }
    run = after;
    ++replaced;
    if (run == end) break;
  }
  if (!out.put({run, static_cast<std::size_t>(end - run)})) return std::nullopt;
  // A last line without an end gets one.
  if (run < end && !content.ends_with('\n') && !out.put("\r\n")) return std::nullopt;
  if (!out.flush()) return std::nullopt;
  return replaced;
}

}  // namespace

std::optional<std::size_t> rewrite_lines(std::string_view content, std::string_view key,
                                         std::string_view new_line, const BlockWriter& write,
                                         std::size_t block_size) {
  Output out(write, block_size);
  // A key with a line end in it begins no line; the path that visits every line says so.
  if (key.size() >= 2 && key.find_first_of("\r\n") == std::string_view::npos &&
      only_crlf(content)) {
    return rewrite_crlf(content, key, new_line, out);
  }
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
