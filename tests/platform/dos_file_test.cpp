/*
 * Runs record files against real files in a temporary directory, then checks the change stamps
 * that tell whether a file was altered. A DosFile is first bound to a name, then opened with a
 * record size, and from there on positions and counts are in records, not bytes. Calls return a
 * DOS code, or an offset errno where DOS has none. The stamp tests first check the rule on plain
 * numbers, then on files, where the result depends on the clocks and the file system.
 */
#include "platform/dos_file.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_faults.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ReadWholeFile;
using testing::ScopedTempDir;
using testing::WriteWholeFile;

TEST(DosFile, CreatesWritesAndReadsRecords) {
  ScopedTempDir dir;
  DosFile f;
  AssignFile(f, "REC.DAT");
  ASSERT_EQ(RewriteFile(f, 4), kIoOk);
  // Seeking past the end of the empty file is allowed. The write then lands at byte 8 and leaves a
  // gap before it.
  ASSERT_EQ(SeekRecord(f, 2), kIoOk);
  int moved = -1;
  ASSERT_EQ(WriteRecords(f, "CCCCDDDD", 2, &moved), kIoOk);
  EXPECT_EQ(moved, 2);
  // The position moves on by the records written: 2 + 2.
  EXPECT_EQ(f.position, 4);
  ASSERT_EQ(SeekRecord(f, 0), kIoOk);
  ASSERT_EQ(WriteRecords(f, "AAAA", 1, &moved), kIoOk);
  int64_t size = 0;
  ASSERT_EQ(FileSizeRecords(f, &size), kIoOk);
  EXPECT_EQ(size, 4);
  char buf[9] = {};
  ASSERT_EQ(SeekRecord(f, 2), kIoOk);
  ASSERT_EQ(ReadRecords(f, buf, 2, &moved), kIoOk);
  EXPECT_EQ(std::string(buf, 8), "CCCCDDDD");
  ASSERT_EQ(CommitFile(f), kIoOk);
  ASSERT_EQ(CloseFile(f), kIoOk);
  // Record 1 was never written and reads as zeros. The explicit length of 16 keeps those NUL bytes
  // in the expected string.
  EXPECT_EQ(ReadWholeFile("REC.DAT"), std::string("AAAA\0\0\0\0CCCCDDDD", 16));
}

TEST(DosFile, TheFirstChangeCommitsTheDirectoryOfAnEraseFirst) {
  struct Case {
    const char* what;
    std::function<int(DosFile&)> change;
  };
  const Case cases[] = {
      {"write", [](DosFile& f) { return WriteRecords(f, "AAAA", 1, nullptr); }},
      {"truncation", [](DosFile& f) { return TruncateRecords(f, 0); }},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    DosFile f;
    AssignFile(f, "REC.DAT");
    ASSERT_EQ(RewriteFile(f, 4), kIoOk);
    // Any text here arms one sync ahead of the next change; the change then empties the field, so
    // that later ones do not sync again.
    f.commit_before_change = "MARK";
    // The change itself fails: the directory was committed before it was tried.
    SetFileFaults({.fail_write = 1});
    // Asks for no records, so neither a buffer nor a count is needed.
    ReadRecords(f, nullptr, 0, nullptr);
    EXPECT_EQ(FileOps().syncs, 0) << c.what;  // reading changes nothing
    // The result is ignored on purpose, as the injected fault may make the call fail.
    c.change(f);
    EXPECT_EQ(FileOps().syncs, 1) << c.what;
    EXPECT_TRUE(f.commit_before_change.empty()) << c.what;
    // Once is enough.
    WriteRecords(f, "BBBB", 1, nullptr);
    EXPECT_EQ(FileOps().syncs, 1) << c.what;
    ResetFileFaults();
    ASSERT_EQ(CloseFile(f), kIoOk);
  }
}

