// engine_bench: the indexed file engine and SQLite side by side.
//
// For each size N both databases run the same workloads on the same
// generated clients, each workload on both in turn (which goes first
// changes from one repetition to the next): insert N clients with their
// three keys, N random lookups by RefNo reading the whole client, a walk of
// all clients in name order, changing the name and business phone of a
// quarter of them, deleting another random quarter, and building the three
// indexes again.
//
// The workloads run twice, on two fresh pairs of databases, each time with
// another rule for what must have reached the system inside the clock
// (contender.h):
//   one transaction  SQLite inside one transaction committed after the
//                    clock; the engine writes each record at once, its index
//                    pages after the clock;
//   each operation   every operation reaches the operating system before
//                    the next, as in an interactive session: SQLite in
//                    autocommit with synchronous off, the engine writing
//                    each record at once;
// and the rebuild, on the first pair, is durable on both sides: committed
// to disk inside the clock.
//
// Each row gives the median rates of the repetitions and the median and
// range of the pairs' ratios folix / sqlite (above 1 the engine is faster);
// the last line the peak memory of the process. After each pair of
// databases their RefNo indexes and their name order must agree.
//
//   engine_bench [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_clients.h"
#include "bench_run.h"
#include "contender.h"
#include "folix_contender.h"
#include "sqlite_contender.h"

