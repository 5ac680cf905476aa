# Writes files of the source tree into a header as byte arrays, for tests that run where the tree
# is not at hand (Windows tests under Wine). Names are the files' own, without their folders.
function(vq_embed header)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(file IN LISTS ARGN)
    file(READ ${CMAKE_SOURCE_DIR}/${file} hex HEX)
    string(REGEX REPLACE "(..)" "0x\\1," hex "${hex}")
    get_filename_component(name ${file} NAME)
    string(APPEND arrays "inline constexpr std::uint8_t file${index}[] = {${hex}};\n")
    string(APPEND entries "    File{\"${name}\", file${index}},\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${file})
    math(EXPR index "${index} + 1")
  endforeach()
  file(CONFIGURE OUTPUT ${header} @ONLY CONTENT "#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace embedded {
struct File {
  std::string_view name;
  std::span<const std::uint8_t> bytes;
};
${arrays}inline constexpr File files[] = {
${entries}};
}  // namespace embedded
")
endfunction()
