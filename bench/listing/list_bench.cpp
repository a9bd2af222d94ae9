// The list benchmark: listing a database of generated clients to a file.
//
//   list_bench [--reps K] [--size N] [--seed S]
//
// Creates a database of N clients (default 65535) in a temporary folder
// through the program's store path, then lists it K times (default 5) to a
// list file with RunList, exactly as the list parameter screen starts a list
// (the walk of the sort field's index with the other ranges as filters, the
// records read one by one, formatted and written to the file), once for each
// sort order and for the line and the one-inch label format. A headless
// platform answers the count's key at once. Prints one line per case with
// the median time, the records per second and the bytes written.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_clients.h"
#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "listing/list_run.h"
#include "lists/list_settings.h"
#include "platform/scripted_platform.h"
#include "store/client_store.h"
#include "store/database_files.h"

namespace folix::bench {
namespace {

void ReportFatal(const FatalReport& report) {
  std::fprintf(stderr, "list_bench: engine error %u: %s (file %s, record %d)\n", report.code,
               report.text.c_str(), report.file_name.c_str(), report.record);
  std::exit(1);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Fills database BENCH in the working directory with `clients`.
void MakeDatabase(const std::vector<ClientRecord>& clients) {
  CreateDatabaseFiles(CurrentDatabaseFiles(), "BENCH");
  for (ClientRecord c : clients) {
    int32_t n = 0;
    if (InsertClient(CurrentDatabaseFiles(), &c, &n) != StoreOutcome::kDone) {
      std::fprintf(stderr, "list_bench: storing a client failed\n");
      std::exit(1);
    }
  }
  FlushDatabaseFiles(CurrentDatabaseFiles());
}

// One list to a fresh file: seconds taken and bytes written.
double TimeList(ScriptedPlatform& platform, uintmax_t* bytes) {
  std::filesystem::remove("BENCH.LST");
  platform.AddKeys("x");  // the key the count waits for
  const auto start = std::chrono::steady_clock::now();
  RunList("BENCH.LST");
  const auto stop = std::chrono::steady_clock::now();
  *bytes = std::filesystem::file_size("BENCH.LST");
  return std::chrono::duration<double>(stop - start).count();
}

int Main(int argc, char** argv) {
  int reps = 5;
  uint32_t size = 65535;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--size") == 0) size = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  size = std::clamp<uint32_t>(size, 1, 65535);
  std::string dir = (std::filesystem::temp_directory_path() / "folix-list-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) {
    std::perror("list_bench: temporary folder");
    return 1;
  }
  SetPageBufferBytes(kProgramPageBufferBytes);  // as FOLIX reserves it
  InitEngine();
  FatalReportHook = ReportFatal;
  ScriptedPlatform platform;
  InstallPlatform(&platform);
  MakeDatabase(GenerateClients(size, seed));

  struct Case {
    const char* what;
    uint8_t sort, format;
  };
  const Case cases[] = {
      {"name, line", kSortByName, kFormatLine},   {"refno, line", kSortByRefNo, kFormatLine},
      {"date, line", kSortByDate, kFormatLine},   {"name, label1", kSortByName, kFormatLabel1},
  };
  for (const Case& c : cases) {
    SortField = c.sort;
    OutputFormat = c.format;
    std::vector<double> times;
    uintmax_t bytes = 0;
    for (int r = 0; r < reps; ++r) times.push_back(TimeList(platform, &bytes));
    const double t = Median(times);
    std::printf("list to file N=%u (%s): %.3f s, %.0f records/s, %ju bytes\n", size, c.what, t,
                t > 0 ? size / t : 0, bytes);
  }
  CloseDatabaseFiles(CurrentDatabaseFiles());
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(dir, ignored);
  return 0;
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) { return folix::bench::Main(argc, argv); }
