// backup_bench: the backup of a full database, against SQLite's VACUUM INTO.
//
//   backup_bench [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]
//
// For each size N (default 65535) it builds, untimed, a database SOURCE of
// N generated clients in an order drawn at random, every tenth record
// deleted again (so that the copy really compresses), closed in order, and
// the same in the SQL database source.db (every tenth rowid deleted). Then,
// K times (default 5) pair by pair, it times
//   folix   opening SOURCE for reading, writing its compressed copy into a
//           fresh name as the utility menu's backup does (every client in
//           use copied and renumbered, three fresh indexes, everything on
//           disk when it returns) and the close;
//   sqlite  opening source.db, VACUUM INTO a fresh file, that file and its
//           folder committed to disk, and the close;
// and checks that both copies hold every client in use. It prints the
// median times and the median and range of the pairs' ratios (sqlite's
// time over folix's: above 1 folix is faster).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clients.h"
#include "bench_database.h"
#include "bench_run.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "sqlite_clients.h"
#include "store/backup_copy.h"
#include "store/client_store.h"
#include "store/database_files.h"

namespace folix::bench {
namespace {

// The database SOURCE of `clients`, every tenth deleted again, closed in
// order; the number of clients in use.
int32_t BuildSource(const std::vector<ClientRecord>& clients) {
  const DatabaseFiles files = CurrentDatabaseFiles();
  FillNewDatabase(files, "SOURCE", clients);
  for (int32_t n = 10; n < RecordCount(files.data); n += 10) {
    if (DeleteClient(files, n, nullptr) != StoreOutcome::kDone) BenchFail("cannot delete in SOURCE");
  }
  const int32_t in_use = UsedCount(files.data);
  if (!CloseDatabaseFiles(files).Done()) BenchFail("cannot close SOURCE");
  return in_use;
}

// The same as source.db.
void BuildSqlSource(const std::vector<ClientRecord>& clients) {
  SqlDatabase db;
  CreateClientDatabase(db, "source.db", clients);
  db.Exec("DELETE FROM client WHERE rowid % 10 = 0");
}

// One backup of SOURCE into `name` by FOLIX; seconds.
double FolixBackup(const std::string& name, int32_t in_use) {
  BackupOutcome outcome;
  const double seconds = TimeSeconds([&] {
    if (!OpenDatabaseFilesForReading(CurrentDatabaseFiles(), "SOURCE").data_opened) {
      BenchFail("cannot open SOURCE");
    }
    outcome = WriteBackupCopy(CurrentDatabaseFiles(), name);
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
  if (!outcome.status.Done() || outcome.copied != in_use) BenchFail("the copy failed or is incomplete");
  return seconds;
}

// Commits the file or folder `path` to disk.
void SyncPath(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0 || fsync(fd) != 0) BenchFail("cannot commit " + path);
  close(fd);
}

// One VACUUM INTO `name` of source.db; seconds.
double SqlBackup(const std::string& name, int32_t in_use) {
  std::remove(name.c_str());
  const double seconds = TimeSeconds([&] {
    SqlDatabase db;
    db.Open("source.db");
    db.Exec("VACUUM INTO '" + name + "'");
    SyncPath(name);
    SyncPath(".");
  });
  SqlDatabase copy;
  copy.Open(name);
  Statement count;
  count.Prepare(copy.get(), "SELECT count(*) FROM client");
  if (sqlite3_step(count.get()) != SQLITE_ROW || sqlite3_column_int(count.get(), 0) != in_use) {
    BenchFail("the SQL copy is incomplete");
  }
  return seconds;
}

int Run(const BenchOptions& o) {
  const std::string dir = MakeTempDir(o.dir, "backup-bench");
  if (chdir(dir.c_str()) != 0) BenchFail("cannot enter " + dir);
  StartBenchEngine(kProgramPageBufferBytes);  // as FOLIX reserves it
  for (uint32_t n : o.sizes) {
    std::vector<ClientRecord> clients = GenerateClients(n, o.seed);
    ShuffleClients(&clients, o.seed + 1);
    const int32_t in_use = BuildSource(clients);
    BuildSqlSource(clients);
    int rep = 0;
    const PairedTimes times = TimePairs(
        o.reps, [&] { return FolixBackup("COPY" + std::to_string(rep), in_use); },
        [&] { return SqlBackup("copy" + std::to_string(rep++) + ".db", in_use); });
    PrintPairs("backup (" + std::to_string(in_use) + " in use)", n, "sqlite vacuum into", times);
  }
  return 0;
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) {
  using namespace folix::bench;
  return Run(ParseBenchOptions(argc, argv, "backup_bench", BenchOptions{}));
}
