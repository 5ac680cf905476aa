#include "toolkit/folders.h"

namespace tk::folders {

namespace {

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A path of Linux's kind, below "/", separates its folders with "/"; any other with "\".
bool is_posix(std::string_view path) { return path.starts_with('/'); }

char separator_of(std::string_view path) { return is_posix(path) ? '/' : '\\'; }

}  // namespace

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
  return "The folder " + std::string(path) + " cannot be opened.\n\n" + std::string(reason);
}

}  // namespace tk::folders
