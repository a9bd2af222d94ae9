// merge_bench: adding another database to an empty one, as the utility
// menu's "add another database" does with all records.
//
// For each size N it writes a database of N generated clients (not timed),
// then times, K times over: opening it as the other database, creating an
// empty current database, adding every client as MergeClients does (into
// an empty database as one batch) with its flushes (every 1,000 clients and
// at the end, each a commit of the four files to disk) and closing both. It prints the median and the
// fastest run and checks that every client arrived.
//
//   merge_bench [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]
//
// The databases live in a temporary folder under D (default: the system's
// temporary folder, which may be in memory: give a folder on the disk to
// count the real cost of the commits). It is removed afterwards.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../bench_clients.h"
#include "engine/engine.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/merge_clients.h"
#include "store/other_database.h"

namespace folix::bench {
namespace {

struct Options {
  int reps = 5;
  std::vector<uint32_t> sizes = {65535};
  uint64_t seed = 1989;
  std::string dir;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: merge_bench [--reps K] [--sizes N1,N2,...] [--seed S] "
               "[--dir D]\n  K >= 1 (default 5); 1 <= N <= 65535 (default 65535)\n");
  std::exit(2);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "merge_bench: %s\n", what.c_str());
  std::exit(1);
}

void ReportFatal(const FatalReport& report) {
  Fail("engine error " + std::to_string(report.code) + ": " + report.text + " (file " +
       report.file_name + ")");
}

bool ParseNumber(const char* text, unsigned long long max, unsigned long long* out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || end == text || *end || v == 0 || v > max) return false;
  *out = v;
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) Usage();
    const char* arg = argv[i];
    const char* value = argv[++i];
    unsigned long long v = 0;
    if (!std::strcmp(arg, "--reps")) {
      if (!ParseNumber(value, 1000, &v)) Usage();
      o.reps = static_cast<int>(v);
    } else if (!std::strcmp(arg, "--seed")) {
      if (!ParseNumber(value, ~0ull, &v)) Usage();
      o.seed = v;
    } else if (!std::strcmp(arg, "--dir")) {
      o.dir = value;
    } else if (!std::strcmp(arg, "--sizes")) {
      o.sizes.clear();
      const std::string list = value;
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (!ParseNumber(list.substr(start, comma - start).c_str(), 65535, &v)) Usage();
        o.sizes.push_back(static_cast<uint32_t>(v));
        start = comma + 1;
      }
    } else {
      Usage();
    }
  }
  return o;
}

// A fresh folder under `parent` (the system's temporary folder when empty).
std::string MakeWorkDir(const std::string& parent) {
  std::error_code error;
  const std::filesystem::path base =
      parent.empty() ? std::filesystem::temp_directory_path(error) : std::filesystem::path(parent);
  if (error) Fail("no temporary folder: " + error.message());
  std::string pattern = (base / "folix-merge-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder under " + base.string());
  return pattern;
}

// Database `base` holding `clients`, closed.
void WriteSource(const std::string& base, const std::vector<ClientRecord>& clients) {
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  DatabaseFiles files{data, ref_index, date_index, name_index};
  CreateDatabaseFiles(files, base);
  if (!EngineOk) Fail("cannot create " + base);
  for (ClientRecord c : clients) {
    int32_t n = 0;
    if (InsertClient(files, &c, &n) != StoreOutcome::kDone) Fail("cannot fill " + base);
  }
  CloseDatabaseFiles(files);
}

// One timed merge of `source` into a new, empty `target`; milliseconds.
double TimedMerge(const std::string& source, const std::string& target, uint32_t n) {
  const auto start = std::chrono::steady_clock::now();
  OtherDatabase other;
  if (const StoreStatus status = OpenOtherDatabase(other, source + ".DBC"); !status.Done()) {
    Fail("cannot open the other database: " + FailureText(status));
  }
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  DatabaseFiles files{data, ref_index, date_index, name_index};
  CreateDatabaseFiles(files, target);
  if (!EngineOk) Fail("cannot create " + target);
  const MergeOutcome outcome = MergeClients(files, other, {});
  CloseOtherDatabase(other);
  CloseDatabaseFiles(files);
  const auto stop = std::chrono::steady_clock::now();
  if (!outcome.read.Done() || !outcome.store.Done() ||
      outcome.inserted != static_cast<int32_t>(n)) {
    Fail("merge stored " + std::to_string(outcome.inserted) + " of " + std::to_string(n));
  }
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) {
  using namespace folix;
  using namespace folix::bench;
  const Options o = ParseOptions(argc, argv);
  InitEngine();
  FatalReportHook = ReportFatal;
  const std::string dir = MakeWorkDir(o.dir);
  for (uint32_t n : o.sizes) {
    const std::string source = dir + "/OTHER";
    WriteSource(source, GenerateClients(n, o.seed));
    std::vector<double> ms;
    for (int rep = 0; rep < o.reps; ++rep) {
      ms.push_back(TimedMerge(source, dir + "/CURRENT", n));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("merge N=%u into an empty database: median %.0f ms, fastest %.0f ms, "
                "%.0f clients/s\n",
                n, ms[ms.size() / 2], ms.front(), n / (ms[ms.size() / 2] / 1000.0));
  }
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  return 0;
}
