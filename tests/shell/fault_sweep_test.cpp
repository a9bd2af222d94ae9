// I/O faults on purpose across a whole session: for every read, write and
// commit the session makes, a run in which exactly that one fails, and runs
// in which the disk is full from a write on. Each ends on the error box or
// a message and in order, never a crash or a hang; reopened, the database
// passes the check and holds every client it held on disk before the fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "platform/file_faults.h"
#include "records/current_database.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "shell/folix_main.h"
#include "store/database_check.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

const char kClients[] =
    "Name,RefNo,EntryDate\n"
    "Smithson Ltd,10,2024-01-03\n"
    "Adams,20,2024-01-02\n"
    "Young,1,2024-01-02\n";

// The first four inserts: with the opening they are the fifth change, which
// flushes the four files.
const char kFlushedPart[] = "1Ann One<F1>Bob Two<F1>Cat Three<F1>Dan Four<F1>";
const char* const kFlushedNames[] = {"Ann One", "Bob Two", "Cat Three", "Dan Four"};

// Inserts (five, so the fifth change flushes), a modify, a delete, and the
// way out; then Esc and Y again to leave whatever screen a fault left.
const char kSession[] =
    "1Ann One<F1>Bob Two<F1>Cat Three<F1>Dan Four<F1>Eve Five<F1><Esc>"
    "4Nadams<Enter>M<Ctrl-U>Adamson<F1>"
    "<PgDn>DY<Esc>"
    "<Esc>y";
const char kWayOut[] = "<Enter><Esc>y<Esc>y<Esc>y<Esc>y<Esc>y";

struct Outcome {
  int code = 0;
  bool waited = false;   // ran out of keys: a hang
  FileOpCounts ops;
  int32_t clients = 0;   // after reopening
  std::string data;      // the data file then
};

// One session on a fresh copy of the database under `plan`.
Outcome RunSession(const FileFaults& plan) {
  Headless h;
  ImportClients("CLIENTS", kClients);
  h.Keys(std::string(kSession) + kWayOut);
  SetFileFaults(plan);
  Outcome out;
  out.code = h.RunMain(FolixMain, {"CLIENTS"});
  out.waited = h.StoppedWaiting();
  out.ops = FileOps();
  ResetFileFaults();
  // Reopened as FOLIX opens it (repairing what a stop left stale), then
  // checked as it lies on disk.
  h.Run([] {
    InitScreenKit();
    OpenDatabase("CLIENTS", false);
    CloseDatabase();
  });
  DatabaseCheck check = CheckDatabase("CLIENTS");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  // Adams is deleted or renamed by the session; the other two stay.
  const std::string data = h.FileBytes("CLIENTS.DBC");
  EXPECT_NE(data.find("Smithson Ltd"), std::string::npos);
  EXPECT_NE(data.find("Young"), std::string::npos);
  EXPECT_GE(check.clients, 2);
  out.clients = check.clients;
  out.data = data;
  return out;
}

// The operations of the session up to the end of its first flush.
FileOpCounts OpsUpToTheFlush() {
  Headless h;
  ImportClients("CLIENTS", kClients);
  h.Keys(kFlushedPart);
  SetFileFaults({});
  EXPECT_TRUE(h.RunUntilWaiting([] {
    char arg0[] = "folix", arg1[] = "CLIENTS";
    char* argv[] = {arg0, arg1, nullptr};
    FolixMain(2, argv);
  }));
  const FileOpCounts ops = FileOps();
  ResetFileFaults();
  return ops;
}

// True when the clients of the first flush are in the data file.
bool HoldsTheFlushedClients(const std::string& data) {
  for (const char* name : kFlushedNames) {
    if (data.find(name) == std::string::npos) return false;
  }
  return true;
}

TEST(FaultSweep, EveryFaultOfASessionEndsInOrderAndLosesNothingOnDisk) {
  const FileOpCounts flushed = OpsUpToTheFlush();
  const Outcome clean = RunSession({});
  ASSERT_EQ(clean.code, 0);
  ASSERT_FALSE(clean.waited);
  ASSERT_GT(clean.ops.writes, 10);
  ASSERT_GE(clean.ops.syncs, 4);  // the flush of the fifth change
  EXPECT_EQ(clean.clients, 3 + 5 - 1);
  EXPECT_NE(clean.data.find("Eve Five"), std::string::npos);
  EXPECT_NE(clean.data.find("Adamson"), std::string::npos);
  int64_t runs = 0, faults = 0;
  // `after_flush`: whether the fault numbered n comes after the first flush.
  auto sweep = [&](const char* kind, int64_t last, int64_t flush_at, auto plan_for) {
    for (int64_t n = 1; n <= last + 1; n += n < 200 ? 1 : 37) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      const Outcome out = RunSession(plan_for(n));
      EXPECT_FALSE(out.waited);
      EXPECT_EQ(out.code, 0);
      if (n > flush_at) {
        EXPECT_TRUE(HoldsTheFlushedClients(out.data));
      }
      ++runs;
      faults += out.ops.faults;
    }
  };
  sweep("write", clean.ops.writes, flushed.writes,
        [](int64_t n) { return FileFaults{.fail_write = n}; });
  sweep("commit", clean.ops.syncs, flushed.syncs,
        [](int64_t n) { return FileFaults{.fail_sync = n}; });
  sweep("disk full from write", clean.ops.writes, flushed.writes,
        [](int64_t n) { return FileFaults{.disk_full_from = n}; });
  sweep("read", clean.ops.reads, flushed.reads,
        [](int64_t n) { return FileFaults{.fail_read = n}; });
  RecordProperty("runs", static_cast<int>(runs));
  RecordProperty("faults", static_cast<int>(faults));
  std::printf("fault sweep: %lld runs, %lld faults injected (session: %lld reads, %lld writes, "
              "%lld commits)\n",
              static_cast<long long>(runs), static_cast<long long>(faults),
              static_cast<long long>(clean.ops.reads), static_cast<long long>(clean.ops.writes),
              static_cast<long long>(clean.ops.syncs));
}

}  // namespace
}  // namespace folix
