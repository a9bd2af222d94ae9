// What a kill, a full disk or an outsider leaves in a data file, and input
// that never ends: each is reported in words, repaired where it can be, and
// never costs memory without bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

constexpr size_t kRecord = 529;
const char kCsv[] = "Name,RefNo\r\nAble,1\r\nBaker,2\r\n";

class DamagedData : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunFolixdb({"import", "DB", "-"}, kCsv).code, 0); }
  ScopedTempDir dir_;
};

// A partial record at the end (a kill or a full disk while a client was
// added) is reported by check and cut off by the repair of the next writer.
TEST_F(DamagedData, APartialRecordAtTheEndIsCutOff) {
  const std::string whole = ReadWholeFile("DB.DBC");
  WriteWholeFile("DB.DBC", whole + std::string(100, 'x'));
  ToolRun check = RunFolixdb({"check", "DB"});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("not a whole number of records"), std::string::npos) << check.out;
  ToolRun run = RunFolixdb({"delete", "DB", "2"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("cut to its last record written"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile("DB.DBC").size() % kRecord, 0u);
  EXPECT_EQ(RunFolixdb({"check", "DB"}).code, 0);
}

// Records of all zero bytes were never written: no clients. Check reports
// them, export skips them (and, a reader, leaves the file as it is); the next
// writer frees those inside the file and cuts those at its end off.
TEST_F(DamagedData, RecordsNeverWrittenAreNoClients) {
  std::string dbc = ReadWholeFile("DB.DBC");
  std::memset(dbc.data() + kRecord, 0, kRecord);  // record 1 (Able) never written
  WriteWholeFile("DB.DBC", dbc + std::string(5 * kRecord, '\0'));
  ToolRun check = RunFolixdb({"check", "DB"});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("record 1 is all zero bytes, never written"), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("record 7 is all zero bytes"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("RefNo ''"), std::string::npos) << check.out;

  ToolRun out = RunFolixdb({"export", "DB"});
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(out.out.find("Able"), std::string::npos);
  EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 2) << out.out;
  EXPECT_EQ(ReadWholeFile("DB.DBC").size(), 8 * kRecord);
  out = RunFolixdb({"import", "DB", "-"}, "Name,RefNo\r\n");
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_NE(out.err.find("1 records of DB.DBC were never written"), std::string::npos) << out.err;
  EXPECT_EQ(ReadWholeFile("DB.DBC").size(), 3 * kRecord);  // header, freed 1, Baker
  EXPECT_EQ(RunFolixdb({"check", "DB"}).code, 0);
  // The freed record is reused first.
  ASSERT_EQ(RunFolixdb({"import", "DB", "-"}, "Name,RefNo\r\nCole,3\r\n").code, 0);
  EXPECT_EQ(ReadWholeFile("DB.DBC").size(), 3 * kRecord);
}

// A huge sparse data file costs neither memory nor a row per zero record.
TEST_F(DamagedData, AHugeSparseTailIsCutWithoutAClientForEachRecord) {
  ASSERT_EQ(truncate("DB.DBC", 3 * kRecord + 400'000'000), 0);
  ToolRun out = RunFolixdb({"export", "DB"});
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 3) << out.out.substr(0, 500);
  ASSERT_EQ(RunFolixdb({"import", "DB", "-"}, "Name,RefNo\r\n").code, 0);  // the writer cuts it
  EXPECT_EQ(ReadWholeFile("DB.DBC").size(), 3 * kRecord);
}

// A data file's header never names a root page; check says so, the repair
// clears it.
TEST_F(DamagedData, ARootPageInTheDataFileHeaderIsReportedAndCleared) {
  std::string dbc = ReadWholeFile("DB.DBC");
  dbc[8] = 5;
  WriteWholeFile("DB.DBC", dbc);
  ToolRun check = RunFolixdb({"check", "DB"});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("names root page 5"), std::string::npos) << check.out;
  ToolRun run = RunFolixdb({"import", "DB", "-"}, "Name,RefNo\r\nCole,3\r\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("named a root page; cleared"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile("DB.DBC")[8], 0);
  EXPECT_EQ(RunFolixdb({"check", "DB"}).code, 0);
}

// A data file shorter than one record is named as such, not "Disk read error".
TEST_F(DamagedData, ADataFileShorterThanOneRecordIsSaidSo) {
  WriteWholeFile("DB.DBC", std::string(300, '\0'));
  for (const char* command : {"export", "delete", "import"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, "DB"};
    if (std::string(command) == "delete") args.push_back("1");
    if (std::string(command) == "import") args.push_back("-");
    ToolRun run = RunFolixdb(args, kCsv);
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.err.find("DB.DBC is shorter than one record of 529 bytes"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Disk read error"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadWholeFile("DB.DBC"), std::string(300, '\0'));
}

// A data file that cannot be read is never created over.
TEST_F(DamagedData, AnUnreadableDataFileIsNeverCreatedOver) {
  const std::string before = ReadWholeFile("DB.DBC");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod("DB.DBC", 0), 0);
  bool possible = false;
  ToolRun run = RunFolixdbUnprivileged({"import", "DB", "-"}, &possible, kCsv);
  if (!possible) GTEST_SKIP() << "cannot run as a user without rights";
  EXPECT_EQ(run.code, 3);
  EXPECT_NE(run.err.find("cannot open DB.DBC: File access denied"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Created"), std::string::npos) << run.out;
  ASSERT_EQ(chmod("DB.DBC", 0644), 0);
  EXPECT_EQ(ReadWholeFile("DB.DBC"), before);
}

// A file size limit (ulimit -f) is reported as a failed write, not a
// silent death by SIGXFSZ.
TEST_F(DamagedData, AFileSizeLimitIsReportedInWords) {
  std::string csv = "Name,RefNo\r\n";
  for (int i = 10; i < 400; ++i) csv += "Client " + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  ToolRun run = RunFolixdbWith("ulimit -f 64; ", {"import", "DB", "-"}, csv);
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_NE(run.err.find("Disk write error (file too large"), std::string::npos) << run.err;
}

// The count an import stopped by the size limit gives is the count of its
// clients that are on disk: the ones the repair keeps.
TEST_F(DamagedData, AStoppedImportCountsTheClientsThatAreKept) {
  std::string csv = "Name,RefNo\r\n";
  for (int i = 1; i < 2000; ++i) csv += "Client " + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  ToolRun run = RunFolixdbWith("ulimit -f 256; ", {"import", "LIMIT", "-"}, csv);
  ASSERT_EQ(run.code, 3) << run.err;
  const size_t at = run.err.find("the import stopped after ");
  ASSERT_NE(at, std::string::npos) << run.err;
  const int told = std::stoi(run.err.substr(at + 25));
  EXPECT_GT(told, 0);
  ToolRun rebuilt = RunFolixdb({"rebuild", "LIMIT"});
  ASSERT_EQ(rebuilt.code, 0) << rebuilt.err;
  EXPECT_NE(rebuilt.out.find(std::to_string(told) + " clients indexed"), std::string::npos)
      << rebuilt.out << " / " << run.err;
}

// A full disk is called so.
TEST_F(DamagedData, AFullDiskIsCalledSo) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace";
  std::string csv = "Name,RefNo\r\n";
  for (int i = 10; i < 400; ++i) csv += "Client " + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  ASSERT_EQ(mkdir("small", 0755), 0);
  ToolRun run = RunFolixdbWith(
      "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs small && cd small && exec \"$0\" \"$@\"' ",
      {"import", "FULL", "-"}, csv);
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_NE(run.err.find("Disk write error (disk full)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace folix::testing
