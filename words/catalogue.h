#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The translations, as the build writes them from the translators' files: one table a
// language, sorted by the English text's bytes.
namespace words::catalogue {

struct Entry {
  std::string_view english;
  std::string_view translated;
};

std::span<const Entry> chinese();

}  // namespace words::catalogue
