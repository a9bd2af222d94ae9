// The file layer's faults on purpose: counted, given once where asked, and
// a full disk from a write on.
#include "platform/file_faults.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "platform/safe_files.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ScopedTempDir;

TEST(FileFaults, TheNthOperationFailsOnce) {
  ScopedTempDir dir;
  DosFile f;
  AssignFile(f, "R.DAT");
  ASSERT_EQ(RewriteFile(f, 2), kIoOk);
  // Counting starts here, so nothing done by RewriteFile is included. The third write, the first
  // commit and the second read are to fail.
  SetFileFaults({.fail_read = 2, .fail_write = 3, .fail_sync = 1});
  for (int i = 0; i < 4; ++i) {
    // The third write has i == 2; the fourth succeeds again because a numbered fault is given
    // once.
    EXPECT_EQ(WriteRecords(f, "ab", 1, nullptr), i == 2 ? kIoOtherBase + EIO : kIoOk) << i;
  }
  EXPECT_EQ(CommitFile(f), kIoOtherBase + EIO);
  EXPECT_EQ(CommitFile(f), kIoOk);
  char buffer[2];
  SeekRecord(f, 0);
  EXPECT_EQ(ReadRecords(f, buffer, 1, nullptr), kIoOk);
  EXPECT_EQ(ReadRecords(f, buffer, 1, nullptr), kIoOtherBase + EIO);
  EXPECT_EQ(ReadRecords(f, buffer, 1, nullptr), kIoOk);
  const FileOpCounts ops = FileOps();
  EXPECT_EQ(ops.writes, 4);
  EXPECT_EQ(ops.syncs, 2);
  EXPECT_EQ(ops.reads, 3);
  // One fault each for write, commit and read. Failed operations are counted as well, hence 4
  // writes, 2 commits and 3 reads above.
  EXPECT_EQ(ops.faults, 3);
  // The fault settings are shared by the whole process and would carry over into the next test.
  ResetFileFaults();
}

TEST(FileFaults, AFullDiskStaysFullAndCommitsCountDirectories) {
  ScopedTempDir dir;
  SetFileFaults({.disk_full_from = 2});
  EXPECT_EQ(WriteFileSafely("A.DEF", "one"), kIoOk);   // write 1, commits of file and directory
  EXPECT_EQ(WriteFileSafely("A.DEF", "two"), kIoShortWrite);
  EXPECT_EQ(WriteFileSafely("A.DEF", "six"), kIoShortWrite);
  EXPECT_EQ(testing::ReadWholeFile("A.DEF"), "one");
  // Both commits belong to the first save. The two failed ones stop at their write, before any
  // commit, and leave the old contents in place.
  EXPECT_EQ(FileOps().syncs, 2);
  EXPECT_EQ(FileOps().faults, 2);
  ResetFileFaults();
  EXPECT_EQ(FileOps().writes, 0);
}

}  // namespace
}  // namespace folix