TEST(DosFile, ReadingAtTheEndIsAShortRead) {
  ScopedTempDir dir;
  WriteWholeFile("r.dat", "ABCDEFGHIJ");  // two records of 4 and a partial one
  DosFile f;
  AssignFile(f, "R.DAT");
  ASSERT_EQ(ResetFile(f, 4), kIoOk);
  // The path holds the name as found on disk, not the spelling that was bound.
  EXPECT_EQ(f.path, "r.dat");
  int64_t size = 0;
  ASSERT_EQ(FileSizeRecords(f, &size), kIoOk);
  // 10 bytes at 4 per record give 2; the 2 bytes left over do not count.
  EXPECT_EQ(size, 2);
  char buf[12];
  int moved = -1;
  // A short read still delivers the whole records it found and counts only those.
  EXPECT_EQ(ReadRecords(f, buf, 3, &moved), kIoShortRead);
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(f.io_result, kIoShortRead);
  EXPECT_EQ(ReadRecords(f, buf, 1, &moved), kIoShortRead);
  // The two trailing bytes are never handed out as a record.
  EXPECT_EQ(moved, 0);
  // The seek past the end succeeds; it is the read after it that reports the end.
  ASSERT_EQ(SeekRecord(f, 50), kIoOk);
  EXPECT_EQ(ReadRecords(f, buf, 1, &moved), kIoShortRead);
}

TEST(DosFile, RewriteTruncatesTheFileFoundWhateverItsCase) {
  ScopedTempDir dir;
  WriteWholeFile("clients.dbc", "old contents");
  DosFile f;
  AssignFile(f, "CLIENTS.DBC");
  ASSERT_EQ(RewriteFile(f, 2), kIoOk);
  ASSERT_EQ(CloseFile(f), kIoOk);
  EXPECT_EQ(ReadWholeFile("clients.dbc"), "");
  // On a file system that tells case apart, a create without the lookup would have made a second
  // file under this spelling.
  struct stat st;
  EXPECT_NE(stat("CLIENTS.DBC", &st), 0);  // no second file
}

TEST(DosFile, OpenFailuresCarryDosCodes) {
  ScopedTempDir dir;
  DosFile f;
  AssignFile(f, "MISSING.DBC");
  EXPECT_EQ(ResetFile(f, 529), kIoFileNotFound);
  EXPECT_FALSE(IsFileOpen(f));
  // A missing directory gives another code than a missing file, for opening and creating alike.
  AssignFile(f, "nodir/MISSING.DBC");
  EXPECT_EQ(ResetFile(f, 529), kIoPathNotFound);
  EXPECT_EQ(RewriteFile(f, 529), kIoPathNotFound);
  ASSERT_EQ(mkdir("ADIR", 0755), 0);
  AssignFile(f, "ADIR");
  EXPECT_EQ(ResetFile(f, 529), kIoAccessDenied);
  // The superuser is not held back by permission bits, so this part would fail when run as root.
  if (geteuid() != 0) {
    WriteWholeFile("ro.dbc", "x");
    ASSERT_EQ(chmod("ro.dbc", 0444), 0);
    AssignFile(f, "RO.DBC");
    // Opened without a mode, the file must be writable as well as readable.
    EXPECT_EQ(ResetFile(f, 529), kIoAccessDenied);
  }
}

TEST(DosFile, CallsOnAClosedFileGiveBadHandle) {
  DosFile f;
  // The buffer stays unfilled, because each call has to refuse the closed file before using it.
  char buf[4];
  EXPECT_EQ(SeekRecord(f, 0), kIoBadHandle);
  EXPECT_EQ(ReadRecords(f, buf, 1, nullptr), kIoBadHandle);
  EXPECT_EQ(WriteRecords(f, buf, 1, nullptr), kIoBadHandle);
  EXPECT_EQ(CommitFile(f), kIoBadHandle);
  EXPECT_EQ(CloseFile(f), kIoBadHandle);
}

TEST(DosFile, NegativePositionIsRefused) {
  ScopedTempDir dir;
  DosFile f;
  AssignFile(f, "N.DAT");
  ASSERT_EQ(RewriteFile(f, 4), kIoOk);
  // DOS codes have no match for this error, so the errno is moved up by kIoOtherBase.
  EXPECT_EQ(SeekRecord(f, -1), kIoOtherBase + EINVAL);
}

TEST(DosFile, TheBoundNameIsCut) {
  DosFile f;
  AssignFile(f, std::string(100, 'A'));
  EXPECT_EQ(f.name.size(), kMaxBoundName);
}

