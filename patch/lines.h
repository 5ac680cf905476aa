#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace vq {

using ChunkWriter = std::function<bool(std::string_view)>;

// Splits content into lines (a line ends at CR LF, a lone LF or a lone CR; the end of the content
// ends a last line that has characters), replaces every line that begins with key by new_line,
// and hands the result, each line followed by CR LF, to write in whole blocks of block_size bytes
// (a piece may be several blocks; only the last is short). Returns false as soon as write does.
// Bytes are compared and kept as they are.
bool rewrite_lines(std::string_view content, std::string_view key, std::string_view new_line,
                   const ChunkWriter& write, std::size_t block_size = std::size_t{256} << 10);

}  // namespace vq
