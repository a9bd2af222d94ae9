// The write of a freed record waits for the next transfer and is left out
// when the record is written again whole right away; the file must end the
// same either way, and nothing may read around the wait.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_check.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::DataRecord;
using testing::Int32At;
using testing::RecordAt;

constexpr uint16_t kSize = 40;

void MakeFile(RecordFile& f, int count) {
  CreateDataFile(f, "T.DBC", kSize);
  ASSERT_TRUE(EngineOk);
  for (int i = 1; i <= count; ++i) {
    int32_t n = 0;
    NewRecord(f, n, DataRecord(kSize, std::to_string(i)).data());
  }
}

std::string OnDisk(const Headless& h, int64_t n) { return RecordAt(h.FileBytes("T.DBC"), kSize, n); }

// What follows FreeRecord(5) on a file of 8 records; record 5 on disk must
// then hold the link -1 (it was the only freed record): at once, or (for a
// handle that is merely let go of) once the handle is gone.
struct FollowCase {
  const char* name;
  void (*after)(RecordFile& f);
  bool at_once = true;
};

class FreedRecordReachesTheFile : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FreedRecordReachesTheFile, BeforeAnythingElseTouchesAFile) {
  Headless h;
  {
    RecordFile f;
    MakeFile(f, 8);
    FreeRecord(f, 5);
    GetParam().after(f);
    if (GetParam().at_once) {
      EXPECT_EQ(Int32At(OnDisk(h, 5), 0), -1) << GetParam().name;
    }
  }
  EXPECT_EQ(Int32At(OnDisk(h, 5), 0), -1) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Follows, FreedRecordReachesTheFile,
    ::testing::Values(
        FollowCase{"read of another record",
                   [](RecordFile& f) {
                     std::string buf(kSize, '\0');
                     ReadRecord(f, 2, buf.data());
                   }},
        FollowCase{"write of another record",
                   [](RecordFile& f) { WriteRecord(f, 6, DataRecord(kSize, "six").data()); }},
        FollowCase{"flush", [](RecordFile& f) { FlushDataFile(f); }},
        FollowCase{"close", [](RecordFile& f) { CloseDataFile(f); }},
        FollowCase{"the handle cleared", [](RecordFile& f) { ClearRecordFile(f); }},
        FollowCase{"a transfer of another file",
                   [](RecordFile&) {
                     RecordFile g;
                     CreateDataFile(g, "U.DBC", kSize);
                     CloseDataFile(g);
                   }},
        FollowCase{"nothing: the handle goes out of scope", [](RecordFile&) {}, false}),
    [](const ::testing::TestParamInfo<FollowCase>& param) { return "Case" + std::to_string(param.index); });

TEST(FreedRecord, WrittenAgainWholeTheFileHoldsTheNewRecord) {
  Headless h;
  RecordFile f;
  MakeFile(f, 8);
  std::string kept = DataRecord(kSize, "kept");
  testing::PutInt32(kept, 0, f.FirstFree);
  FreeRecord(f, 5);
  WriteRecord(f, 5, kept.data());
  EXPECT_EQ(OnDisk(h, 5), kept);
  EXPECT_EQ(f.FirstFree, 5);
  EXPECT_EQ(f.FreeCount, 1);
  CloseDataFile(f);
  EXPECT_EQ(OnDisk(h, 5), kept);
}

TEST(FreedRecord, ReadBackAndReusedAtOnceItHoldsItsLink) {
  Headless h;
  RecordFile f;
  MakeFile(f, 8);
  FreeRecord(f, 3);
  FreeRecord(f, 7);  // links to 3
  std::string buf(kSize, '\0');
  ReadRecord(f, 7, buf.data());
  EXPECT_EQ(Int32At(buf, 0), 3);
  FreeRecord(f, 2);  // links to 7
  int32_t n = 0;
  NewRecord(f, n, DataRecord(kSize, "new").data());
  EXPECT_EQ(n, 2);
  EXPECT_EQ(f.FirstFree, 7);
  NewRecord(f, n, DataRecord(kSize, "new").data());
  EXPECT_EQ(n, 7);
  EXPECT_EQ(f.FirstFree, 3);
  CloseDataFile(f);
}

TEST(FreedRecord, TheChainCheckSeesAFreeNotYetWritten) {
  Headless h;
  RecordFile f;
  MakeFile(f, 8);
  FreeRecord(f, 4);
  FreeRecord(f, 6);  // the last one waits for the next transfer
  std::vector<std::string> findings;
  std::vector<int32_t> freed;
  CheckFreeChain(f, findings, &freed);
  EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings.front());
  EXPECT_EQ(freed, (std::vector<int32_t>{6, 4}));
  CloseDataFile(f);
}

}  // namespace
}  // namespace folix
