// Replacing files whole: the new bytes under a temporary name first, then a
// rename; never into or over something that is no regular file.
#include "platform/safe_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ReadWholeFile;
using testing::ScopedTempDir;
using testing::WriteWholeFile;

// Exercises whole-file replacement on a real directory, checking both the returned code and what
// is on disk afterwards. WriteFileSafely goes through a sibling named with .tmp added, and these
// tests put links, FIFOs and directories at the target or at that sibling to see the write refused
// and the old bytes kept. RenameOpenFile does the last step alone, for a DosFile that was built
// under the temporary name and stays in use.
TEST(SafeFiles, ReplacesAFileWholeWhateverTheCaseOfItsName) {
  ScopedTempDir dir;
  WriteWholeFile("folix.def", "old");
  EXPECT_EQ(WriteFileSafely("Folix.def", "new bytes"), kIoOk);
  EXPECT_EQ(ReadWholeFile("folix.def"), "new bytes");
  EXPECT_NE(access("Folix.def", F_OK), 0);  // no second spelling
  EXPECT_NE(access("folix.def.tmp", F_OK), 0);
  // With no file of that name in any case, the name is created just as it was given.
  EXPECT_EQ(WriteFileSafely("NEW.DEF", "x"), kIoOk);
  EXPECT_EQ(ReadWholeFile("NEW.DEF"), "x");
}

TEST(SafeFiles, NeverWritesIntoOrOverWhatIsNoFile) {
  ScopedTempDir dir;
  WriteWholeFile("target", "keep");
  ASSERT_EQ(symlink("target", "LINK.DEF"), 0);
  ASSERT_EQ(mkfifo("FIFO.DEF", 0644), 0);
  ASSERT_EQ(mkdir("DIR.DEF", 0755), 0);
  ASSERT_EQ(symlink("target", "TEMP.DEF.tmp"), 0);  // a link where the temporary file goes
  // TEMP.DEF itself does not exist; it is refused only because of the link waiting at
  // TEMP.DEF.tmp.
  for (const char* name : {"LINK.DEF", "FIFO.DEF", "DIR.DEF", "TEMP.DEF"}) {
    EXPECT_EQ(WriteFileSafely(name, "evil"), kIoAccessDenied) << name;
  }
  // Two of the links point here, so following either of them would have changed these bytes.
  EXPECT_EQ(ReadWholeFile("target"), "keep");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and report the regular file behind
  // it.
  ASSERT_EQ(lstat("LINK.DEF", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(MayReplaceFile("FIFO.DEF"), kIoAccessDenied);
  EXPECT_EQ(MayReplaceFile("MISSING.DEF"), kIoOk);
}

TEST(SafeFiles, ATakenTemporaryNameLeavesTheOldFile) {
  ScopedTempDir dir;
  ASSERT_EQ(mkdir("sub", 0755), 0);
  WriteWholeFile("sub/A.DEF", "old");
  ASSERT_EQ(mkdir("sub/A.DEF.tmp", 0755), 0);  // the temporary name is taken
  // The refusal comes before the old file is touched, so a failed write costs nothing.
  EXPECT_EQ(WriteFileSafely("sub/A.DEF", "new"), kIoAccessDenied);
  EXPECT_EQ(ReadWholeFile("sub/A.DEF"), "old");
}

TEST(SafeFiles, AnOpenFileIsRenamedOverAnotherAndStaysOpen) {
  ScopedTempDir dir;
  WriteWholeFile("DB.IXR", "old index");
  DosFile f;
  AssignFile(f, "DB.IXR.tmp");
  // The record size is 3 bytes, so each three-letter string below is exactly one record.
  ASSERT_EQ(RewriteFile(f, 3), kIoOk);
  ASSERT_EQ(WriteRecords(f, "new", 1, nullptr), kIoOk);
  ASSERT_EQ(RenameOpenFile(f, "db.ixr"), kIoOk);  // the old file's name as built
  EXPECT_EQ(ReadWholeFile("DB.IXR"), "new");
  EXPECT_NE(access("DB.IXR.tmp", F_OK), 0);
  // Record 1 starts at byte 3, just after "new". Writing there shows that the open file now
  // belongs to the new name, which then holds "newabc".
  EXPECT_EQ(SeekRecord(f, 1), kIoOk);
  EXPECT_EQ(WriteRecords(f, "abc", 1, nullptr), kIoOk);
  EXPECT_EQ(ReadWholeFile("DB.IXR"), "newabc");
  ASSERT_EQ(mkdir("DIR", 0755), 0);
  // A directory cannot be replaced. After the refusal the file keeps its present name and
  // contents.
  EXPECT_EQ(RenameOpenFile(f, "DIR"), kIoAccessDenied);
  EXPECT_EQ(ReadWholeFile("DB.IXR"), "newabc");
}

}  // namespace
}  // namespace folix
