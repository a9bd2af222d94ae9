// What an outsider can leave in the working directory: links in place of
// database files, index names taken by other things, read-only files. No
// command writes through a link or outside the working directory, and a
// rebuild that cannot finish leaves the old index files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

const char kCsv[] = "Name,RefNo\r\nAble,1\r\nBaker,2\r\n";

class OutsiderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir("work", 0755), 0);
    ASSERT_EQ(chdir("work"), 0);
    ASSERT_EQ(RunFolixdb({"import", "DB", "-"}, kCsv).code, 0);
  }
  void TearDown() override { EXPECT_EQ(chdir(".."), 0); }
  ScopedTempDir dir_;
};

// An index file that is a link to a file elsewhere: nothing is written
// through it, whatever the command.
TEST_F(OutsiderFiles, AnIndexLinkIsNeverWrittenThrough) {
  for (const char* command : {"export", "import", "delete", "rebuild", "check"}) {
    SCOPED_TRACE(command);
    WriteWholeFile("../outside", "precious");
    std::remove("DB.IXR");
    ASSERT_EQ(symlink("../outside", "DB.IXR"), 0);
    std::vector<std::string> args = {command, "DB"};
    if (std::string(command) == "import") args.push_back("-");
    if (std::string(command) == "delete") args.push_back("2");
    ToolRun run = RunFolixdb(args, "Name,RefNo\r\nCole,3\r\n");
    if (std::string(command) == "export") {
      // A reader in record order needs no index: it reads the data file.
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_NE(run.out.find("Baker,2"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.code, 0);
    }
    EXPECT_EQ(ReadWholeFile("../outside"), "precious");
    struct stat st;
    ASSERT_EQ(lstat("DB.IXR", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

// A dangling link in place of the data file creates nothing where it points.
TEST_F(OutsiderFiles, ADanglingDataFileLinkCreatesNothing) {
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) std::remove((std::string("DB") + ext).c_str());
  ASSERT_EQ(symlink("../made", "DB.DBC"), 0);
  EXPECT_EQ(RunFolixdb({"import", "DB", "-"}, kCsv).code, 3);
  EXPECT_EQ(RunFolixdb({"create", "DB", "--force"}).code, 3);
  EXPECT_NE(access("../made", F_OK), 0);
}

// A rebuild whose last index name is taken by something that is no file
// replaces none of the three.
TEST_F(OutsiderFiles, ARebuildThatCannotFinishLeavesTheOldIndexes) {
  const std::string ixr = ReadWholeFile("DB.IXR"), ixd = ReadWholeFile("DB.IXD");
  std::remove("DB.IXN");
  ASSERT_EQ(mkdir("DB.IXN", 0755), 0);
  ToolRun run = RunFolixdb({"rebuild", "DB"});
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_NE(run.err.find("DB.IXN"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile("DB.IXR"), ixr);
  EXPECT_EQ(ReadWholeFile("DB.IXD"), ixd);
  for (const char* name : {"DB.IXR.tmp", "DB.IXD.tmp", "DB.IXN.tmp"}) {
    EXPECT_NE(access(name, F_OK), 0) << name;
  }
}

// A rebuild builds the new index files whole before they replace the old.
TEST_F(OutsiderFiles, ARebuildReplacesTheIndexesWhole) {
  ASSERT_EQ(RunFolixdb({"rebuild", "DB"}).code, 0);
  EXPECT_EQ(RunFolixdb({"check", "DB"}).code, 0);
  for (const char* name : {"DB.IXR.tmp", "DB.IXD.tmp", "DB.IXN.tmp"}) {
    EXPECT_NE(access(name, F_OK), 0) << name;
  }
}

// A database whose files are read-only (as on a read-only mount) can be
// checked and exported; one that needs a repair is exported from what is
// there, with a note that its indexes are not used.
TEST_F(OutsiderFiles, AReadOnlyDatabaseIsCheckedAndExported) {
  ASSERT_EQ(chmod(".", 0755), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  for (const char* name : {"DB.DBC", "DB.IXR", "DB.IXD", "DB.IXN"}) ASSERT_EQ(chmod(name, 0444), 0);
  bool possible = false;
  ToolRun check = RunFolixdbUnprivileged({"check", "DB"}, &possible);
  if (!possible) GTEST_SKIP() << "cannot run as a user without rights";
  EXPECT_EQ(check.code, 0) << check.err;
  ToolRun out = RunFolixdbUnprivileged({"export", "DB", "--order", "name"}, &possible);
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_NE(out.out.find("Baker,2"), std::string::npos) << out.out;
  EXPECT_EQ(out.err, "");

  // Stale: the name index lost. Still exported, in name order, with a note.
  std::string ixn = ReadWholeFile("DB.IXN");
  ASSERT_EQ(chmod("DB.IXN", 0644), 0);
  WriteWholeFile("DB.IXN", ixn.substr(0, 100));
  ASSERT_EQ(chmod("DB.IXN", 0444), 0);
  out = RunFolixdbUnprivileged({"export", "DB", "--order", "name"}, &possible);
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_LT(out.out.find("Able,1"), out.out.find("Baker,2")) << out.out;
  EXPECT_NE(out.err.find("DB.DBC was not closed properly"), std::string::npos) << out.err;
  EXPECT_EQ(ReadWholeFile("DB.IXN"), ixn.substr(0, 100));
}

}  // namespace
}  // namespace folix::testing
