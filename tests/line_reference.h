#pragma once

#include <string>
#include <string_view>

namespace vq::testing {

// The plain reading of the line rules, to hold the fast rewrite against: a line ends at CR LF,
// a lone CR or a lone LF; each line that begins with key becomes line; every line ends in CR LF.
inline std::string reference_rewrite(std::string_view content, std::string_view key,
                                     std::string_view line) {
  std::string out;
  std::size_t i = 0;
  while (i < content.size()) {
    std::size_t end = i;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
    const std::string_view current = content.substr(i, end - i);
    out += current.substr(0, key.size()) == key ? line : current;
    out += "\r\n";
    if (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n') {
      i = end + 2;
    } else {
      i = end + 1;
    }
  }
  return out;
}

}  // namespace vq::testing
