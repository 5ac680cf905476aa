// The rewrite of a data file against a plain atomic copy of the same bytes, done the same way
// (read all, write a temporary file, flush, replace). Files are made at run time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "patch/data_file.h"
#include "patch/rewrite_file.h"

namespace {

std::string folder() {
  static const std::string path = [] {
    std::string pattern = "/tmp/vq-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return path;
}

// Lines shaped like handling.cfg; one in every thousand begins with the key. Written in pieces,
// so that making the file does not raise the peak memory being measured.
std::string prepare(std::size_t bytes) {
  const std::string path = folder() + "/handling-" + std::to_string(bytes) + ".cfg";
  vq::FileReplacement file(path);
  if (file.open()) std::abort();
  std::string piece;
  for (std::size_t i = 0, written = 0; written < bytes; ++i) {
    piece += i % 1000 == 999 ? "STALLION" : "SENTINEL";
    piece +=
        "     1600.0    3921.3   2.0    0.0 0.0 -0.15 70  0.80 0.75 0.55     4 160.0 23.0 "
        "5.0  R P   8.17  0.52 0 35.0   1.2  0.1   0.0   0.30 -0.2\r\n";
    if (piece.size() >= 65536 || written + piece.size() >= bytes) {
      if (file.write(piece)) std::abort();
      written += piece.size();
      piece.clear();
    }
  }
  if (file.commit()) std::abort();
  return path;
}

void report_peak(benchmark::State& state) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Rewrite(benchmark::State& state) {
  const std::string path = prepare(static_cast<std::size_t>(state.range(0)));
  const std::string lines[2] = {"STALLION mod line", "STALLION stock line"};
  int turn = 0;
  for (auto _ : state) {
    if (vq::rewrite_file(path, "STALLION", lines[turn ^= 1])) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  report_peak(state);
}

void BM_Copy(benchmark::State& state) {
  const std::string path = prepare(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string content;
    if (vq::read_whole_file(path, content)) std::abort();
    vq::FileReplacement file(path);
    if (file.open() || file.write(content) || file.commit()) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  report_peak(state);
}

}  // namespace

BENCHMARK(BM_Rewrite)
    ->Arg(64 << 10)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(64 << 10)->Arg(10 << 20)->Arg(100 << 20)->UseRealTime()->Unit(
    benchmark::kMillisecond);

BENCHMARK_MAIN();
