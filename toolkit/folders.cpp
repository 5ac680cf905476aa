#include "toolkit/folders.h"

#include <algorithm>

#include "words/words.h"

namespace tk::folders {

namespace {

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A path of Linux's kind, below "/", separates its folders with "/"; any other with "\".
bool is_posix(std::string_view path) { return path.starts_with('/'); }

char separator_of(std::string_view path) { return is_posix(path) ? '/' : '\\'; }

// The next code point of UTF-8 text at i, i moved past it; a byte that starts no valid sequence
// stands for itself past the last code point, so that every name sorts somewhere.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 1) {
    ++i;
    return lead;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0x110000 + lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0x110000 + lead;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return c;
}

// The capital of a small letter of the Latin, Greek and Cyrillic alphabets; any other code
// point as it is.
char32_t capital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à to þ, not ÷
  if (c == 0xFF) return 0x178;                               // ÿ
  // Latin Extended-A pairs each capital with its small letter, the capital on the even code
  // point, but from Ĺ to ň and from Ź to ž on the odd one.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return c & ~char32_t{1};
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 0 ? c - 1 : c;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // α to ω, not final ς
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // а to я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // ѐ to џ
  return c;
}

}  // namespace

bool listed_before(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = capital(next_code_point(a, i));
    const char32_t y = capital(next_code_point(b, j));
    if (x != y) return x < y;
  }
  return i == a.size() && j < b.size();
}

void sort_for_listing(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), listed_before);
}

std::string root_of(std::string_view path) {
  if (is_posix(path)) return "/";
  if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
    return std::string(path.substr(0, 2)) + '\\';
  }
  if (path.starts_with("\\\\")) {
    // \\server\share: the share is the root; a server alone is no folder.
    const std::size_t server_end = path.find('\\', 2);
    if (server_end == std::string_view::npos || server_end == 2) return {};
    const std::size_t share_end = path.find('\\', server_end + 1);
    const std::string_view share = path.substr(0, share_end);
    if (share.size() == server_end + 1) return {};
    return std::string(share) + '\\';
  }
  return {};
}

std::vector<std::string> chain(std::string_view path) {
  const std::string root = root_of(path);
  if (root.empty()) return {std::string(path)};
  std::vector<std::string> out{root};
  std::string walked = root;
  const char separator = separator_of(path);
  for (std::size_t pos = root.size() - 1; pos < path.size();) {
    std::size_t next = path.find(separator, pos);
    if (next == std::string_view::npos) next = path.size();
    if (next > pos) {
      walked = child(walked, path.substr(pos, next - pos));
      out.push_back(walked);
    }
    pos = next + 1;
  }
  return out;
}

std::string child(std::string_view folder, std::string_view name) {
  std::string out(folder);
  const char separator = separator_of(folder);
  if (out.empty() || out.back() != separator) out += separator;
  out += name;
  return out;
}

std::string label(std::string_view path) {
  const std::string root = root_of(path);
  if (!root.empty() && path.size() <= root.size()) {
    // A share's root shows as the share, without the trailing separator.
    return path.starts_with("\\\\") ? std::string(path.substr(0, root.size() - 1))
                                    : std::string(path);
  }
  const std::size_t slash = path.rfind(separator_of(path));
  return slash == std::string_view::npos ? std::string(path) : std::string(path.substr(slash + 1));
}

std::string normalised(std::string_view path) {
  if (path.size() == 2 && is_drive_letter(path[0]) && path[1] == ':')
    return std::string(path) + '\\';
  if (path.starts_with("\\\\") && root_of(path).size() == path.size() + 1) {
    return std::string(path) + '\\';
  }
  return std::string(path);
}

bool offered(std::string_view name, bool hidden, bool system, const Shown& shown) {
  if (!hidden) return true;
  if (system) return shown.hidden && shown.protected_system;
  return shown.hidden || (shown.dot_names && name.starts_with('.'));
}

std::string cannot_open(std::string_view path, std::string_view reason) {
  return words::format("The folder {folder} cannot be opened.\n\n{reason}",
                       {{"folder", path}, {"reason", reason}});
}

Listing listing(std::string_view folder, bool even_unlisted, const ReadSubfolders& read) {
  Listing out;
  std::vector<std::string> names;
  out.reason = read(folder, names);
  if (out.reason && !even_unlisted) {
    out.shown = false;
    return out;
  }
  out.paths = chain(folder);
  out.current = static_cast<int>(out.paths.size()) - 1;
  for (int i = 0; i <= out.current; ++i) out.levels.push_back(i);
  for (const std::string& name : names) {
    out.paths.push_back(child(folder, name));
    out.levels.push_back(out.current + 1);
  }
  return out;
}

}  // namespace tk::folders
