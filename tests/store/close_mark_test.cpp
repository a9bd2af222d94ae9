// The mark of a close in order: left by a writer that closes in order,
// trusted only while it names the four files exactly as they stand, dropped
// by every writer before its first write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "store/close_mark.h"
#include "store/database_survey.h"
#include "store/open_and_repair.h"
#include "store/store_fixture.h"
#include "store/store_guard.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

class CloseMarkTest : public StoreTest {
 protected:
  void MakeThree() {
    Add("1", "Able");
    Add("2", "Baker");
    Add("3", "Cole");
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  }
  // Opens TEST for work and tells whether the open surveyed the files.
  static bool OpenSurveys(RepairReport* report = nullptr) {
    RepairListener listener;
    const int64_t before = SurveysTaken();
    const RepairReport r = OpenAndRepair(Files(), "TEST", listener);
    EXPECT_TRUE(r.status.Done());
    if (report != nullptr) *report = r;
    return SurveysTaken() != before;
  }
};

TEST_F(CloseMarkTest, AClosedInOrderDatabaseOpensWithoutASurvey) {
  MakeThree();
  EXPECT_TRUE(ClosedInOrder("TEST"));
  RepairReport report;
  EXPECT_FALSE(OpenSurveys(&report));
  EXPECT_TRUE(report.closed_in_order);
  // The writer may write from now on: the mark is gone before it does.
  EXPECT_FALSE(NameExists("TEST.IXM"));
  EXPECT_FALSE(ClosedInOrder("TEST"));
  Add("4", "Dart");
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  EXPECT_TRUE(ClosedInOrder("TEST"));
  EXPECT_FALSE(OpenSurveys());
  EXPECT_EQ(Entries(NameIndex).size(), 4u);
}

// Whatever changes one of the four files after the close, a program that
// knows nothing of the mark included, makes the next open survey.
TEST_F(CloseMarkTest, AnOpenWaitsForNoDiskTheEraseReachesItWithTheFirstChange) {
  MakeThree();
  SetFileFaults({});  // counts from here
  EXPECT_FALSE(OpenSurveys());
  EXPECT_FALSE(NameExists("TEST.IXM"));
  EXPECT_EQ(FileOps().syncs, 0);
  Add("4", "Dart");
  EXPECT_GE(FileOps().syncs, 1);  // the directory, before the client's record
  ResetFileFaults();
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  EXPECT_TRUE(ClosedInOrder("TEST"));
}

// The mark vouches that the four files were committed as they stand: a
// session that changes nothing commits nothing and leaves the mark again.
TEST_F(CloseMarkTest, ASessionThatChangesNothingCommitsNothing) {
  MakeThree();
  SetFileFaults({});  // counts from here
  EXPECT_FALSE(OpenSurveys());
  ASSERT_TRUE(FlushDatabaseFiles(Files()).Done());
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  EXPECT_EQ(FileOps().syncs, 0);
  ResetFileFaults();
  EXPECT_TRUE(ClosedInOrder("TEST"));
  EXPECT_FALSE(OpenSurveys());
  EXPECT_EQ(Entries(NameIndex).size(), 3u);
}

TEST_F(CloseMarkTest, AFileChangedCopiedOrRestoredAfterTheCloseIsSurveyed) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a record written again with the same bytes",
       [] {
         const std::string data = testing::ReadWholeFile("TEST.DBC");
         const int fd = open("TEST.DBC", O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(pwrite(fd, data.data() + 529, 529, 529), 529);
         close(fd);
       }},
      {"the same change with the file's times set back",
       [] {
         struct stat st;
         ASSERT_EQ(stat("TEST.IXN", &st), 0);
         const std::string index = testing::ReadWholeFile("TEST.IXN");
         testing::WriteWholeFile("TEST.IXN", index);
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, "TEST.IXN", times, 0), 0);
       }},
      {"an index restored from a copy",
       [] {
         testing::WriteWholeFile("copy", testing::ReadWholeFile("TEST.IXD"));
         ASSERT_EQ(std::rename("copy", "TEST.IXD"), 0);
       }},
      {"an index gone", [] { ASSERT_EQ(std::remove("TEST.IXR"), 0); }},
      {"the mark edited",
       [] { testing::WriteWholeFile("TEST.IXM", testing::ReadWholeFile("TEST.IXM") + " "); }},
      {"the mark a link to a mark that holds",
       [] {
         ASSERT_EQ(std::rename("TEST.IXM", "other"), 0);
         ASSERT_EQ(symlink("other", "TEST.IXM"), 0);
       }},
  };
  MakeThree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ClosedInOrder("TEST"));
    c.change();
    EXPECT_FALSE(ClosedInOrder("TEST"));
    std::remove("other");
    EXPECT_TRUE(OpenSurveys());
    EXPECT_EQ(Entries(NameIndex).size(), 3u);
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  }
}

// A writer whose files failed, or that never closed, leaves no mark.
TEST_F(CloseMarkTest, AWriterThatDidNotCloseInOrderLeavesNoMark) {
  MakeThree();
  EXPECT_FALSE(OpenSurveys());
  Add("4", "Dart");
  ForgetDatabaseFiles(Files());  // as a failure or a kill leaves them
  EXPECT_FALSE(ClosedInOrder("TEST"));
  RepairReport report;
  EXPECT_TRUE(OpenSurveys(&report));
  EXPECT_FALSE(report.closed_in_order);
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  EXPECT_TRUE(ClosedInOrder("TEST"));
}

// A reader's handles never leave a mark, nor drop one.
TEST_F(CloseMarkTest, AReaderNeitherLeavesNorDropsTheMark) {
  MakeThree();
  ASSERT_TRUE(OpenDatabaseFilesForReading(Files(), "TEST").status.Done());
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  EXPECT_TRUE(ClosedInOrder("TEST"));
  ASSERT_EQ(std::remove("TEST.IXM"), 0);
  ASSERT_TRUE(OpenDatabaseFilesForReading(Files(), "TEST").status.Done());
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  EXPECT_FALSE(NameExists("TEST.IXM"));
}

// A mark that cannot be dropped (a directory stands there) would be
// believed after the writer's changes: the open is refused, nothing written.
TEST_F(CloseMarkTest, AMarkThatCannotBeDroppedRefusesTheWriter) {
  MakeThree();
  ASSERT_EQ(std::remove("TEST.IXM"), 0);
  ASSERT_EQ(mkdir("TEST.IXM", 0755), 0);
  const std::string before = testing::ReadWholeFile("TEST.DBC");
  RepairListener listener;
  const RepairReport report = OpenAndRepair(Files(), "TEST", listener);
  EXPECT_EQ(report.status.outcome, StoreOutcome::kIoError);
  EXPECT_EQ(report.status.file_name, "TEST.IXM");
  EXPECT_FALSE(ClientData.IsOpen);
  EXPECT_EQ(testing::ReadWholeFile("TEST.DBC"), before);
  ASSERT_EQ(rmdir("TEST.IXM"), 0);
}

}  // namespace
}  // namespace folix
