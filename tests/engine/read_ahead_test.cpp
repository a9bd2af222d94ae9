// Reads in record order are served ahead of time; what they deliver must be
// exactly what the file holds, whatever was written in between and through
// whichever handle.
#include "engine/read_ahead.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine_test_util.h"
#include "fatal_expect.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::DataRecord;
using testing::ExpectFatal;

// Record `i`'s contents in a file of `size`-byte records.
std::string Contents(uint16_t size, int i) { return DataRecord(size, "r" + std::to_string(i) + "."); }

// A new file "T.DBC" of `count` records after the header.
void MakeFile(RecordFile& f, uint16_t size, int count) {
  CreateDataFile(f, "T.DBC", size);
  ASSERT_TRUE(EngineOk);
  for (int i = 1; i <= count; ++i) {
    int32_t n = 0;
    NewRecord(f, n, Contents(size, i).data());
  }
}

std::string Read(RecordFile& f, int32_t n) {
  std::string buf(f.RecordSize, '\0');
  ReadRecord(f, n, buf.data());
  return buf;
}

class ReadAheadSizes : public ::testing::TestWithParam<uint16_t> {};

TEST_P(ReadAheadSizes, ReadsInAnyOrderDeliverTheRecordsWritten) {
  Headless h;
  const uint16_t size = GetParam();
  // More records than one buffer holds, and not a whole number of buffers.
  const int count = 3 * kReadAheadBytes / size + 7;
  RecordFile f;
  MakeFile(f, size, count);
  for (int i = 1; i <= count; ++i) ASSERT_EQ(Read(f, i), Contents(size, i)) << i;
  for (int i = count; i >= 1; --i) ASSERT_EQ(Read(f, i), Contents(size, i)) << i;
  for (int i = 1; i <= count; i += 3) ASSERT_EQ(Read(f, i), Contents(size, i)) << i;
  CloseDataFile(f);
  OpenDataFile(f, "T.DBC", size);
  for (int i = 1; i <= count; ++i) ASSERT_EQ(Read(f, i), Contents(size, i)) << i;
  CloseDataFile(f);
}

INSTANTIATE_TEST_SUITE_P(RecordSizes, ReadAheadSizes,
                         ::testing::Values(uint16_t{14}, uint16_t{40}, uint16_t{529}));

TEST(ReadAhead, WritesBetweenReadsInOrderAreReadBack) {
  Headless h;
  RecordFile f;
  MakeFile(f, 40, 50);
  EXPECT_EQ(Read(f, 1), Contents(40, 1));
  EXPECT_EQ(Read(f, 2), Contents(40, 2));  // read in order: the rest comes ahead
  const std::string changed = DataRecord(40, "changed");
  WriteRecord(f, 7, changed.data());
  int32_t n = 0;
  NewRecord(f, n, Contents(40, 51).data());  // appended behind the buffered ones
  ASSERT_EQ(n, 51);
  const int32_t head = f.FirstFree;
  FreeRecord(f, 8);
  for (int i = 3; i <= 6; ++i) EXPECT_EQ(Read(f, i), Contents(40, i)) << i;
  EXPECT_EQ(Read(f, 7), changed);
  EXPECT_EQ(testing::Int32At(Read(f, 8), 0), head);  // the freed record's link
  EXPECT_EQ(Read(f, 51), Contents(40, 51));
  CloseDataFile(f);
}

TEST(ReadAhead, AWriteThroughAnotherHandleOfTheFileIsReadBack) {
  Headless h;
  RecordFile f;
  MakeFile(f, 40, 50);
  FlushDataFile(f);
  RecordFile g;
  OpenDataFile(g, "t.dbc", 40);  // the same file, found whatever its case
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(Read(f, 1), Contents(40, 1));
  EXPECT_EQ(Read(f, 2), Contents(40, 2));
  const std::string changed = DataRecord(40, "through g");
  WriteRecord(g, 5, changed.data());
  EXPECT_EQ(Read(f, 3), Contents(40, 3));
  EXPECT_EQ(Read(f, 4), Contents(40, 4));
  EXPECT_EQ(Read(f, 5), changed);
  CloseDataFile(g);
  CloseDataFile(f);
}

TEST(ReadAhead, AFileCreatedAnewIsNotReadFromWhatWasBuffered) {
  Headless h;
  RecordFile f;
  MakeFile(f, 40, 50);
  EXPECT_EQ(Read(f, 1), Contents(40, 1));
  EXPECT_EQ(Read(f, 2), Contents(40, 2));
  RecordFile g;
  CreateDataFile(g, "T.DBC", 40);  // truncates the file to its header
  ASSERT_TRUE(EngineOk);
  ExpectFatal(h, [&] { Read(f, 3); }, 100, "T.DBC", 3);
}

TEST(ReadAhead, ReadingInOrderPastTheEndIsStillFatal) {
  Headless h;
  RecordFile f;
  MakeFile(f, 40, 20);
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(Read(f, i), Contents(40, i));
  ExpectFatal(h, [&] { Read(f, 21); }, 100, "T.DBC", 21);
}

}  // namespace
}  // namespace folix
