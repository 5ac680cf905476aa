/*
 * Turns the system's language settings into one of the languages the program has. The environment
 * is first flattened into a list of names, best first; choose then walks that list and takes the
 * first name that spoken can place. Nothing here changes the language in use: the result goes back
 * to the caller.
 */
#include <cstdlib>
#include <optional>

#include "words/words.h"

namespace words {

namespace {

// The language a system's name stands for, where the program speaks it.
std::optional<Language> spoken(std::string_view name) {
  // The name's parts, before any encoding (".UTF-8") or modifier ("@euro").
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty()) return std::nullopt;
  if (name == "C" || name == "POSIX") return Language::english;
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // One empty part to begin with, so that parts[0] and back() exist; "zh_TW" ends as "zh" and
  // "tw".
  std::vector<std::string> parts(1);
  for (const char c : name) {
    if (c == '-' || c == '_') {
      parts.emplace_back();
    } else {
      parts.back() += lower(c);
    }
  }
  if (parts[0] == "en") return Language::english;
  if (parts[0] != "zh") return std::nullopt;
  bool simplified = true;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // Hans settles it whatever region follows: "zh-Hans-HK" is Chinese, while "zh-Hant-CN" runs
    // through the loop and is refused.
    if (p == "hans") return Language::chinese;
    if (p == "hant" || p == "tw" || p == "hk" || p == "mo") simplified = false;
  }
  if (simplified) return Language::chinese;
  return std::nullopt;
}

}  // namespace

Language choose(const std::vector<std::string>& preferred, bool chinese_shows) {
  for (const std::string& name : preferred) {
    const std::optional<Language> language = spoken(name);
    if (!language) continue;
    // Later names are not tried: they could give only English or the same Chinese.
    if (*language == Language::chinese && !chinese_shows) return Language::english;
    return *language;
  }
  return Language::english;
}

std::vector<std::string> posix_preferences(const char* language, const char* lc_all,
                                           const char* lc_messages, const char* lang) {
  std::vector<std::string> out;
  if (language != nullptr && *language != '\0') {
    std::string_view list(language);
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      // Empty items are skipped, so ":" leaves the list empty and the locale variables decide.
      if (colon != 0) out.emplace_back(list.substr(0, colon));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
    if (!out.empty()) return out;
  }
  for (const char* locale : {lc_all, lc_messages, lang}) {
    if (locale != nullptr && *locale != '\0') return {locale};
  }
  return out;
}

std::vector<std::string> environment_preferences() {
  return posix_preferences(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                           std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace words
