/*
 * Starts the engine for a benchmark and then fills databases through the store's own insert, with
 * failures on either side ending the process through BenchFail.
 */
#include "bench_database.h"

#include "bench_run.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "store/client_store.h"
#include "store/store_status.h"

namespace folix::bench {

namespace {

// A fatal engine error ends the benchmark with the engine's report.
void ReportFatal(const FatalReport& report) {
  // BenchFail exits, so control never goes back into the engine after a fatal error.
  BenchFail("engine error " + std::to_string(report.code) + ": " + report.text + " (file " +
            report.file_name + ", record " + std::to_string(report.record) + ")");
}

}  // namespace

void StartBenchEngine(size_t page_buffer_bytes) {
  SetPageBufferBytes(page_buffer_bytes);
  InitEngine();
  FatalReportHook = ReportFatal;
}

void FillNewDatabase(const DatabaseFiles& files, const std::string& base,
                     const std::vector<ClientRecord>& clients) {
  if (const StoreStatus status = CreateDatabaseFiles(files, base); !status.Done()) {
    BenchFail("cannot create " + base + ": " + FailureText(status));
  }
  // Taken by value: InsertClient gets a pointer to this copy, so whatever it writes there leaves
  // the caller's list unchanged.
  for (ClientRecord client : clients) {
    int32_t rec_no = 0;
    if (InsertClient(files, &client, &rec_no) != StoreOutcome::kDone) {
      BenchFail("cannot fill " + base);
    }
  }
}

}  // namespace folix::bench
