// One rewrite of a data file and nothing else, for the benchmark that times whole runs of it
// against a plain copy (bench/plain_copy.c): "rewrite_once F" replaces F's STALLION lines.
#include <cstdio>

#include "patch/rewrite_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rewrite_once FILE\n");
    return 2;
  }
  if (const auto error = vq::rewrite_file(argv[1], "STALLION", "STALLION rewritten once")) {
    std::fprintf(stderr, "%s\n", error->reason.c_str());
    return 1;
  }
  return 0;
}