namespace folix::bench {
namespace {

// The inputs of one size: the clients, the RefNos to look up and delete,
// and the changed clients.
struct Workset {
  uint32_t n = 0;
  std::vector<ClientRecord> clients;
  std::vector<std::string> lookups;     // N draws, with repeats
  std::vector<ClientRecord> changed;    // N / 4 distinct clients, new name and phone
  std::vector<std::string> deletes;     // N / 4 distinct RefNos
};

// One workload: its name, how many operations one run does, the call.
struct Workload {
  const char* name;
  Commit commit;
  uint64_t ops;
  std::function<uint64_t(Contender&)> run;
};

const char* CommitName(Commit commit) {
  switch (commit) {
    case Commit::kOneTransaction: return "one transaction";
    case Commit::kEachOperation: return "each operation";
    case Commit::kDurable: return "durable";
  }
  return "?";
}

// The clients of `ref_nos`, each with the name and business phone of
// another generated client.
std::vector<ClientRecord> ChangedClients(const std::vector<ClientRecord>& clients,
                                         const std::vector<std::string>& ref_nos,
                                         uint64_t seed) {
  const std::vector<ClientRecord> others = GenerateClients(uint32_t(clients.size()), seed);
  std::vector<ClientRecord> changed;
  for (const std::string& key : ref_nos) {
    uint32_t number = 0;
    ParseRefNo(key, &number);
    ClientRecord c = clients[number - 1];
    c.Name = others[number - 1].Name;
    c.BusinessPhone = others[number - 1].BusinessPhone;
    changed.push_back(c);
  }
  return changed;
}

Workset MakeWorkset(uint32_t n, uint64_t seed) {
  Workset w;
  w.n = n;
  w.clients = GenerateClients(n, seed);
  w.lookups = RandomRefNos(n, n, false, seed + 1);
  w.deletes = RandomRefNos(n, n / 4, true, seed + 2);
  w.changed = ChangedClients(w.clients, RandomRefNos(n, n / 4, true, seed + 3), seed + 4);
  return w;
}

// The workloads of an interactive session under `commit`.
std::vector<Workload> SessionOf(const Workset& w, Commit commit) {
  return {
      {"insert", commit, w.n, [&w](Contender& c) { return c.Insert(w.clients); }},
      {"lookup", commit, w.lookups.size(), [&w](Contender& c) { return c.Lookup(w.lookups); }},
      {"walk", commit, w.n, [](Contender& c) { return c.WalkByName(); }},
      {"modify", commit, w.changed.size(), [&w](Contender& c) { return c.Modify(w.changed); }},
      {"delete", commit, w.deletes.size(), [&w](Contender& c) { return c.Delete(w.deletes); }},
  };
}

// The pairs of databases of one repetition and their workloads, in order.
std::vector<std::vector<Workload>> PairsOf(const Workset& w) {
  std::vector<Workload> first = SessionOf(w, Commit::kOneTransaction);
  first.push_back({"rebuild", Commit::kDurable, w.n - w.deletes.size(),
                   [](Contender& c) { return c.RebuildIndexes(); }});
  return {first, SessionOf(w, Commit::kEachOperation)};
}

// Runs `workload` on `c`: untimed Begin, the timed call, untimed Settle;
// returns operations per second and the check value.
double TimeWorkload(Contender& c, const Workload& workload, uint64_t* check) {
  c.Begin(workload.commit);
  const double seconds = TimeSeconds([&] { *check = workload.run(c); });
  c.Settle();
  return seconds > 0 ? double(workload.ops) / seconds : 0;
}

void CheckSame(const std::string& what, uint32_t n, uint64_t a, uint64_t b) {
  if (a == b) return;
  BenchFail(what + " N=" + std::to_string(n) + ": the databases disagree");
}

// The rates of every workload of every pair: rates[pair][workload][contender].
using RatePair = std::array<std::vector<double>, 2>;
using Rates = std::vector<std::vector<RatePair>>;

// One repetition at one size: each pair of databases fresh, every workload
// on both in turn, folix first in even repetitions.
void RunRepetition(const BenchOptions& o, const Workset& w, int rep, Rates& rates) {
  const std::vector<std::vector<Workload>> pairs = PairsOf(w);
  for (size_t p = 0; p < pairs.size(); ++p) {
    std::unique_ptr<Contender> contenders[2] = {NewFolixContender(), NewSqliteContender()};
    for (auto& c : contenders) c->Create(MakeTempDir(o.dir, c->Name()));
    for (size_t k = 0; k < pairs[p].size(); ++k) {
      const Workload& workload = pairs[p][k];
      uint64_t checks[2];
      for (int t = 0; t < 2; ++t) {
        const int i = (rep + t) % 2;
        rates[p][k][i].push_back(TimeWorkload(*contenders[i], workload, &checks[i]));
      }
      CheckSame(workload.name, w.n, checks[0], checks[1]);
    }
    CheckSame("index check", w.n, contenders[0]->CheckRefIndex(), contenders[1]->CheckRefIndex());
    CheckSame("name order", w.n, contenders[0]->WalkByName(), contenders[1]->WalkByName());
    for (auto& c : contenders) c->Close();
    RemoveTempDirs();
  }
}

void PrintRow(const Workload& workload, uint32_t n, const RatePair& rates) {
  std::vector<double> ratios;
  for (size_t r = 0; r < rates[0].size(); ++r) {
    if (rates[1][r] > 0) ratios.push_back(rates[0][r] / rates[1][r]);
  }
  const RatioRange r = SummariseRatios(ratios);
  std::printf("%-7s N=%u %-15s: folix %.0f ops/s, sqlite %.0f ops/s, ratio %.2f (%.2f..%.2f)\n",
              workload.name, n, CommitName(workload.commit), Median(rates[0]), Median(rates[1]),
              r.median, r.low, r.high);
  std::fflush(stdout);
}

void RunSize(const BenchOptions& o, uint32_t n) {
  const Workset w = MakeWorkset(n, o.seed);
  const std::vector<std::vector<Workload>> pairs = PairsOf(w);
  Rates rates(pairs.size());
  for (size_t p = 0; p < pairs.size(); ++p) rates[p].resize(pairs[p].size());
  for (int rep = 0; rep < o.reps; ++rep) RunRepetition(o, w, rep, rates);
  for (size_t p = 0; p < pairs.size(); ++p) {
    for (size_t k = 0; k < pairs[p].size(); ++k) PrintRow(pairs[p][k], n, rates[p][k]);
  }
}

void PrintConditions() {
  std::printf(
      "one transaction: sqlite runs the workload in one transaction (synchronous off, journal in\n"
      "  memory) committed after the clock stops; folix writes each record at once, its index\n"
      "  pages after the clock stops.\n"
      "each operation: every operation reaches the operating system before the next, nothing is\n"
      "  committed to disk: sqlite in autocommit, synchronous off; folix writes each record at\n"
      "  once, its index pages held in the page buffer (rebuilt from the records after a crash).\n"
      "durable: committed to disk inside the clock: sqlite synchronous full, journal on disk;\n"
      "  folix writes the new index files, commits them and renames them into place.\n");
}

void PrintPeakMemory() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %ld KiB (ru_maxrss of the whole process)\n", usage.ru_maxrss);
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) {
  using namespace folix::bench;
  BenchOptions defaults;
  defaults.sizes = {20000, 65535};
  const BenchOptions o = ParseBenchOptions(argc, argv, "engine_bench", defaults);
  PrintConditions();
  for (uint32_t n : o.sizes) RunSize(o, n);
  PrintPeakMemory();
  return 0;
}
