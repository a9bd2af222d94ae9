// engine_bench: the indexed file engine and SQLite side by side.
//
// For each size N both databases run the same workloads on the same
// generated clients, each workload with both in turn: insert N clients with
// their three keys, N random lookups by RefNo reading the whole client, a
// walk of all clients in name order, deleting a quarter of them, and
// building the three indexes again. Each line gives the median rate of the
// repetitions and the ratio folix / sqlite; the last line the peak memory of
// the process.
//
//   engine_bench [--reps K] [--sizes N1,N2,...] [--seed S]
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench_clients.h"
#include "contender.h"
#include "folix_contender.h"
#include "sqlite_contender.h"

namespace folix::bench {
namespace {

struct Options {
  int reps = 5;
  std::vector<uint32_t> sizes = {20000, 65535};
  uint64_t seed = 1989;
};

// The inputs of one size: the clients and the RefNos to look up and delete.
struct Workset {
  uint32_t n = 0;
  std::vector<ClientRecord> clients;
  std::vector<std::string> lookups;  // N draws, with repeats
  std::vector<std::string> deletes;  // N / 4 distinct RefNos
};

// One workload: its name, how many operations one run does, and the call.
struct Workload {
  const char* name;
  uint64_t ops;
  std::function<uint64_t(Contender&)> run;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: engine_bench [--reps K] [--sizes N1,N2,...] "
               "[--seed S]\n  K >= 1 (default 5); 1 <= N <= 65535 "
               "(default 20000,65535)\n");
  std::exit(2);
}

bool ParseNumber(const char* text, unsigned long long max,
                 unsigned long long* out) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || end == text || *end || v == 0 || v > max) return false;
  *out = v;
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    unsigned long long v;
    if (i + 1 >= argc) Usage();
    const char* arg = argv[i];
    const char* value = argv[++i];
    if (!std::strcmp(arg, "--reps")) {
      if (!ParseNumber(value, 1000, &v)) Usage();
      o.reps = int(v);
    } else if (!std::strcmp(arg, "--seed")) {
      if (!ParseNumber(value, ~0ull, &v)) Usage();
      o.seed = v;
    } else if (!std::strcmp(arg, "--sizes")) {
      o.sizes.clear();
      std::string list = value;
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string item = list.substr(start, comma - start);
        if (!ParseNumber(item.c_str(), 65535, &v)) Usage();
        o.sizes.push_back(uint32_t(v));
        start = comma + 1;
      }
    } else {
      Usage();
    }
  }
  return o;
}

Workset MakeWorkset(uint32_t n, uint64_t seed) {
  Workset w;
  w.n = n;
  w.clients = GenerateClients(n, seed);
  w.lookups = RandomRefNos(n, n, false, seed + 1);
  w.deletes = RandomRefNos(n, n / 4, true, seed + 2);
  return w;
}

std::vector<Workload> WorkloadsOf(const Workset& w) {
  uint64_t kept = w.n - w.deletes.size();
  return {
      {"insert", w.n, [&w](Contender& c) { return c.Insert(w.clients); }},
      {"lookup", w.lookups.size(),
       [&w](Contender& c) { return c.Lookup(w.lookups); }},
      {"walk", w.n, [](Contender& c) { return c.WalkByName(); }},
      {"delete", w.deletes.size(),
       [&w](Contender& c) { return c.Delete(w.deletes); }},
      {"rebuild", kept, [](Contender& c) { return c.RebuildIndexes(); }},
  };
}

// The temporary directories not yet removed; a run that stops on an error
// removes them on its way out.
std::vector<std::string>& LiveTempDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

void RemoveLiveTempDirs() {
  for (const std::string& dir : LiveTempDirs()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  LiveTempDirs().clear();
}

// A fresh directory under the system's temporary folder.
std::string MakeTempDir(const char* tag) {
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    std::fprintf(stderr, "engine_bench: no temporary folder: %s\n",
                 error.message().c_str());
    std::exit(1);
  }
  std::string pattern = (temp / "folix-bench-").string() + tag + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    std::perror("engine_bench: mkdtemp");
    std::exit(1);
  }
  LiveTempDirs().push_back(buffer.data());
  return buffer.data();
}

// Runs `workload` on `c` untimed Begin, timed call, untimed Settle; returns
// operations per second and the check value.
double TimeWorkload(Contender& c, const Workload& workload, uint64_t* check) {
  c.Begin();
  auto start = std::chrono::steady_clock::now();
  *check = workload.run(c);
  auto stop = std::chrono::steady_clock::now();
  c.Settle();
  double seconds = std::chrono::duration<double>(stop - start).count();
  return seconds > 0 ? double(workload.ops) / seconds : 0;
}

void CheckSame(const char* what, uint32_t n, uint64_t a, uint64_t b) {
  if (a == b) return;
  std::fprintf(stderr,
               "engine_bench: %s N=%u: the databases disagree (%llx, %llx)\n",
               what, n, (unsigned long long)a, (unsigned long long)b);
  std::exit(1);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One repetition of every workload at one size, folix and sqlite in turn
// (which goes first alternates between repetitions); rates are added to
// `rates[workload][contender]`.
void RunRepetition(const Workset& w, int rep,
                   std::vector<std::vector<double>> (&rates)[2]) {
  std::unique_ptr<Contender> contenders[2] = {NewFolixContender(),
                                              NewSqliteContender()};
  for (auto& c : contenders) c->Create(MakeTempDir(c->Name()));
  std::vector<Workload> workloads = WorkloadsOf(w);
  for (size_t k = 0; k < workloads.size(); ++k) {
    uint64_t checks[2];
    for (int t = 0; t < 2; ++t) {
      int i = (rep + t) % 2;
      rates[i][k].push_back(TimeWorkload(*contenders[i], workloads[k],
                                         &checks[i]));
    }
    CheckSame(workloads[k].name, w.n, checks[0], checks[1]);
  }
  CheckSame("index check", w.n, contenders[0]->CheckRefIndex(),
            contenders[1]->CheckRefIndex());
  for (int i = 0; i < 2; ++i) contenders[i]->Close();
  RemoveLiveTempDirs();
}

void RunSize(const Options& o, uint32_t n) {
  Workset w = MakeWorkset(n, o.seed);
  std::vector<Workload> workloads = WorkloadsOf(w);
  std::vector<std::vector<double>> rates[2];
  for (auto& r : rates) r.resize(workloads.size());
  for (int rep = 0; rep < o.reps; ++rep) RunRepetition(w, rep, rates);
  for (size_t k = 0; k < workloads.size(); ++k) {
    double folix = Median(rates[0][k]);
    double sqlite = Median(rates[1][k]);
    std::printf("%s N=%u: folix %.0f ops/s, sqlite %.0f ops/s, ratio %.2f\n",
                workloads[k].name, n, folix, sqlite,
                sqlite > 0 ? folix / sqlite : 0.0);
    std::fflush(stdout);
  }
}

void PrintPeakMemory() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %ld KiB (ru_maxrss of the whole process)\n",
              usage.ru_maxrss);
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) {
  using namespace folix::bench;
  Options o = ParseOptions(argc, argv);
  std::atexit(RemoveLiveTempDirs);
  for (uint32_t n : o.sizes) RunSize(o, n);
  PrintPeakMemory();
  return 0;
}
