// The kernel locks of record files and the refusal of anything but a
// regular file: a second holder is refused without a byte changed, the lock
// ends with the file, a symbolic link is never followed.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ForeignLock;
using testing::ReadWholeFile;
using testing::ScopedTempDir;
using testing::WriteWholeFile;

TEST(FileLock, TheHoldersThatMayShareAFile) {
  struct Case {
    int foreign;       // the lock the other program holds
    OpenMode mode;     // what we ask for
    int expected;
  } cases[] = {
      {LOCK_EX, {FileLock::kExclusive, false}, kIoSharingViolation},
      {LOCK_EX, {FileLock::kShared, true}, kIoSharingViolation},
      {LOCK_SH, {FileLock::kExclusive, false}, kIoSharingViolation},
      {LOCK_SH, {FileLock::kShared, true}, kIoOk},
      {LOCK_EX, {FileLock::kNone, false}, kIoOk},  // no lock asked, none checked
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteWholeFile("DB.DBC", "0123456789");
    ForeignLock other("DB.DBC", c.foreign);
    DosFile f;
    AssignFile(f, "DB.DBC");
    EXPECT_EQ(ResetFile(f, 1, c.mode), c.expected);
    EXPECT_EQ(IsFileOpen(f), c.expected == kIoOk);
  }
}

TEST(FileLock, ACreateOverALockedFileCutsNothing) {
  ScopedTempDir dir;
  WriteWholeFile("DB.DBC", "clients");
  {
    ForeignLock other("DB.DBC", LOCK_SH);
    DosFile f;
    AssignFile(f, "DB.DBC");
    EXPECT_EQ(RewriteFile(f, 1, FileLock::kExclusive), kIoSharingViolation);
    EXPECT_EQ(ReadWholeFile("DB.DBC"), "clients");
  }
  DosFile f;
  AssignFile(f, "DB.DBC");
  EXPECT_EQ(RewriteFile(f, 1, FileLock::kExclusive), kIoOk);
  EXPECT_EQ(ReadWholeFile("DB.DBC"), "");
}

TEST(FileLock, TheLockEndsWithTheFileAndOwnLocksAreNoOtherProgram) {
  ScopedTempDir dir;
  WriteWholeFile("DB.DBC", "x");
  EXPECT_FALSE(FileInUse("DB.DBC"));
  EXPECT_FALSE(FileInUse("NONE.DBC"));
  DosFile mine;
  AssignFile(mine, "db.dbc");  // found whatever the case
  ASSERT_EQ(ResetFile(mine, 1, {FileLock::kExclusive, false}), kIoOk);
  EXPECT_FALSE(FileInUse("DB.DBC"));  // this program's own lock
  DosFile second;
  AssignFile(second, "DB.DBC");
  EXPECT_EQ(ResetFile(second, 1, {FileLock::kShared, true}), kIoSharingViolation);
  ASSERT_EQ(CloseFile(mine), kIoOk);
  EXPECT_EQ(ResetFile(second, 1, {FileLock::kShared, true}), kIoOk);
  EXPECT_TRUE(FileInUse("DB.DBC"));  // a reader of its own is not waved through
  ASSERT_EQ(CloseFile(second), kIoOk);
  {
    ForeignLock other("DB.DBC", LOCK_SH);
    EXPECT_TRUE(FileInUse("DB.DBC"));
  }
  EXPECT_FALSE(FileInUse("DB.DBC"));
}

TEST(FileLock, AReadOnlyOpenReadsAndWritesNothing) {
  ScopedTempDir dir;
  WriteWholeFile("DB.DBC", "abcd");
  DosFile f;
  AssignFile(f, "DB.DBC");
  ASSERT_EQ(ResetFile(f, 2, {FileLock::kShared, true}), kIoOk);
  char buffer[2];
  EXPECT_EQ(ReadRecords(f, buffer, 1, nullptr), kIoOk);
  EXPECT_EQ(WriteRecords(f, "zz", 1, nullptr), kIoBadHandle);
  EXPECT_EQ(ReadWholeFile("DB.DBC"), "abcd");
}

TEST(FileLock, SymbolicLinksAreNeverFollowed) {
  ScopedTempDir dir;
  WriteWholeFile("target", "keep me");
  ASSERT_EQ(symlink("target", "DB.IXR"), 0);
  ASSERT_EQ(symlink("nowhere", "DB.DBC"), 0);
  DosFile f;
  AssignFile(f, "DB.IXR");
  EXPECT_EQ(RewriteFile(f, 1), kIoAccessDenied);
  EXPECT_EQ(ResetFile(f, 1), kIoAccessDenied);
  AssignFile(f, "DB.DBC");
  EXPECT_EQ(RewriteFile(f, 1), kIoAccessDenied);  // a dangling link creates nothing
  EXPECT_EQ(ReadWholeFile("target"), "keep me");
  EXPECT_NE(access("nowhere", F_OK), 0);
}

}  // namespace
}  // namespace folix
