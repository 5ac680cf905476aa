/*
 * Builds the drive list's entries, picks the entry to start on and decides which inputs count as a
 * choice, working only from its arguments and keeping no state between calls.
 */
#include "toolkit/drives.h"

#include "words/words.h"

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
      // An empty name counts as no name, so "C:\" is labelled "C:" and not "C: []".
      if (const auto name = volume_name(d.root); name && !name->empty()) {
        e.label += " [" + *name + "]";
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

int first_of(const std::vector<std::string>& roots, std::string_view program_folder) {
  if (roots.empty()) return -1;
  int best = 0;
  std::size_t best_length = 0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string& root = roots[i];
    // This keeps program_folder[k] in range below and root.back() off an empty string.
    if (root.empty() || program_folder.size() < root.size()) continue;
    // A drive letter is the same drive in either case.
    const bool lettered = root.size() >= 2 && root[1] == ':';
    bool same = true;
    for (std::size_t k = 0; k < root.size() && same; ++k) {
      same = lettered && k == 0 ? upper(root[k]) == upper(program_folder[k])
                                : root[k] == program_folder[k];
    }
    const char last = root.back();
    // Equal sizes are tested before program_folder[root.size()] is read, which would otherwise be
    // past the end. For "/home/deck" and "/home/deckard" index 10 holds 'a', so the root is
    // refused.
    const bool bounded = last == '/' || last == '\\' || program_folder.size() == root.size() ||
                         program_folder[root.size()] == '/' || program_folder[root.size()] == '\\';
    // Only a longer root replaces the best, so the first of two equal ones wins.
    if (same && bounded && root.size() > best_length) {
      best = static_cast<int>(i);
      best_length = root.size();
    }
  }
  return best;
}

bool chooses(Input input, int highlighted, int in_use) {
  if (input == Input::highlight || highlighted < 0) return false;
  return highlighted != in_use;
}

std::string unreadable(std::string_view root, std::string_view reason) {
  return words::format("The drive {drive} cannot be read.\n\n{reason}",
                       {{"drive", root}, {"reason", reason}});
}

}  // namespace tk::drives
