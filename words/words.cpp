/*
 * Keeps the language in use and finds an English text's translation in the catalogue's sorted
 * table. The lookups share one binary search and fall back to the English given, which the
 * returned view then points into, so the caller's storage must outlive it. What text or text_in
 * cannot find stays listed until take_misses empties the list.
 */
#include "words/words.h"

#include <algorithm>

#include "words/catalogue.h"

namespace words {

namespace {

// Chosen once at the start, before any window; tests choose again between cases. The texts are
// asked for by the windows' one thread.
Language current = Language::english;

std::vector<std::string>& misses() {
  static std::vector<std::string> list;
  return list;
}

// Null for any lookup in English. The halving needs the table in the byte order string_view
// compares by.
const catalogue::Entry* find(std::string_view english, Language language) {
  if (language != Language::chinese) return nullptr;
  const std::span<const catalogue::Entry> table = catalogue::chinese();
  const auto at = std::lower_bound(
      table.begin(), table.end(), english,
      [](const catalogue::Entry& e, std::string_view key) { return e.english < key; });
  return at != table.end() && at->english == english ? &*at : nullptr;
}

}  // namespace

std::string_view text(std::string_view english) {
  if (current == Language::english) return english;
  if (const catalogue::Entry* e = find(english, current)) return e->translated;
  misses().emplace_back(english);
  return english;
}

std::string_view text_in(std::string_view context, std::string_view english) {
  if (current == Language::english) return english;
  // As gettext keys a text in a context: the context, EOT, the text.
  std::string key(context);
  key += '\x04';
  key += english;
  if (const catalogue::Entry* e = find(key, current)) return e->translated;
  misses().push_back(std::move(key));
  // The key is local and holds the separator, so the bare English goes back.
  return english;
}

std::string format(std::string_view english, Values values) {
  const std::string_view pattern = text(english);
  std::string out;
  out.reserve(pattern.size() + 64);
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      const std::size_t end = pattern.find('}', i);
      if (end != std::string_view::npos) {
        const std::string_view name = pattern.substr(i + 1, end - i - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto& v) { return v.first == name; });
        if (value != values.end()) {
          // Values go straight to the output and are not scanned again: a folder named "/a {b}"
          // keeps its braces.
          out += value->second;
          i = end + 1;
          continue;
        }
      }
    }
    // A brace with an unknown name or no closing brace also comes here, and is shown as written.
    out += pattern[i++];
  }
  return out;
}

std::string_view caption(std::string_view english) {
  const catalogue::Entry* e = find(english, current);
  return e != nullptr ? e->translated : english;
}

void use(Language language) { current = language; }
Language in_use() { return current; }

bool has(std::string_view english, Language language) {
  // English needs no entry: the text is its own translation.
  return language == Language::english || find(english, language) != nullptr;
}

std::vector<std::string> take_misses() {
  std::vector<std::string> out;
  out.swap(misses());
  return out;
}

}  // namespace words
