#include "patch/lines.h"

#include <cstring>
#include <string>

namespace vq {

namespace {

const char* find_byte(const char* from, const char* to, char byte) {
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

}  // namespace

bool rewrite_lines(std::string_view content, std::string_view key, std::string_view new_line,
                   const ChunkWriter& write, std::size_t chunk_size) {
  std::string chunk;
  chunk.reserve(chunk_size + new_line.size() + 256);
  const char* pos = content.data();
  const char* const end = pos + content.size();
  // The next LF is remembered, so that a file of lone CRs is not searched to its end per line.
  const char* next_lf = nullptr;
  while (pos < end) {
    if (next_lf == nullptr || next_lf < pos) {
      next_lf = find_byte(pos, end, '\n');
      if (next_lf == nullptr) next_lf = end;
    }
    const char* line_end = next_lf;
    const char* after = next_lf == end ? end : next_lf + 1;
    if (const char* cr = find_byte(pos, next_lf, '\r'); cr != nullptr) {
      line_end = cr;
      after = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
    }
    const std::string_view line(pos, static_cast<std::size_t>(line_end - pos));
    chunk.append(line.starts_with(key) ? new_line : line);
    chunk.append("\r\n");
    if (chunk.size() >= chunk_size) {
      if (!write(chunk)) return false;
      chunk.clear();
    }
    pos = after;
  }
  return chunk.empty() || write(chunk);
}

}  // namespace vq
