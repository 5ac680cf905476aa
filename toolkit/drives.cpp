#include "toolkit/drives.h"

namespace tk::drives {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::vector<Entry> entries(const std::vector<Drive>& drives, const VolumeName& volume_name) {
  std::vector<Entry> out;
  out.reserve(drives.size());
  for (const Drive& d : drives) {
    Entry e{d.root, d.root.substr(0, 2)};
    if (d.type == Type::fixed || d.type == Type::ram) {
      if (const auto name = volume_name(d.root); name && !name->empty()) {
        e.label += " [" + *name + "]";
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

int initial(const std::vector<Entry>& entries, std::string_view program_folder) {
  if (entries.empty()) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& root = entries[i].root;
    if (program_folder.size() >= 2 && root.size() >= 2 && program_folder[1] == ':' &&
        upper(root[0]) == upper(program_folder[0])) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

bool chooses(Input input, int highlighted, int in_use) {
  if (input == Input::highlight || highlighted < 0) return false;
  return highlighted != in_use;
}

std::string unreadable(std::string_view root, std::string_view reason) {
  return "The drive " + std::string(root) + " cannot be read.\n\n" + std::string(reason);
}

}  // namespace tk::drives
