// For the kill runs: "make F N" writes a data file of N lines; "rewrite F" rewrites it over and
// over until it is killed; "once F" rewrites it once; "check F N [E]" says whether F is still
// whole: every line there, in order, the replaced lines all from one and the same rewrite, and
// then the lines "EDIT 1" to "EDIT E"; "litter F" counts the temporary files of F that are there;
// "edit F K" is another program that saves F with a line more at its end, "EDIT K+1" and on, as
// an editor or a sync client does (a file of its own renamed over it), every few milliseconds
// until SIGTERM, and says the number of its last.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/data_file.h"
#include "patch/rewrite_file.h"

namespace {

std::string filler(long i) { return "SENTINEL " + std::to_string(i) + " 1600.0 3921.3 2.0 0.0"; }
bool keyed(long i) { return i % 1000 == 999; }

int make(const std::string& path, long lines) {
  vq::FileReplacement file(path);
  if (file.open()) return 1;
  std::string piece;
  for (long i = 0; i < lines; ++i) {
    piece += keyed(i) ? std::string("STALLION stock") : filler(i);
    piece += "\r\n";
    if (piece.size() > 65536 && file.write(piece)) return 1;
    if (piece.size() > 65536) piece.clear();
  }
  if (file.write(piece) || file.commit()) return 1;
  return 0;
}

int rewrite(const std::string& path, bool once) {
  for (unsigned turn = 0;; ++turn) {
    const std::string line = "STALLION rewrite " + std::to_string(turn % 2);
    if (const auto error = vq::rewrite_file(path, "STALLION", line)) {
      // Refused because another program keeps writing the file: as a player would, again.
      if (!once && error->fault == vq::FileFault::changing) continue;
      std::fprintf(stderr, "%s\n", error->reason.c_str());
      return 1;
    }
    if (once) return 0;
  }
}

volatile std::sig_atomic_t stop = 0;

int edit(const std::string& path, long edits) {
  std::signal(SIGTERM, [](int) { stop = 1; });
  const std::string saved = path + ".saving";
  while (stop == 0) {
    ::usleep(static_cast<useconds_t>(2000 + std::rand() % 8000));
    std::string content;
    if (vq::read_whole_file(path, content)) return 1;
    content += "EDIT " + std::to_string(edits + 1) + "\r\n";
    const int fd = ::open(saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    bool written = true;
    for (std::size_t put = 0; written && put < content.size();) {
      const ssize_t n = ::write(fd, content.data() + put, content.size() - put);
      written = n > 0;
      put += written ? static_cast<std::size_t>(n) : 0;
    }
    if (::close(fd) != 0 || !written || ::rename(saved.c_str(), path.c_str()) != 0) return 1;
    ++edits;
  }
  std::printf("%ld\n", edits);
  return 0;
}

int check(const std::string& path, long lines, long edits) {
  std::string content;
  if (vq::read_whole_file(path, content)) return 2;
  std::string keyed_line;
  std::size_t pos = 0;
  for (long i = 0; i < lines; ++i) {
    const std::size_t end = content.find("\r\n", pos);
    if (end == std::string::npos) return 3;
    const std::string line = content.substr(pos, end - pos);
    if (keyed(i)) {
      if (keyed_line.empty()) keyed_line = line;
      if (line != keyed_line) return 4;
    } else if (line != filler(i)) {
      return 5;
    }
    pos = end + 2;
  }
  for (long k = 1; k <= edits; ++k) {
    const std::string line = "EDIT " + std::to_string(k) + "\r\n";
    if (content.compare(pos, line.size(), line) != 0) return 7;
    pos += line.size();
  }
  return pos == content.size() ? 0 : 6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::string mode = argv[1];
  const std::string path = argv[2];
  const long lines = argc > 3 ? std::atol(argv[3]) : 0;
  if (mode == "make") return make(path, lines);
  if (mode == "rewrite") return rewrite(path, false);
  if (mode == "once") return rewrite(path, true);
  if (mode == "litter") {
    std::printf("%zu\n", vq::leftover_temporaries(path).size());
    return 0;
  }
  if (mode == "check") return check(path, lines, argc > 4 ? std::atol(argv[4]) : 0);
  if (mode == "edit") return edit(path, lines);
  return 64;
}
