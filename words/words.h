#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every text the program shows, in the player's language. The texts are written in English in
// the code and looked up in a catalogue built into the program from the translators' files, so
// that nothing is read at run time; the language is chosen once, before the first window.
namespace words {

enum class Language { english, chinese };

// Marks a text to translate where it is not looked up at once (a table's row, a layout's
// caption): the catalogue's builder finds it by this mark and fails where it has no
// translation.
constexpr std::string_view mark(std::string_view english) { return english; }

// The text in the language in use; in English where the language is English, and where the
// catalogue lacks it, which the catalogue's builder and the tests do not let pass.
std::string_view text(std::string_view english);

// The text with each {name} in it replaced by its value, in the language in use: a translation
// may put the values in another order.
using Values = std::initializer_list<std::pair<std::string_view, std::string_view>>;
std::string format(std::string_view english, Values values);

// The text as it reads in a context, where one English word has two meanings ("Home": a page,
// and the home folder).
std::string_view text_in(std::string_view context, std::string_view english);

// A caption of a window's layout: translated where the catalogue has it, else as it is, since
// a file's name or an address is a caption too.
std::string_view caption(std::string_view english);

void use(Language language);
Language in_use();

// Whether the catalogue has the text in the language.
bool has(std::string_view english, Language language);

// The texts asked for in a language the catalogue lacks them in, since the program started or
// since the last call; the tests take them here.
std::vector<std::string> take_misses();

// The system's words for an errno code, in the language in use where the catalogue has them;
// for POSIX systems.
std::string posix_reason(int code);

// The language of the first of the languages preferred, best first, that the program speaks,
// or English where it speaks none of them. A name is a system's name for a language: BCP 47
// ("zh-CN", "zh-Hans") or a POSIX locale ("zh_CN.UTF-8"). Simplified Chinese is zh with CN, SG
// or Hans, or zh alone; Traditional (TW, HK, MO, Hant) is not spoken, and "C" is English.
// Chinese is chosen only where the system has a face that shows it: boxes in place of words
// say nothing.
Language choose(const std::vector<std::string>& preferred, bool chinese_shows);

// The languages a Linux program is asked for, in the order gettext reads the environment: the
// list in LANGUAGE where it is set (even under the C locale, so that LANGUAGE=zh_CN alone
// works), else the locale of messages, from LC_ALL, LC_MESSAGES or LANG, the first that is set.
std::vector<std::string> posix_preferences(const char* language, const char* lc_all,
                                           const char* lc_messages, const char* lang);
// The same, from this process's environment.
std::vector<std::string> environment_preferences();

}  // namespace words
