// The folder list's reads on Linux.
#include <filesystem>
#include <system_error>

#include "toolkit/folders.h"
#include "words/words.h"

namespace tk::folders {

std::optional<std::string> subfolders(std::string_view folder, std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  names.clear();
  std::error_code ec;
  // Every subfolder, dot-folders too: that is where Steam keeps its libraries. The names are the
  // folders' own bytes.
  for (fs::directory_iterator it(fs::path(std::string(folder)), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(it->path().filename().string());
  }
  if (ec) {
    names.clear();
    return words::posix_reason(ec.value());
  }
  sort_for_listing(names);
  return std::nullopt;
}

}  // namespace tk::folders
