/*
 * Reads the command line, keeps track of temporary folders and times two pieces of work in pairs.
 * ParseBenchOptions has to run first, because it sets the program name for messages and registers
 * the folder removal that BenchFail's exit then triggers. MakeTempDir adds to the list that
 * RemoveTempDirs empties. TimePairs fills two vectors in which equal indexes belong to the same
 * repetition, and PrintPairs relies on that when it divides them.
 */
#include "bench_run.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace folix::bench {

namespace {

const char* Program = "bench";

std::vector<std::string>& LiveTempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: %s [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]\n"
               "  K from 1 to 1000, each N from 1 to 65535\n",
               Program);
  std::exit(2);
}

bool ParseNumber(const std::string& text, unsigned long long max, unsigned long long* out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // Refuses overflow (errno, cleared above), trailing characters as in "12x", and zero, so "--seed
  // 0" ends in the usage text too.
  if (errno || text.empty() || *end || v == 0 || v > max) return false;
  *out = v;
  return true;
}

std::vector<uint32_t> ParseSizes(const std::string& list) {
  std::vector<uint32_t> sizes;
  size_t start = 0;
  // With <= a trailing comma is caught: for "10," start reaches 3, the list's length, and the
  // empty piece left there is refused.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    unsigned long long v = 0;
    if (!ParseNumber(list.substr(start, comma - start), 65535, &v)) Usage();
    sizes.push_back(static_cast<uint32_t>(v));
    start = comma + 1;
  }
  return sizes;
}

}  // namespace

BenchOptions ParseBenchOptions(int argc, char** argv, const char* program, BenchOptions o) {
  // Only the pointer is kept, so the name must live until the program ends, as a string literal
  // does.
  Program = program;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) Usage();
    const std::string arg = argv[i];
    const std::string value = argv[i + 1];
    unsigned long long v = 0;
    // A known option with a bad value fails its test here and falls through to Usage like an
    // unknown one.
    if (arg == "--reps" && ParseNumber(value, 1000, &v)) {
      o.reps = static_cast<int>(v);
    } else if (arg == "--seed" && ParseNumber(value, ~0ull, &v)) {
      o.seed = v;
    } else if (arg == "--sizes" || arg == "--size") {
      o.sizes = ParseSizes(value);
    } else if (arg == "--dir" && !value.empty()) {
      o.dir = value;
    } else {
      Usage();
    }
  }
  LiveTempDirs();  // made before the exit hook, so it outlives it
  std::atexit(RemoveTempDirs);
  return o;
}

void BenchFail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", Program, what.c_str());
  std::exit(1);
}

std::string MakeTempDir(const std::string& parent, const char* tag) {
  std::error_code error;
  const std::filesystem::path base =
      parent.empty() ? std::filesystem::temp_directory_path(error) : std::filesystem::path(parent);
  if (error) BenchFail("no temporary folder: " + error.message());
  std::string pattern = (base / (std::string("folix-") + tag + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    BenchFail("cannot make a folder under " + base.string() + ": " + std::strerror(errno));
  }
  // Listed only once it exists, so the removal touches only folders made here.
  LiveTempDirs().push_back(pattern);
  return pattern;
}

void RemoveTempDirs() {
  for (const std::string& dir : LiveTempDirs()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Emptied so that the exit hook does not go over folders already removed between repetitions.
  LiveTempDirs().clear();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double TimeSeconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

PairedTimes TimePairs(int reps, const std::function<double()>& folix,
                      const std::function<double()>& anchor) {
  PairedTimes times;
  for (int rep = 0; rep < reps; ++rep) {
    // Each time goes to its own side's vector whichever ran first, so the indexes stay paired.
    if (rep % 2 == 0) {
      times.folix.push_back(folix());
      times.anchor.push_back(anchor());
    } else {
      times.anchor.push_back(anchor());
      times.folix.push_back(folix());
    }
  }
  return times;
}

RatioRange SummariseRatios(const std::vector<double>& ratios) {
  if (ratios.empty()) return {};
  return {Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
          *std::max_element(ratios.begin(), ratios.end())};
}

void PrintPairs(const std::string& row, uint32_t n, const char* anchor, const PairedTimes& times) {
  std::vector<double> ratios;
  for (size_t i = 0; i < times.folix.size() && i < times.anchor.size(); ++i) {
    // A zero time would divide by zero; that pair leaves the ratios but still counts in the median
    // times. The printed ratio is the median of the pairs, not the quotient of the medians: folix
    // 1, 2, 4 against 2, 2, 12 gives ratios 2, 1, 3 and prints 2, though both medians are 2.
    if (times.folix[i] > 0) ratios.push_back(times.anchor[i] / times.folix[i]);
  }
  const RatioRange r = SummariseRatios(ratios);
  std::printf("%s N=%u: folix %.3f s, %s %.3f s, ratio %.2f (%.2f..%.2f)\n", row.c_str(), n,
              Median(times.folix), anchor, Median(times.anchor), r.median, r.low, r.high);
  std::fflush(stdout);
}

}  // namespace folix::bench
