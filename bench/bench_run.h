// What the benchmark programs share: their command line, their temporary
// folders, the median and the paired timing of FOLIX against its anchor.
//
// Every benchmark takes
//
//   [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]
//
// (--size N is the same as --sizes N). Its work happens in temporary folders
// under D (default: the system's temporary folder, which may be in memory;
// give a folder on a disk to count what reaching the disk costs), removed
// when the program ends, however it ends through exit().
#ifndef FOLIX_BENCH_BENCH_RUN_H_
#define FOLIX_BENCH_BENCH_RUN_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace folix::bench {

struct BenchOptions {
  int reps = 5;
  std::vector<uint32_t> sizes = {65535};
  uint64_t seed = 1989;
  std::string dir;  // the parent of the temporary folders; empty: the system's
};

// Reads the command line over `defaults`; a wrong one prints the usage of
// `program` and ends it with code 2. Also names the program for BenchFail.
BenchOptions ParseBenchOptions(int argc, char** argv, const char* program,
                               BenchOptions defaults);

// Prints "<program>: <what>" on standard error and ends the program (1).
[[noreturn]] void BenchFail(const std::string& what);

// A fresh folder "folix-<tag>-XXXXXX" under `parent` (the system's temporary
// folder when empty), removed again by RemoveTempDirs or at exit.
std::string MakeTempDir(const std::string& parent, const char* tag);
void RemoveTempDirs();

double Median(std::vector<double> values);

// Seconds taken by `work`, timed with the monotonic clock.
double TimeSeconds(const std::function<void()>& work);

// The times of FOLIX and its anchor doing the same work, pair by pair.
struct PairedTimes {
  std::vector<double> folix;
  std::vector<double> anchor;
};

// Runs `folix` and `anchor` `reps` times each, in turn, the one that goes
// first changing from pair to pair, so that a drift of the machine's speed
// falls on both alike.
PairedTimes TimePairs(int reps, const std::function<double()>& folix,
                      const std::function<double()>& anchor);

// The median, lowest and highest of `ratios` (all 0 when there are none).
struct RatioRange {
  double median = 0, low = 0, high = 0;
};
RatioRange SummariseRatios(const std::vector<double>& ratios);

// Prints one row:
//   <row> N=<n>: folix 0.123 s, <anchor> 0.234 s, ratio 1.90 (1.80..2.00)
// the median times and the median and range of the pairs' ratios, anchor
// time over FOLIX time: above 1, FOLIX is faster.
void PrintPairs(const std::string& row, uint32_t n, const char* anchor,
                const PairedTimes& times);

}  // namespace folix::bench

#endif  // FOLIX_BENCH_BENCH_RUN_H_
