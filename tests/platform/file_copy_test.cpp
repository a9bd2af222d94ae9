// Whole-file copies and real paths.
#include "platform/file_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos_file.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::ScopedTempDir;
using testing::WriteWholeFile;

// Sizes around the buffer: empty, shorter, exactly one and two buffers
// (the last read then returns nothing), one byte more.
TEST(FileCopyTest, CopiesEverySizeWhole) {
  ScopedTempDir dir;
  // With 7 bytes to a buffer the sizes are 0, 3, 7, 14, 15 and 1000; the last takes 142 full
  // buffers and one of 6 bytes.
  constexpr size_t kBuffer = 7;
  for (size_t size : {size_t{0}, size_t{3}, kBuffer, 2 * kBuffer, 2 * kBuffer + 1, size_t{1000}}) {
    std::string bytes;
    // The pattern repeats every 26 bytes, so neighbouring buffers of 7 differ and a lost, doubled
    // or swapped one shows in the comparison.
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>('a' + i % 26);
    WriteWholeFile("from", bytes);
    const CopyResult r = CopyWholeFile("from", "to", kBuffer);
    EXPECT_TRUE(r.ok()) << size;
    EXPECT_EQ(ReadWholeFile("to"), bytes) << size;
  }
}

TEST(FileCopyTest, KeepsTimeAndPermissionBitsAndOverwrites) {
  ScopedTempDir dir;
  WriteWholeFile("prog", "#!/bin/sh\n");
  chmod("prog", 0750);
  // The entries are the access and the modification time. A time far from now is needed: a copy
  // that did not carry it over would show the current time.
  const struct timespec times[2] = {{983404800, 0}, {983404800, 0}};
  utimensat(AT_FDCWD, "prog", times, 0);
  // The old target is far longer than the 10 bytes of the source, so any tail left from it would
  // show in the last check.
  WriteWholeFile("copy", std::string(5000, 'o'));
  ASSERT_TRUE(CopyWholeFile("prog", "copy", 65521).ok());
  struct stat st;
  ASSERT_EQ(stat("copy", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_EQ(st.st_mtime, 983404800);
  EXPECT_EQ(ReadWholeFile("copy"), "#!/bin/sh\n");
}

TEST(FileCopyTest, FindsTheSourceWhateverItsCase) {
  ScopedTempDir dir;
  WriteWholeFile("readme", "text");
  EXPECT_TRUE(CopyWholeFile("README", "out", 16).ok());
  EXPECT_EQ(ReadWholeFile("out"), "text");
}

TEST(FileCopyTest, SaysWhereItFailed) {
  ScopedTempDir dir;
  WriteWholeFile("from", std::string(100, 'x'));
  fs::create_directory("folder");
  struct Case {
    const char* from;
    const char* to;
    CopyStep step;
    // Even where any code will do, the loop still requires one other than 0.
    int io_result;  // -1: any
  };
  const Case cases[] = {
      {"missing", "to", CopyStep::kOpenSource, kIoFileNotFound},
      {"folder", "to", CopyStep::kOpenSource, -1},
      {"from", "folder", CopyStep::kCreateTarget, -1},
      {"from", "nodir/to", CopyStep::kCreateTarget, kIoPathNotFound},
      {"from", "/dev/full", CopyStep::kWrite, kIoShortWrite},
  };
  for (const Case& c : cases) {
    // /dev/full opens normally and fails each write for lack of space, which is how the write step
    // is reached. Systems without the device skip the row.
    if (std::string(c.to) == "/dev/full" && !fs::exists("/dev/full")) continue;
    const CopyResult r = CopyWholeFile(c.from, c.to, 16);
    EXPECT_EQ(r.failed, c.step) << c.from << " -> " << c.to;
    if (c.io_result >= 0) {
      EXPECT_EQ(r.io_result, c.io_result) << c.from << " -> " << c.to;
    }
    EXPECT_NE(r.io_result, 0) << c.from << " -> " << c.to;
  }
  // The rows with a source that cannot be opened name "to" as target: the source has to be opened
  // first, or a failed copy would leave an empty file behind.
  EXPECT_FALSE(fs::exists("to"));
}

// A destination that is the source under another name (a hard or a
// symbolic link) is refused before anything is truncated.
TEST(FileCopyTest, RefusesToCopyAFileOntoItself) {
  ScopedTempDir dir;
  WriteWholeFile("from", "precious");
  ASSERT_EQ(link("from", "hard"), 0);
  ASSERT_EQ(symlink("from", "soft"), 0);
  // "FROM" does not exist under that spelling; the lookup without case leads it back to the
  // source.
  for (const char* to : {"from", "FROM", "hard", "soft"}) {
    EXPECT_EQ(CopyWholeFile("from", to, 4).failed, CopyStep::kSameFile) << to;
    EXPECT_EQ(ReadWholeFile("from"), "precious") << to;
  }
}

TEST(FileCopyTest, RealPathSeesThroughLinks) {
  ScopedTempDir dir;
  fs::create_directory("real");
  ASSERT_EQ(symlink("real", "link"), 0);
  const std::string real = RealPath("real");
  EXPECT_EQ(real, RealPath(dir.path() + "/link"));
  // The ".." is taken after the link is followed: link leads to real, its parent is the scratch
  // directory, and real is found there again.
  EXPECT_EQ(real, RealPath("link/../real"));
  EXPECT_EQ(real.front(), '/');
  EXPECT_EQ(RealPath("missing"), "");
  // The expected value is the kernel's link to the running test program, so the fallback name must
  // not show in the result.
  EXPECT_EQ(OwnProgramPath("fallback"), RealPath("/proc/self/exe"));
}

}  // namespace
}  // namespace folix
