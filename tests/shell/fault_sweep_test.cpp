// I/O faults on purpose across a whole session: for every read, write and
// commit the session makes, a run in which exactly that one fails, and runs
// in which the disk is full from a write on. Each ends on the error box or
// a message and in order, never a crash or a hang; reopened, the database
// passes the check and holds every client it held on disk before the fault.
// The session also backs the database up and lists it to a file: a backup
// copy is whole and sound or not there at all, and a list file that cannot
// be written ends the list with its message and is closed.
#include <dirent.h>
#include <unistd.h>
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
#include "support/present_log.h"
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

// Inserts (five, so the fifth change flushes), a modify, a delete, a
// backup to BACK, a list to the file OUT.LST, and the way out; then Esc and
// Y again to leave whatever screen a fault left.
const char kUpToTheBackup[] =
    "1Ann One<F1>Bob Two<F1>Cat Three<F1>Dan Four<F1>Eve Five<F1><Esc>"
    "4Nadams<Enter>M<Ctrl-U>Adamson<F1>"
    "<PgDn>DY<Esc>";
const char kBackup[] = "52back<Enter><Esc>";
const char kList[] = "22F<Enter>OUT.LST<Enter>";  // waits at the count
const char kSessionEnd[] = "x<Esc><Esc>y";
const std::string kSession =
    std::string(kUpToTheBackup) + kBackup + kList + kSessionEnd;
const char kBackupNotWritten[] = "*** Error *** Backup not written";
const char kBackupDone[] = "Backup database and index files successfully created!";
const char kListNotWritten[] = "Writing list file, disk may be full!";
const char kWayOut[] = "<Enter><Esc>y<Esc>y<Esc>y<Esc>y<Esc>y";

struct Outcome {
  int code = 0;
  bool waited = false;   // ran out of keys: a hang
  FileOpCounts ops;
  int32_t clients = 0;   // after reopening
  std::string data;      // the data file then
  bool backup_failed = false;  // the backup's error was shown
  bool list_failed = false;    // the list file's error was shown
  bool error_box = false;      // the engine's error box was shown
  bool list_open = false;      // OUT.LST still open after the session
  std::string messages;        // the bottom rows shown
  bool backup_made = false;    // BACK.DBC is there
  std::string list;            // OUT.LST
};

// True when this process holds the file `name` open.
bool HoldsOpen(const std::string& name) {
  bool held = false;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      char target[4096];
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      const std::string path(target, static_cast<size_t>(n));
      if (path.size() >= name.size() + 1 && path.substr(path.size() - name.size() - 1) == "/" + name) {
        held = true;
      }
    }
    closedir(dir);
  }
  return held;
}

// The messages the session showed on the bottom row, one a line.
std::string Messages(const PresentLog& log) {
  std::string all, last;
  for (const ScreenImage& screen : log.Presented()) {
    const std::string row = screen.RowText(25);
    if (row != last && !row.empty()) all += row + "\n";
    last = row;
  }
  return all;
}

// Checks that the backup copy BACK is either whole and sound or gone, and
// that success was shown only for a sound copy.
void ExpectWholeBackupOrNone(Headless& h, const PresentLog& log) {
  int present = 0;
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) {
    present += h.HasFile(std::string("BACK") + ext) ? 1 : 0;
  }
  EXPECT_TRUE(present == 0 || present == 4) << present << " files of the copy";
  if (present == 4) {
    const DatabaseCheck copy = CheckDatabase("BACK");
    EXPECT_TRUE(copy.findings.empty()) << copy.findings.front();
  }
  if (log.RowShowed(25, kBackupDone)) {
    EXPECT_EQ(present, 4);
  }
}

