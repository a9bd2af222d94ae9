// backup_bench: backup and compress of a full database.
//
// Builds a database of N generated clients (a tenth of them deleted again,
// so that the copy really compresses) in a temporary folder, then writes
// its compressed copy K times, each into a fresh name, the way the utility
// menu's backup does (every client in use copied and renumbered, three
// fresh indexes, everything on disk when it returns). Prints the median
// time of one backup and the clients it copied per second.
//
//   backup_bench [--reps K] [--size N] [--seed S]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench_clients.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "store/backup_copy.h"
#include "store/client_store.h"
#include "store/database_files.h"

namespace folix::bench {
namespace {

struct Options {
  int reps = 5;
  uint32_t size = 65535;
  uint64_t seed = 1989;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: backup_bench [--reps K] [--size N] [--seed S]\n"
               "  K >= 1 (default 5); 1 <= N <= 65535 (default 65535)\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    char* end = nullptr;
    const unsigned long long v = std::strtoull(value, &end, 10);
    if (end == value || *end != '\0') Usage();
    if (arg == "--reps" && v >= 1 && v <= 1000) {
      o.reps = static_cast<int>(v);
    } else if (arg == "--size" && v >= 1 && v <= 65535) {
      o.size = static_cast<uint32_t>(v);
    } else if (arg == "--seed") {
      o.seed = v;
    } else {
      Usage();
    }
  }
  return o;
}

// The database SOURCE of `clients`, every tenth deleted again; left open.
int32_t BuildSource(const std::vector<ClientRecord>& clients) {
  const DatabaseFiles files = CurrentDatabaseFiles();
  CreateDatabaseFiles(files, "SOURCE");
  if (!EngineOk) return -1;
  for (ClientRecord record : clients) {
    int32_t rec_no = 0;
    if (InsertClient(files, &record, &rec_no) != StoreOutcome::kDone) return -1;
  }
  for (int32_t n = 10; n < RecordCount(files.data); n += 10) {
    if (DeleteClient(files, n, nullptr) != StoreOutcome::kDone) return -1;
  }
  FlushDatabaseFiles(files);
  return UsedCount(files.data);
}

int Run(const Options& o) {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    std::fprintf(stderr, "backup_bench: no temporary folder: %s\n", error.message().c_str());
    return 1;
  }
  std::string dir = (temp / "folix-backup-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("backup_bench: mkdtemp");
    return 1;
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  SetPageBufferBytes(kProgramPageBufferBytes);  // as FOLIX reserves it
  InitEngine();
  int code = 0;
  const int32_t in_use = BuildSource(GenerateClients(o.size, o.seed));
  if (in_use < 0) {
    std::fprintf(stderr, "backup_bench: the source database could not be built\n");
    code = 1;
  }
  std::vector<double> seconds;
  for (int rep = 0; code == 0 && rep < o.reps; ++rep) {
    const std::string name = "COPY" + std::to_string(rep);
    const auto start = std::chrono::steady_clock::now();
    const BackupOutcome outcome = WriteBackupCopy(CurrentDatabaseFiles(), name);
    const auto stop = std::chrono::steady_clock::now();
    if (!outcome.status.Done() || outcome.copied != in_use) {
      std::fprintf(stderr, "backup_bench: the copy failed or is incomplete\n");
      code = 1;
      break;
    }
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
  }
  CloseDatabaseFiles(CurrentDatabaseFiles());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir, error);
  if (code != 0) return code;
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("backup N=%u (%d in use): %.3f s, %.0f clients/s (median of %d)\n", o.size, in_use,
              median, in_use / median, o.reps);
  return 0;
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) { return folix::bench::Run(folix::bench::ParseOptions(argc, argv)); }
