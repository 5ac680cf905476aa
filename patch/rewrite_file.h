#pragma once

#include <string>
#include <string_view>

#include "patch/data_file.h"

namespace vq {

// One attempt at a rewrite: reads the whole file, replaces the lines that begin with key, and
// puts the result in the file's place atomically. Shows nothing.
FileStatus rewrite_file(const std::string& path, std::string_view key, std::string_view new_line);

}  // namespace vq