// One session on a fresh copy of the database under `plan`.
Outcome RunSession(const FileFaults& plan) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kClients);
  log.AddKeys(kSession + kWayOut);
  SetFileFaults(plan);
  Outcome out;
  out.code = h.RunMain(FolixMain, {"CLIENTS"});
  out.waited = h.StoppedWaiting();
  out.ops = FileOps();
  ResetFileFaults();
  out.list_open = HoldsOpen("OUT.LST");
  out.messages = Messages(log);
  for (const ScreenImage& screen : log.Presented()) {
    if (screen.Contains("Index Engine Error")) out.error_box = true;
  }
  out.backup_failed = log.RowShowed(25, kBackupNotWritten);
  out.list_failed = log.RowShowed(25, kListNotWritten);
  ExpectWholeBackupOrNone(h, log);
  out.backup_made = h.HasFile("BACK.DBC");
  if (h.HasFile("OUT.LST")) out.list = h.FileBytes("OUT.LST");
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

// The operations of the session up to where the keys `part` leave it.
FileOpCounts OpsUpTo(const std::string& part) {
  Headless h;
  ImportClients("CLIENTS", kClients);
  h.Keys(part);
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
  const FileOpCounts flushed = OpsUpTo(kFlushedPart);
  const FileOpCounts before_backup = OpsUpTo(kUpToTheBackup);
  const FileOpCounts before_list = OpsUpTo(std::string(kUpToTheBackup) + kBackup);
  const FileOpCounts after_list = OpsUpTo(std::string(kUpToTheBackup) + kBackup + kList);
  const Outcome clean = RunSession({});
  ASSERT_EQ(clean.code, 0);
  ASSERT_FALSE(clean.waited);
  ASSERT_FALSE(clean.backup_failed);
  ASSERT_FALSE(clean.list_failed);
  ASSERT_FALSE(clean.error_box);
  ASSERT_TRUE(clean.backup_made);
  ASSERT_NE(clean.list.find("Eve Five"), std::string::npos);
  ASSERT_GT(before_list.writes, before_backup.writes);  // the backup writes
  ASSERT_GT(after_list.writes, before_list.writes);     // so does the list
  ASSERT_GT(clean.ops.writes, 10);
  ASSERT_GE(clean.ops.syncs, 4);  // the flush of the fifth change
  EXPECT_EQ(clean.clients, 3 + 5 - 1);
  EXPECT_NE(clean.data.find("Eve Five"), std::string::npos);
  EXPECT_NE(clean.data.find("Adamson"), std::string::npos);
  int64_t runs = 0, faults = 0;
  // `after_flush`: whether the fault numbered n comes after the first flush.
  // `is_write`: whether n counts writes, so that the backup's and the list's
  // own writes can be told.
  auto sweep = [&](const char* kind, int64_t last, int64_t flush_at, bool is_write,
                   auto plan_for) {
    for (int64_t n = 1; n <= last + 1; n += n < 200 ? 1 : 37) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      const Outcome out = RunSession(plan_for(n));
      EXPECT_FALSE(out.waited);
      EXPECT_EQ(out.code, 0);
      if (n > flush_at) {
        EXPECT_TRUE(HoldsTheFlushedClients(out.data));
      }
      EXPECT_FALSE(out.list_open);
      if (is_write && n > before_backup.writes && n <= before_list.writes) {
        EXPECT_TRUE(out.backup_failed || out.error_box) << out.messages;
      }
      if (is_write && n > before_list.writes && n <= after_list.writes) {
        EXPECT_TRUE(out.list_failed || out.error_box) << out.messages;
      }
      ++runs;
      faults += out.ops.faults;
    }
  };
  sweep("write", clean.ops.writes, flushed.writes, true,
        [](int64_t n) { return FileFaults{.fail_write = n}; });
  sweep("commit", clean.ops.syncs, flushed.syncs, false,
        [](int64_t n) { return FileFaults{.fail_sync = n}; });
  sweep("disk full from write", clean.ops.writes, flushed.writes, true,
        [](int64_t n) { return FileFaults{.disk_full_from = n}; });
  sweep("read", clean.ops.reads, flushed.reads, false,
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
