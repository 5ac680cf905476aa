#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "patch/data_file.h"

namespace vq {

// What a rewrite that succeeded did: the number of lines it replaced, and what the new file could
// not keep of the old one, for the user to hear.
struct Rewritten {
  std::size_t replaced = 0;
  std::vector<std::string> cautions;
};

// One attempt at a rewrite: reads the whole file, replaces the lines that begin with key, and
// puts the result in the file's place atomically; where no line begins with key, it writes
// nothing. Shows nothing; running out of memory anywhere
// in it is an error like any other. Where done is given, it says what the rewrite did. A hold of
// the file by another program is waited out until the deadline at most.
FileStatus rewrite_file(const std::string& path, std::string_view key, std::string_view new_line,
                        FaultInjector inject = {}, Rewritten* done = nullptr,
                        Deadline until = wait_budget());

}  // namespace vq
