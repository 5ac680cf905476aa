#pragma once

#include <string>

#include "patch/data_file.h"

namespace vq {

// What the error box says when a rewrite of path failed: the system's reason, what the user can
// do about it, and what became of the file.
std::string failure_prompt(const std::string& path, const FileError& error);

}  // namespace vq
