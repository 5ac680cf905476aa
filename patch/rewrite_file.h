#pragma once

#include <string>
#include <string_view>

#include "patch/data_file.h"

namespace vq {

// One attempt at a rewrite: reads the whole file, replaces the lines that begin with key, and
// puts the result in the file's place atomically. Shows nothing; running out of memory anywhere
// in it is an error like any other. Where replaced is given, it gets the number of lines
// replaced.
FileStatus rewrite_file(const std::string& path, std::string_view key, std::string_view new_line,
                        FaultInjector inject = {}, std::size_t* replaced = nullptr);

// What the error box says when a rewrite of path failed: the system's reason, what the user can
// do about it, and that the file was not changed.
std::string failure_prompt(const std::string& path, const FileError& error);

}  // namespace vq
