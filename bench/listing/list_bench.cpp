// list_bench: listing a database of generated clients to a file, against
// SQLite printing the same text.
//
//   list_bench [--reps K] [--sizes N1,N2,...] [--seed S] [--dir D]
//
// For each size N (default 65535) it stores N generated clients in an
// order drawn at random (record numbers and RefNos do not rise together)
// in database BENCH, closed in order, and the same clients in the same
// order in a SQLite table (sqlite_clients.h); neither is timed. Then, K
// times (default 5) pair by pair, for each sort order as lines and in name
// order as one-inch labels, it times
//   folix   opening BENCH for reading as folixdb list does (the mark of the
//           close in order is checked), the list run of the list parameter
//           screen (RunList: the walk of the sort field's index, the records
//           read ahead in runs, each formatted and written to the list file)
//           and the close;
//   sqlite  opening the SQL database, one SELECT of printf() giving the
//           same lines in the same order, each written to a file, and the
//           close.
// The two files must be the same, byte for byte, or the run stops. Each
// row gives the median times and the median and range of the pairs' ratios
// (sqlite's time over folix's: above 1 folix is faster).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_clients.h"
#include "bench_database.h"
#include "bench_run.h"
#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "listing/list_run.h"
#include "lists/list_settings.h"
#include "platform/scripted_platform.h"
#include "sqlite_clients.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/open_and_repair.h"

namespace folix::bench {
namespace {

// Database BENCH of `clients`, closed in order.
void MakeDatabase(const std::vector<ClientRecord>& clients) {
  FillNewDatabase(CurrentDatabaseFiles(), "BENCH", clients);
  if (!CloseDatabaseFiles(CurrentDatabaseFiles()).Done()) BenchFail("closing BENCH failed");
}

std::string Width(ClientField field) { return std::to_string(ClientFieldCapacity(field)); }

// The SELECT that prints the lines of one case: each row one list line, or
// the six lines of a label.
std::string PrintfQuery(uint8_t sort, uint8_t format) {
  const char* order = sort == kSortByRefNo  ? "ref_no"
                      : sort == kSortByDate ? "entry_date, rowid"
                                            : "name_key, rowid";
  std::string lines;
  if (format == kFormatLine) {
    lines =
        "printf('%-43.43sRefNo %s Ent %s-%s-%s RecNo %5d', name, ref_no, substr(entry_date, 5, 2),"
        " substr(entry_date, 7, 2), substr(entry_date, 3, 2), rowid)";
  } else {
    lines = "printf('%-" + Width(ClientField::kName) + "s\n%-" + Width(ClientField::kAddress1) +
            "s\n%-" + Width(ClientField::kAddress2) + "s\n%-" + Width(ClientField::kAddress3) +
            "s\n%s\n', name, address1, address2, address3, CASE WHEN contact = '' THEN '' ELSE"
            " printf('Attn: %-" + Width(ClientField::kContact) + "s', contact) END)";
  }
  return "SELECT " + lines + " FROM client ORDER BY " + order;
}

// One list by FOLIX to BENCH.LST: the open, the run, the close; seconds.
double FolixList(ScriptedPlatform& platform) {
  std::remove("BENCH.LST");
  // The key the count waits for, ready only once the list is done (the
  // list's progress line would take a key typed ahead as a stop).
  platform.AddKeys("<wait 1000>x");
  return TimeSeconds([] {
    const OpenOutcome opened = OpenDatabaseFilesForReading(CurrentDatabaseFiles(), "BENCH");
    if (!opened.AllOpened()) BenchFail("cannot open BENCH");
    if (!CheckForReading(CurrentDatabaseFiles(), "BENCH", opened, false).closed_in_order) {
      BenchFail("BENCH was not closed in order");
    }
    RunList("BENCH.LST");
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
}

// The same lines by SQLite to SQL.LST: the open, the query, the close;
// seconds.
double SqlList(const std::string& query) {
  return TimeSeconds([&] {
    SqlDatabase db;
    db.Open("clients.db");
    Statement select;
    select.Prepare(db.get(), query);
    std::FILE* out = std::fopen("SQL.LST", "wb");
    if (out == nullptr) BenchFail("cannot write SQL.LST");
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      const std::string_view line = ColumnText(select.get(), 0);
      std::fwrite(line.data(), 1, line.size(), out);
      std::fputs("\n", out);
    }
    if (rc != SQLITE_DONE) SqlFailure(db.get(), "the list");
    if (std::fclose(out) != 0) BenchFail("writing SQL.LST failed");
  });
}

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stops the run unless both lists hold the same bytes.
void RequireSameLists(const char* what) {
  const std::string folix = FileBytes("BENCH.LST");
  const std::string sql = FileBytes("SQL.LST");
  if (folix == sql) return;
  size_t at = 0;
  while (at < folix.size() && at < sql.size() && folix[at] == sql[at]) ++at;
  BenchFail(std::string("the lists (") + what + ") differ from byte " + std::to_string(at) +
            ": folix \"" + folix.substr(at, 40) + "\", sqlite \"" + sql.substr(at, 40) + "\"");
}

int Main(int argc, char** argv) {
  const BenchOptions o = ParseBenchOptions(argc, argv, "list_bench", BenchOptions{});
  const std::string dir = MakeTempDir(o.dir, "list-bench");
  if (chdir(dir.c_str()) != 0) BenchFail("cannot enter " + dir);
  StartBenchEngine(kProgramPageBufferBytes);  // as FOLIX reserves it
  ScriptedPlatform platform;
  InstallPlatform(&platform);
  struct Case {
    const char* what;
    uint8_t sort, format;
  };
  const Case cases[] = {
      {"name, line", kSortByName, kFormatLine},
      {"refno, line", kSortByRefNo, kFormatLine},
      {"date, line", kSortByDate, kFormatLine},
      {"name, label1", kSortByName, kFormatLabel1},
  };
  for (uint32_t n : o.sizes) {
    std::vector<ClientRecord> clients = GenerateClients(n, o.seed);
    ShuffleClients(&clients, o.seed + 1);
    MakeDatabase(clients);
    {
      SqlDatabase db;
      CreateClientDatabase(db, "clients.db", clients);
    }
    for (const Case& c : cases) {
      SortField = c.sort;
      OutputFormat = c.format;
      const std::string query = PrintfQuery(c.sort, c.format);
      bool checked = false;
      const PairedTimes times = TimePairs(
          o.reps, [&] { return FolixList(platform); },
          [&] {
            const double t = SqlList(query);
            if (!checked) RequireSameLists(c.what);
            checked = true;
            return t;
          });
      PrintPairs(std::string("list (") + c.what + ")", n, "sqlite printf", times);
    }
  }
  return 0;
}

}  // namespace
}  // namespace folix::bench

int main(int argc, char** argv) { return folix::bench::Main(argc, argv); }
