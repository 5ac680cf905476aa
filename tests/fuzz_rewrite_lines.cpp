// A fuzz target: the line rewrite against its plain reading, on any bytes. The first byte gives
// the key's length, the second the size of the pieces the output is handed out in; the key comes
// next, and the rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/lines.h"
#include "tests/line_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t key_size = 1 + data[0] % 12;
  const std::size_t chunk = 1 + data[1] % 64;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (rest.size() < key_size) return 0;
  const std::string_view key = rest.substr(0, key_size);
  const std::string_view content = rest.substr(key_size);
  std::string got;
  vq::rewrite_lines(
      content, key, "NEW LINE",
      [&](std::span<const std::string_view> block) {
        for (const std::string_view piece : block) got += piece;
        return true;
      },
      chunk);
  if (got != vq::testing::reference_rewrite(content, key, "NEW LINE")) {
    std::fprintf(stderr, "difference: key of %zu bytes, pieces of %zu, file of %zu bytes\n",
                 key.size(), chunk, content.size());
    std::abort();
  }
  return 0;
}
