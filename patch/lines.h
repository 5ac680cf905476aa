#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace vq {

// One block of the output, as pieces to be written one after another.
using BlockWriter = std::function<bool(std::span<const std::string_view>)>;

// Splits content into lines (a line ends at CR LF, a lone LF or a lone CR; the end of the content
// ends a last line that has characters), replaces every line that begins with key by new_line,
// and hands the result, each line followed by CR LF, to write one block of block_size bytes at a
// time (only the last is short). Gives the number of lines replaced, or nothing as soon as write
// fails. Bytes are compared and kept as they are.
std::optional<std::size_t> rewrite_lines(std::string_view content, std::string_view key,
                                         std::string_view new_line, const BlockWriter& write,
                                         std::size_t block_size = std::size_t{256} << 10);

// Whether rewrite_lines would replace a line of content: one that begins with key.
bool has_line_beginning_with(std::string_view content, std::string_view key);

}  // namespace vq
