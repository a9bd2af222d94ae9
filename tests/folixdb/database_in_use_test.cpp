// One writer per database: folixdb refuses a database another program has
// open for writing (exit code 3, one line on standard error, not a byte
// changed); export and check read beside other readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "folixdb/folixdb_run.h"
#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

const char kCsv[] =
    "Name,RefNo\r\n"
    "Able,1\r\n"
    "Baker,2\r\n";

// The four files of CLIENTS, byte for byte.
std::string Files() {
  std::string all;
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) {
    all += ReadWholeFile(std::string("CLIENTS") + ext) + "|";
  }
  return all;
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DatabaseInUse, WritingCommandsAreRefusedWhileAnotherProgramHasIt) {
  ScopedTempDir dir;
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, kCsv).code, 0);
  const std::string before = Files();
  const std::vector<std::vector<std::string>> commands = {
      {"import", "CLIENTS", "-"}, {"delete", "CLIENTS", "1"}, {"rebuild", "CLIENTS"},
      {"create", "CLIENTS", "--force"},
  };
  ForeignLock writer("CLIENTS.DBC", LOCK_EX);
  for (const auto& args : commands) {
    ToolRun run = RunFolixdb(args, "Name,RefNo\r\nCole,3\r\n");
    EXPECT_EQ(run.code, 3) << args[0];
    EXPECT_EQ(Lines(run.err), 1) << args[0] << ": " << run.err;
    EXPECT_NE(run.err.find("in use by another program"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << args[0];
  }
  EXPECT_EQ(Files(), before);
}

// The readers read beside the writer instead, and say so.
TEST(DatabaseInUse, ReadersReadBesideAWriterAndSaySo) {
  ScopedTempDir dir;
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, kCsv).code, 0);
  const std::string before = Files();
  ForeignLock writer("CLIENTS.DBC", LOCK_EX);
  ToolRun run = RunFolixdb({"export", "CLIENTS", "--order", "name"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Lines(run.out), 3) << run.out;
  EXPECT_LT(run.out.find("\nAble,1,"), run.out.find("\nBaker,2,")) << run.out;
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_NE(run.err.find("open for writing by another program"), std::string::npos) << run.err;
  run = RunFolixdb({"check", "CLIENTS"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "CLIENTS: the records hold: 2 clients in use, 0 freed records\n");
  EXPECT_EQ(Files(), before);
}

TEST(DatabaseInUse, ReadersShareAndKeepWritersOut) {
  ScopedTempDir dir;
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, kCsv).code, 0);
  const std::string before = Files();
  ForeignLock reader("CLIENTS.DBC", LOCK_SH);
  ToolRun run = RunFolixdb({"export", "CLIENTS", "--order", "name"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Baker,2"), std::string::npos);
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
  EXPECT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, "Name,RefNo\r\nCole,3\r\n").code, 3);
  EXPECT_EQ(RunFolixdb({"delete", "CLIENTS", "2"}).code, 3);
  EXPECT_EQ(Files(), before);
}

// A stale database beside another reader is exported from its data file as
// it stands, in the order a rebuilt index would give, and left unrepaired
// (a reader never repairs).
TEST(DatabaseInUse, AStaleDatabaseBesideAReaderIsReadAsItStands) {
  ScopedTempDir dir;
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, "Name,RefNo\r\nZed,1\r\nAble,2\r\n").code, 0);
  std::remove("CLIENTS.IXN");
  ForeignLock reader("CLIENTS.DBC", LOCK_SH);
  ToolRun run = RunFolixdb({"export", "CLIENTS", "--order", "name"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("CLIENTS.DBC was not closed properly"), std::string::npos) << run.err;
  EXPECT_LT(run.out.find("Able,2"), run.out.find("Zed,1")) << run.out;
  EXPECT_EQ(ReadWholeFile("CLIENTS.IXN"), "");
}

// Two imports at once into one new database: never both report success,
// and what the one that succeeded stored is all there.
TEST(DatabaseInUse, TwoImportsAtOnceNeverBothSucceed) {
  ScopedTempDir dir;
  std::string big = "Name,RefNo\r\n";
  for (int i = 1; i <= 3000; ++i) big += "Client " + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  for (int round = 0; round < 5; ++round) {
    std::remove("CLIENTS.DBC");
    int codes[2] = {-1, -1};
    std::thread second([&] { codes[1] = RunFolixdb({"import", "CLIENTS", "-"}, big).code; });
    codes[0] = RunFolixdb({"import", "CLIENTS", "-"}, big).code;
    second.join();
    const int successes = (codes[0] == 0) + (codes[1] == 0);
    EXPECT_LE(successes, 1) << codes[0] << " " << codes[1];
    EXPECT_GE(successes, 1) << codes[0] << " " << codes[1];  // a duplicate RefNo is 1, in use 3
    EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
  }
}

}  // namespace
}  // namespace folix::testing