TEST(ChangeTimeSettled, OnlyAStampNoLaterChangeCanRepeat) {
  struct Case {
    const char* what;
    int64_t change, coarse, fine;
    bool fine_stamps, settled;
  };
  // A stamp is settled once the coarse clock is past it. A stamp equal to that clock is not, since
  // another change in the same tick could get 100 again. A stamp ahead of the coarse clock counts
  // only where stamps are fine, and only up to the fine clock: 102 and 103 pass against 103, 104
  // does not.
  const Case cases[] = {
      {"the coarse clock has passed it", 100, 101, 103, false, true},
      {"in the coarse clock's tick", 100, 100, 103, true, false},
      {"finely stamped on a local filesystem", 102, 100, 103, true, true},
      {"finely stamped, just now", 103, 100, 103, true, true},
      {"past the coarse clock elsewhere", 102, 100, 103, false, false},
      {"past the fine clock too (the clock set back)", 104, 100, 103, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeTimeSettled(c.change, c.coarse, c.fine, c.fine_stamps), c.settled) << c.what;
  }
}

// The stamps here depend on the filesystem under the test directory.
bool TestDirStampsFinely() {
  // Goes by the type number of the file system. A failed call or an unlisted type gives false, so
  // the test below is skipped instead of failing.
  struct statfs fs;
  if (statfs(".", &fs) != 0) return false;
  const uint64_t type = static_cast<uint64_t>(fs.f_type);
  return type == 0xEF53 || type == 0x58465342 || type == 0x9123683E || type == 0x01021994;
}

TEST(WaitPastLastChange, AChangeAfterItAlwaysGivesAnotherStamp) {
  ScopedTempDir dir;
  // Many rounds, because where a write falls within the clock's tick differs from run to run.
  for (int round = 0; round < 300; ++round) {
    WriteWholeFile("REC.DAT", "AAAA");
    ASSERT_TRUE(WaitPastLastChange({"REC.DAT"}, 50)) << round;
    // The stamp is read after the wait. The second write has the same bytes and size, so nothing
    // but its time can tell it from the first.
    const std::string before = FileStamp("REC.DAT");
    WriteWholeFile("REC.DAT", "AAAA");
    ASSERT_NE(FileStamp("REC.DAT"), before) << round;
  }
}

TEST(WaitPastLastChange, AFileStampedFinelyNeedsNoWait) {
  ScopedTempDir dir;
  if (!TestDirStampsFinely()) GTEST_SKIP() << "the test directory's filesystem stamps coarsely";
  // A change after a look at the times, within the coarse clock's tick, is
  // stamped by the fine clock; that the coarse one has not passed it then
  // holds nothing up.
  int fine = 0;
  for (int round = 0; round < 50; ++round) {
    WriteWholeFile("REC.DAT", "AAAA");
    // This call is needed for its effect: it is the look at the times after which the next write
    // is finely stamped.
    ASSERT_FALSE(FileStamp("REC.DAT").empty());
    WriteWholeFile("REC.DAT", "BBBB");
    struct stat st;
    ASSERT_EQ(stat("REC.DAT", &st), 0);
    timespec coarse;
    clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    // Seconds decide first; nanoseconds count only when the seconds are equal.
    const bool past_coarse = st.st_ctim.tv_sec > coarse.tv_sec ||
                             (st.st_ctim.tv_sec == coarse.tv_sec && st.st_ctim.tv_nsec > coarse.tv_nsec);
    if (!past_coarse) continue;  // the tick ended between the writes
    ++fine;
    // With a limit of 0 there is no time to wait, so success means the stamp was settled at once.
    EXPECT_TRUE(WaitPastLastChange({"REC.DAT"}, 0)) << round;
  }
  // Guards against a run in which every round was skipped and nothing was tested.
  EXPECT_GT(fine, 0);
}

TEST(IoResultFromErrno, MapsToDosCodesAndKeepsOthersApart) {
  struct Case {
    int err;
    int code;
  } cases[] = {
      {0, 0},        {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},
      {EACCES, 5},   {EROFS, 5},   {EPERM, 5},   {EBADF, 6},   {ENOMEM, 8},
      {ENOSPC, 101}, {EDQUOT, 101}, {EIO, kIoOtherBase + EIO},
  };
  for (const Case& c : cases) EXPECT_EQ(IoResultFromErrno(c.err), c.code) << c.err;
  // Sweeps the errno range to show that no error falls between the DOS codes and the range kept
  // for the others.
  for (int err = 1; err < 200; ++err) {
    const int code = IoResultFromErrno(err);
    const bool dos = code <= 8 || code == 100 || code == 101;
    const bool other = code >= kIoOtherBase && code <= kIoOtherLast;
    EXPECT_TRUE(dos || other) << err << " -> " << code;
  }
}

}  // namespace
}  // namespace folix
