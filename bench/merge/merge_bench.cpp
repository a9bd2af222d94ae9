// merge_bench: adding another database to an empty one, as the utility
// menu's "add another database" does with all records, against SQLite
// copying the same clients from an attached database.
//
//   merge_bench [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]
//
// For each size N (default 65535) it writes, untimed, a database OTHER of N
// generated clients in an order drawn at random, closed in order, and the
// same clients in the SQL database other.db. Then, K times (default 5) pair
// by pair, it times
//   folix   opening OTHER as the other database, creating the empty current
//           database, adding every client as MergeClients does (into an
//           empty database as one batch) with its commits to disk (after
//           every 1,000 clients and at the end) and closing both;
//   sqlite  creating the empty current database (the client table and its
//           three indexes), ATTACH of other.db and INSERT ... SELECT of its
//           clients in rowid order, committed (synchronous full, journal on
//           disk) after every 1,000 clients, and the close;
// and checks that every client arrived on both sides. It prints the median
// times and the median and range of the pairs' ratios (sqlite's time over
// folix's: above 1 folix is faster).
//
// The folders live under D (default: the system's temporary folder, which
// may be in memory: give a folder on the disk to count the real cost of the
// commits).
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clients.h"
#include "bench_database.h"
#include "bench_run.h"
#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "sqlite_clients.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/merge_clients.h"
#include "store/other_database.h"

namespace folix::bench {
namespace {

// Database `base` holding `clients`, closed in order.
void WriteSource(const std::string& base, const std::vector<ClientRecord>& clients) {
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  DatabaseFiles files{data, ref_index, date_index, name_index};
  FillNewDatabase(files, base, clients);
  CloseDatabaseFiles(files);
}

// One timed merge of `source` into a new, empty `target`; seconds.
double FolixMerge(const std::string& source, const std::string& target, uint32_t n) {
  MergeOutcome outcome;
  const double seconds = TimeSeconds([&] {
    OtherDatabase other;
    if (const StoreStatus status = OpenOtherDatabase(other, source + ".DBC"); !status.Done()) {
      BenchFail("cannot open the other database: " + FailureText(status));
    }
    RecordFile data;
    IndexTree ref_index, date_index, name_index;
    DatabaseFiles files{data, ref_index, date_index, name_index};
    CreateDatabaseFiles(files, target);
    if (!EngineOk) BenchFail("cannot create " + target);
    outcome = MergeClients(files, other, {});
    CloseOtherDatabase(other);
    CloseDatabaseFiles(files);
  });
  if (!outcome.read.Done() || !outcome.store.Done() ||
      outcome.inserted != static_cast<int32_t>(n)) {
    BenchFail("merge stored " + std::to_string(outcome.inserted) + " of " + std::to_string(n));
  }
  return seconds;
}

// The same by SQLite: `source` attached and copied into a new `target`,
// committed every kMergeFlushEvery clients; seconds.
double SqlMerge(const std::string& source, const std::string& target, uint32_t n) {
  std::remove(target.c_str());
  int64_t copied = 0;
  const double seconds = TimeSeconds([&] {
    SqlDatabase db;
    db.Open(target);
    db.Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    CreateClientTable(db);
    db.Exec("ATTACH '" + source + "' AS other");
    Statement copy;
    copy.Prepare(db.get(), std::string("INSERT INTO client SELECT * FROM other.client") +
                               " WHERE rowid >= ?1 AND rowid < ?2 ORDER BY rowid");
    for (int64_t first = 1; first <= n; first += kMergeFlushEvery) {
      db.Exec("BEGIN");
      sqlite3_bind_int64(copy.get(), 1, first);
      sqlite3_bind_int64(copy.get(), 2, first + kMergeFlushEvery);
      copy.Done("the copy");
      copied += sqlite3_changes(db.get());
      db.Exec("COMMIT");
    }
  });
  if (copied != n) BenchFail("sqlite copied " + std::to_string(copied) + " of " + std::to_string(n));
  return seconds;
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) {
  using namespace folix;
  using namespace folix::bench;
  const BenchOptions o = ParseBenchOptions(argc, argv, "merge_bench", BenchOptions{});
  StartBenchEngine(kProgramPageBufferBytes);  // as FOLIX reserves it
  const std::string dir = MakeTempDir(o.dir, "merge-bench");
  for (uint32_t n : o.sizes) {
    std::vector<ClientRecord> clients = GenerateClients(n, o.seed);
    ShuffleClients(&clients, o.seed + 1);
    WriteSource(dir + "/OTHER", clients);
    SqlDatabase sql_source;
    CreateClientDatabase(sql_source, dir + "/other.db", clients);
    sql_source.Close();
    const PairedTimes times = TimePairs(
        o.reps, [&] { return FolixMerge(dir + "/OTHER", dir + "/CURRENT", n); },
        [&] { return SqlMerge(dir + "/other.db", dir + "/current.db", n); });
    PrintPairs("merge into an empty database", n, "sqlite attach+insert", times);
  }
  return 0;
}
