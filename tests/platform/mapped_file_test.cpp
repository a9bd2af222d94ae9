// Mapped files: pieces copied from the file's bytes, and a file that
// another program cuts shorter while it is mapped, which would end the
// program with SIGBUS if the fault were not caught.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace folix {
namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three pages and a bit, each byte its offset modulo 251.
    for (size_t i = 0; i < 3 * 4096 + 100; ++i) bytes_.push_back(static_cast<char>(i % 251));
    testing::WriteWholeFile("data.bin", bytes_);
    fd_ = open("data.bin", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
  }
  testing::ScopedTempDir dir_;
  std::string bytes_;
  int fd_ = -1;
};

TEST_F(MappedFileTest, PiecesComeAsTheFileHoldsThem) {
  MappedFile map;
  ASSERT_TRUE(map.Map(fd_, static_cast<int64_t>(bytes_.size())));
  char a[10], b[529], c[1];
  const std::vector<MappedPiece> pieces = {{5000, sizeof b, b}, {0, sizeof a, a},
                                           {static_cast<int64_t>(bytes_.size()) - 1, 1, c}};
  ASSERT_TRUE(map.Copy(pieces));
  EXPECT_EQ(std::string(a, sizeof a), bytes_.substr(0, sizeof a));
  EXPECT_EQ(std::string(b, sizeof b), bytes_.substr(5000, sizeof b));
  EXPECT_EQ(c[0], bytes_.back());
}

TEST_F(MappedFileTest, APieceOutsideTheMappingIsRefused) {
  MappedFile map;
  ASSERT_TRUE(map.Map(fd_, 4096));
  char out[16];
  struct Case {
    int64_t offset;
    size_t count;
  };
  const Case cases[] = {{4090, 16}, {4096, 1}, {-1, 1}, {0, 4097}};
  for (const Case& c : cases) {
    EXPECT_FALSE(map.Copy({{c.offset, c.count, out}})) << c.offset << " " << c.count;
  }
  EXPECT_FALSE(MappedFile().Copy({{0, 1, out}}));  // nothing mapped
  EXPECT_FALSE(map.Map(fd_, 0));
  EXPECT_FALSE(map.IsMapped());
}

// Another program cuts the file to one page: what lay beyond is gone, and
// asking for it says so instead of ending the program.
TEST_F(MappedFileTest, AFileCutShorterWhileMappedIsReportedNotFatal) {
  MappedFile map;
  ASSERT_TRUE(map.Map(fd_, static_cast<int64_t>(bytes_.size())));
  const int writer = open("data.bin", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(ftruncate(writer, 100), 0);
  close(writer);
  char out[529];
  EXPECT_FALSE(map.Copy({{3 * 4096, sizeof out, out}}));
  EXPECT_FALSE(map.Copy({{0, 10, out}, {8192, 10, out}}));
  // What the file still holds is still there, and later copies work.
  ASSERT_TRUE(map.Copy({{0, 10, out}}));
  EXPECT_EQ(std::string(out, 10), bytes_.substr(0, 10));
}

}  // namespace
}  // namespace folix
