#include "engine/data_file.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/index_check.h"
#include "platform/file_faults.h"
#include "engine_test_util.h"
#include "fatal_expect.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::DataRecord;
using testing::ExpectFatal;
using testing::HeaderBytes;
using testing::Int32At;
using testing::RecordAt;

// Record n starts at byte n * 40, so record 3 is at 120. The size must be at least 14, the length
// of the header in record 0.
constexpr uint16_t kSize = 40;

TEST(DataFile, ANewFileHoldsOnlyItsHeader) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_TRUE(f.IsOpen);
  // The header record is counted here but not in UsedCount, which is the record count less 1 less
  // the free count: 1 - 1 - 0 = 0.
  EXPECT_EQ(RecordCount(f), 1);
  EXPECT_EQ(UsedCount(f), 0);
  EXPECT_EQ(f.FirstFree, -1);
  std::string want = HeaderBytes(-1, 0, 0, kSize);
  want.resize(kSize, '\0');
  EXPECT_EQ(h.FileBytes("T.DBC"), want);
  int32_t n = 0;
  const std::string rec = DataRecord(kSize, "A");
  NewRecord(f, n, rec.data());
  EXPECT_EQ(n, 1);
  EXPECT_EQ(RecordCount(f), 2);
  EXPECT_EQ(UsedCount(f), 1);
  CloseDataFile(f);
  EXPECT_FALSE(f.IsOpen);
  EXPECT_EQ(RecordAt(h.FileBytes("T.DBC"), kSize, 1), rec);
}

TEST(DataFile, FreedRecordsAreReusedLastFreedFirst) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  for (int i = 1; i <= 10; ++i) NewRecord(f, n, DataRecord(kSize, std::to_string(i)).data());
  FreeRecord(f, 5);
  FreeRecord(f, 9);
  EXPECT_EQ(f.FirstFree, 9);
  EXPECT_EQ(f.FreeCount, 2);
  EXPECT_EQ(UsedCount(f), 8);
  EXPECT_EQ(RecordCount(f), 11);  // the file does not shrink
  FlushDataFile(f);
  const std::string bytes = h.FileBytes("T.DBC");
  EXPECT_EQ(bytes.substr(0, 14), HeaderBytes(9, 2, 0, kSize));
  // Record 9 was freed while 5 was the head, so it links to 5; record 5 was freed into an empty
  // chain and holds -1.
  EXPECT_EQ(Int32At(RecordAt(bytes, kSize, 9), 0), 5);
  EXPECT_EQ(Int32At(RecordAt(bytes, kSize, 5), 0), -1);
  const std::string rec = DataRecord(kSize, "new");
  NewRecord(f, n, rec.data());
  EXPECT_EQ(n, 9);
  NewRecord(f, n, rec.data());
  EXPECT_EQ(n, 5);
  NewRecord(f, n, rec.data());
  EXPECT_EQ(n, 11);
  EXPECT_EQ(f.FreeCount, 0);
  EXPECT_EQ(f.FirstFree, -1);
  CloseDataFile(f);
}

TEST(DataFile, TheHeaderOnDiskIsWrittenOnlyOnFlushAndClose) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  for (int i = 0; i < 3; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
  FreeRecord(f, 2);
  // The free has already set FirstFree to 2 and FreeCount to 1 in the handle, yet the file still
  // shows the header from creation.
  EXPECT_EQ(h.FileBytes("T.DBC").substr(0, 14), HeaderBytes(-1, 0, 0, kSize));
  FlushDataFile(f);
  EXPECT_EQ(h.FileBytes("T.DBC").substr(0, 14), HeaderBytes(2, 1, 0, kSize));
  CloseDataFile(f);
  CloseDataFile(f);  // closing a closed file does nothing
  EXPECT_FALSE(f.IsOpen);
}

// A flush commits a file only when something was written since its last
// commit (a rebuild's close, a writer's flush with nothing changed): the
// first flush after an open always does, whatever a run before left unsaved.
TEST(DataFile, AFlushCommitsOnlyWhatWasWrittenSinceTheLastCommit) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  for (int i = 0; i < 3; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
  SetFileFaults({});
  struct Step {
    const char* what;
    std::function<void()> change;
    int64_t commits;
  };
  const Step steps[] = {
      {"records written", [] {}, 1},
      {"nothing written", [] {}, 1},
      {"a record freed", [&f] { FreeRecord(f, 2); }, 2},
      {"nothing written again", [] {}, 2},
      {"a record added", [&f, &n] { NewRecord(f, n, DataRecord(kSize, "s").data()); }, 3},
      {"opened again", [&f] {
         CloseDataFile(f);
         OpenDataFile(f, "T.DBC", kSize);
       }, 4},
      {"nothing after the open", [] {}, 4},
  };
  for (const Step& s : steps) {
    s.change();
    FlushDataFile(f);
    EXPECT_EQ(FileOps().syncs, s.commits) << s.what;
  }
  EXPECT_EQ(h.FileBytes("T.DBC").substr(0, 14), HeaderBytes(-1, 0, 0, kSize));  // 2 freed, then reused
  CloseDataFile(f);
  ResetFileFaults();
}

// Bytes after the header (a damaged file) are cleared by the first
// write-back, even where the header itself is unchanged.
TEST(DataFile, AHeaderRecordWithBytesAfterTheHeaderIsWrittenAnew) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  CloseDataFile(f);
  std::string bytes = h.FileBytes("T.DBC");
  bytes[20] = 'x';
  h.PutFile("T.DBC", bytes);
  OpenDataFile(f, "T.DBC", kSize);
  FlushDataFile(f);
  std::string want = HeaderBytes(-1, 0, 0, kSize);
  want.resize(kSize, '\0');
  EXPECT_EQ(h.FileBytes("T.DBC"), want);
  CloseDataFile(f);
}

TEST(DataFile, AFlushOrCloseThatChangedNothingWritesNothing) {
  Headless h;
  {
    RecordFile f;
    CreateDataFile(f, "T.DBC", kSize);
    int32_t n = 0;
    for (int i = 0; i < 3; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
    CloseDataFile(f);
  }
  RecordFile f;
  OpenDataFile(f, "T.DBC", kSize);
  ASSERT_TRUE(EngineOk);
  SetFileFaults({});  // counts from here
  FlushDataFile(f);
  EXPECT_EQ(FileOps().writes, 0);
  FreeRecord(f, 2);  // a changed header is written, once
  FlushDataFile(f);
  EXPECT_EQ(h.FileBytes("T.DBC").substr(0, 14), HeaderBytes(2, 1, 0, kSize));
  const int64_t written = FileOps().writes;
  EXPECT_GE(written, 1);
  CloseDataFile(f);
  EXPECT_EQ(FileOps().writes, written);
  ResetFileFaults();
}

TEST(DataFile, OpenCountsRecordsFromTheFileLength) {
  Headless h;
  {
    RecordFile f;
    CreateDataFile(f, "T.DBC", kSize);
    // Fixes the header on disk at FirstFree -1 and FreeCount 0; nothing later in this block writes
    // it again.
    FlushDataFile(f);
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
    FreeRecord(f, 3);
    // A crash: the header is that of the flush, the records are on disk.
  }
  RecordFile g;
  OpenDataFile(g, "t.dbc", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(RecordCount(g), 5);
  EXPECT_EQ(g.FirstFree, -1);  // the chain of the last header write
  // Record 3 was freed, but the stale header knows nothing of it, so it counts as used: 5 - 1 - 0.
  EXPECT_EQ(UsedCount(g), 4);
  CloseDataFile(g);
}

TEST(DataFile, RecordSizeLimits) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "MIN.DBC", 14);
  EXPECT_TRUE(EngineOk);
  CloseDataFile(f);
  CreateDataFile(f, "MAX.DBC", 529);
  EXPECT_TRUE(EngineOk);
  CloseDataFile(f);
  OpenDataFile(f, "MAX.DBC", 529);
  EXPECT_TRUE(EngineOk);
  CloseDataFile(f);
}

struct FatalSizeCase {
  uint16_t size;
  int code;
};

class DataFileBadSize : public ::testing::TestWithParam<FatalSizeCase> {};

TEST_P(DataFileBadSize, CreateEndsTheProgramAfterTheFileExists) {
  Headless h;
  RecordFile f;
  // The size is judged only after the file has been created, so a bad size leaves a file behind;
  // its presence does not mean success.
  ExpectFatal(h, [&] { CreateDataFile(f, "BAD.DBC", GetParam().size); }, GetParam().code, "BAD.DBC", 0);
  EXPECT_TRUE(h.HasFile("BAD.DBC"));
}

TEST_P(DataFileBadSize, OpenEndsTheProgramWithoutTouchingTheFile) {
  Headless h;
  // A 20-byte header record (14 bytes and 6 zeros) and one data record. An impossible size gets
  // its own code, not the 1003 of a mere mismatch.
  const std::string image = HeaderBytes(-1, 0, 0, 20) + std::string(6, '\0') + std::string(20, 'r');
  h.PutFile("BAD.DBC", image);
  RecordFile f;
  ExpectFatal(h, [&] { OpenDataFile(f, "BAD.DBC", GetParam().size); }, GetParam().code, "BAD.DBC", 0);
  EXPECT_EQ(h.FileBytes("BAD.DBC"), image);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataFileBadSize,
                         ::testing::Values(FatalSizeCase{13, 1001}, FatalSizeCase{530, 1000},
                                           FatalSizeCase{0, 1001}));

TEST(DataFile, OpenWithAnotherRecordSizeIsFatalAndLeavesTheFileAlone) {
  Headless h;
  {
    RecordFile f;
    CreateDataFile(f, "T.DBC", 20);
    int32_t n = 0;
    for (int i = 0; i < 3; ++i) NewRecord(f, n, DataRecord(20, "keep").data());
    CloseDataFile(f);
  }
  const std::string image = h.FileBytes("T.DBC");
  // The shutdown closes the database: that close must not write a header of
  // the wrong size over the records.
  RecordFile g;
  // The hook lambda captures nothing, so it reaches g through a static pointer.
  static RecordFile* opened = nullptr;
  opened = &g;
  ShutdownHook = [] { CloseDataFile(*opened); };
  // The file has 4 * 20 = 80 bytes, so reading a 40-byte header record succeeds, and only then is
  // the stored size 20 found to differ from 40.
  ExpectFatal(h, [&] { OpenDataFile(g, "T.DBC", 40); }, 1003, "T.DBC", 0);
  EXPECT_EQ(h.FileBytes("T.DBC"), image);
}

TEST(DataFile, AFileShorterThanOneRecordFailsOnTheHeaderRead) {
  Headless h;
  // Only 20 bytes exist, so reading a 40-byte header record falls short and gives read error 100
  // before the sizes can be compared.
  h.PutFile("T.DBC", HeaderBytes(-1, 0, 0, 20) + std::string(6, '\0'));
  RecordFile f;
  ExpectFatal(h, [&] { OpenDataFile(f, "T.DBC", 40); }, 100, "T.DBC", 0);
}

TEST(DataFile, OpenRefusedOnlyClearsEngineOk) {
  Headless h;
  RecordFile f;
  OpenDataFile(f, "MISSING.DBC", kSize);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(EngineError, 2);
  EXPECT_FALSE(f.IsOpen);
  CreateDataFile(f, "nodir/NEW.DBC", kSize);
  EXPECT_FALSE(EngineOk);
  // A refused create leaves 0 here, unlike the refused open above, so callers have to test
  // EngineOk and not EngineError.
  EXPECT_EQ(EngineError, 0);
  EXPECT_FALSE(f.IsOpen);
}

TEST(DataFile, ReadingPastTheEndIsFatal) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  for (int i = 0; i < 19; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
  std::string buf(kSize, '\0');
  ReadRecord(f, 19, buf.data());
  ExpectFatal(h, [&] { ReadRecord(f, 50, buf.data()); }, 100, "T.DBC", 50);
}

TEST(DataFile, APipeOrADirectoryIsNoDataFile) {
  // No record can be read from a pipe or written to it at a position, and
  // reading one would wait for ever: opening or creating a data file where
  // a pipe or a directory has the name is refused as access denied, before
  // any transfer, and leaves the pipe or directory as it was.
  Headless h;
  ASSERT_EQ(mkfifo("P.DBC", 0600), 0);
  ASSERT_EQ(mkdir("D.DBC", 0700), 0);
  for (const char* name : {"P.DBC", "D.DBC"}) {
    SCOPED_TRACE(name);
    RecordFile f;
    OpenDataFile(f, name, kSize);
    EXPECT_FALSE(EngineOk);
    EXPECT_FALSE(f.IsOpen);
    EXPECT_EQ(EngineError, kIoAccessDenied);
    RecordFile w;
    CreateDataFile(w, name, kSize);
    EXPECT_FALSE(EngineOk);
    EXPECT_FALSE(w.IsOpen);
  }
  struct stat st;
  ASSERT_EQ(stat("P.DBC", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(DataFile, FreeingTheHeaderOrARecordPastTheEndIsRefused) {
  // Valid numbers here are 1 to 4: 0 is the header, 5 equals the record count and so is the first
  // number past the end, -3 is negative.
  for (int32_t bad : {0, 5, -3}) {
    Headless h;
    RecordFile f;
    CreateDataFile(f, "T.DBC", kSize);
    int32_t n = 0;
    for (int i = 0; i < 4; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
    const std::string image = h.FileBytes("T.DBC");
    ExpectFatal(h, [&] { FreeRecord(f, bad); }, kErrRecordOutside, "T.DBC", bad);
    EXPECT_EQ(h.FileBytes("T.DBC"), image);
  }
}

// A header stale after a crash names a chain that no longer holds: whatever
// it says, NewRecord never hands out record 0, a record past the end, or a
// record in use (link 0).
struct StaleCase {
  const char* what;
  int32_t first_free;
  int32_t free_count;
  int32_t link_of_head;  // written into the head record when it is in the file
};

class StaleChain : public ::testing::TestWithParam<StaleCase> {};

// The image has records 1 to 5 after the header, 240 bytes in all, so growing yields 6 and then 7;
// a result from 1 to 5 would overwrite a record in use.
TEST_P(StaleChain, NewRecordGrowsTheFileInstead) {
  Headless h;
  const StaleCase& c = GetParam();
  std::string image = HeaderBytes(c.first_free, c.free_count, 0, kSize);
  image.resize(kSize, '\0');
  for (int i = 1; i <= 5; ++i) image += DataRecord(kSize, "in use " + std::to_string(i));
  // Heads such as 0, -5 or 90000 name no data record; putting a link there would damage the header
  // or land outside the image.
  if (c.first_free >= 1 && c.first_free <= 5) testing::PutInt32(image, c.first_free * kSize, c.link_of_head);
  h.PutFile("T.DBC", image);
  RecordFile f;
  OpenDataFile(f, "T.DBC", kSize);
  ASSERT_TRUE(EngineOk);
  int32_t n = -7;
  NewRecord(f, n, DataRecord(kSize, "fresh").data());
  EXPECT_EQ(n, 6) << c.what;
  NewRecord(f, n, DataRecord(kSize, "fresh").data());
  EXPECT_EQ(n, 7) << c.what;
  EXPECT_EQ(f.FirstFree, -1);
  EXPECT_EQ(f.FreeCount, 0);
  CloseDataFile(f);
  // The records the stale chain named are untouched.
  const std::string after = h.FileBytes("T.DBC");
  for (int i = 1; i <= 5; ++i) {
    // The setup itself may have overwritten the first four bytes of this record with a link.
    if (i == c.first_free) continue;
    EXPECT_EQ(RecordAt(after, kSize, i), DataRecord(kSize, "in use " + std::to_string(i))) << c.what;
  }
}

// The link matters only where the head is 1 to 5. In the last two cases the link of -1 is sound,
// so the impossible count alone must cause the rejection.
INSTANTIATE_TEST_SUITE_P(
    Headers, StaleChain,
    ::testing::Values(StaleCase{"head is record 0", 0, 1, 0}, StaleCase{"head below -1", -5, 1, 0},
                      StaleCase{"head past the end", 6, 1, 0}, StaleCase{"head far past the end", 90000, 3, 0},
                      StaleCase{"head in use (link 0)", 3, 1, 0}, StaleCase{"head links to 0", 2, 2, 0},
                      StaleCase{"head links below -1", 2, 2, -9}, StaleCase{"head links past the end", 2, 2, 6},
                      StaleCase{"head links to itself", 2, 2, 2}, StaleCase{"count of 0", 2, 0, -1},
                      StaleCase{"negative count", 2, -4, -1}));

TEST(DataFile, AStaleButSoundChainIsStillUsed) {
  Headless h;
  std::string image = HeaderBytes(4, 2, 0, kSize);
  image.resize(kSize, '\0');
  for (int i = 1; i <= 5; ++i) image += DataRecord(kSize, "r");
  // Builds the chain 4, 2, -1 to match the header's count of 2. NewRecord takes 4 and moves the
  // head to 2, takes 2 and empties the chain, then appends record 6.
  testing::PutInt32(image, 4 * kSize, 2);
  testing::PutInt32(image, 2 * kSize, -1);
  h.PutFile("T.DBC", image);
  RecordFile f;
  OpenDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  NewRecord(f, n, DataRecord(kSize, "a").data());
  EXPECT_EQ(n, 4);
  NewRecord(f, n, DataRecord(kSize, "a").data());
  EXPECT_EQ(n, 2);
  NewRecord(f, n, DataRecord(kSize, "a").data());
  EXPECT_EQ(n, 6);
  CloseDataFile(f);
}

// Records 3, 5, 7 and 9 of ten freed in that order (the chain 9 7 5 3);
// one taken off the chain wherever it stands leaves the others on a sound
// chain, in their order, each still there for NewRecord.
TEST(DataFile, AFreedRecordIsTakenOffTheChainWhereverItStands) {
  struct Case {
    int32_t taken;
    std::vector<int32_t> left;  // the chain afterwards, head first
  };
  const Case cases[] = {
      {9, {7, 5, 3}}, {7, {9, 5, 3}}, {5, {9, 7, 3}}, {3, {9, 7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    Headless h;
    RecordFile f;
    CreateDataFile(f, "T.DBC", kSize);
    int32_t n = 0;
    for (int i = 1; i <= 10; ++i) NewRecord(f, n, DataRecord(kSize, std::to_string(i)).data());
    for (int32_t freed : {3, 5, 7, 9}) FreeRecord(f, freed);
    EXPECT_TRUE(TakeFreedRecord(f, c.taken));
    EXPECT_EQ(f.FreeCount, 3);
    std::vector<std::string> findings;
    std::vector<int32_t> chain;
    CheckFreeChain(f, findings, &chain);
    EXPECT_TRUE(findings.empty()) << findings[0];
    EXPECT_EQ(chain, c.left);
    for (int32_t expected : c.left) {
      NewRecord(f, n, DataRecord(kSize, "new").data());
      EXPECT_EQ(n, expected);
    }
    NewRecord(f, n, DataRecord(kSize, "new").data());
    EXPECT_EQ(n, 11);
    CloseDataFile(f);
  }
}

TEST(DataFile, ARecordOffTheChainIsNotTaken) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  for (int i = 1; i <= 6; ++i) NewRecord(f, n, DataRecord(kSize, std::to_string(i)).data());
  EXPECT_FALSE(TakeFreedRecord(f, 2));  // nothing is freed
  FreeRecord(f, 2);
  FreeRecord(f, 4);
  for (int32_t other : {0, 1, 3, 6, 7, -1}) EXPECT_FALSE(TakeFreedRecord(f, other)) << other;
  EXPECT_EQ(f.FirstFree, 4);
  EXPECT_EQ(f.FreeCount, 2);
  // A chain broken before the record (record 4 links out of the file) is
  // not trusted: nothing changes.
  std::string rec = DataRecord(kSize, "4");
  testing::PutInt32(rec, 0, 77);
  WriteRecord(f, 4, rec.data());
  EXPECT_FALSE(TakeFreedRecord(f, 2));
  EXPECT_EQ(f.FirstFree, 4);
  EXPECT_EQ(f.FreeCount, 2);
  // The only freed record taken: the chain is empty.
  testing::PutInt32(rec, 0, 2);
  WriteRecord(f, 4, rec.data());
  EXPECT_TRUE(TakeFreedRecord(f, 4));
  EXPECT_TRUE(TakeFreedRecord(f, 2));
  EXPECT_EQ(f.FirstFree, -1);
  EXPECT_EQ(f.FreeCount, 0);
  CloseDataFile(f);
}

TEST(DataFile, CheckFreeChainReportsWhatDoesNotHold) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "T.DBC", kSize);
  int32_t n = 0;
  for (int i = 0; i < 6; ++i) NewRecord(f, n, DataRecord(kSize, "r").data());
  FreeRecord(f, 2);
  FreeRecord(f, 4);
  std::vector<std::string> findings;
  std::vector<int32_t> freed;
  CheckFreeChain(f, findings, &freed);
  EXPECT_TRUE(findings.empty());
  EXPECT_EQ(freed, (std::vector<int32_t>{4, 2}));
  // A cycle: record 2 links back to 4.
  std::string rec = DataRecord(kSize, "r");
  testing::PutInt32(rec, 0, 4);
  WriteRecord(f, 2, rec.data());
  findings.clear();
  CheckFreeChain(f, findings);
  // The chain now runs 4, 2, 4: two distinct records still agree with the count of 2, so the
  // repeat is the only finding.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(findings[0].find("reached twice"), std::string::npos);
  // A link out of the file and a count that does not match.
  testing::PutInt32(rec, 0, 77);
  WriteRecord(f, 2, rec.data());
  // Changes the count in the handle alone; the walk meets just records 4 and 2 before the bad
  // link, which gives the second finding.
  f.FreeCount = 5;
  findings.clear();
  CheckFreeChain(f, findings);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_NE(findings[0].find("outside the file"), std::string::npos);
  EXPECT_NE(findings[1].find("header counts 5"), std::string::npos);
  CloseDataFile(f);
}

}  // namespace
}  // namespace folix

namespace folix {
namespace {

// The handle was never opened, so the box shows an empty file name and record 0, and n must keep
// its 5.
TEST(DataFile, ANewRecordInAFileThatIsNotOpenIsFatal) {
  Headless h;
  RecordFile f;
  std::string rec(20, '\0');
  int32_t n = 5;
  testing::ExpectFatal(h, [&] { NewRecord(f, n, rec.data()); }, 6, "", 0);
  EXPECT_EQ(n, 5);
}

}  // namespace
}  // namespace folix

namespace folix {
namespace {

// Several files flushed together: each one written since its last commit
// is committed once, the others not at all, and every write is in place.
TEST(DataFile, FilesFlushedTogetherCommitEachWrittenOneOnce) {
  Headless h;
  RecordFile data;
  IndexTree names, dates;
  CreateDataFile(data, "T.DBC", kSize);
  CreateIndexFile(names, "T.IXN", 8, true);
  CreateIndexFile(dates, "T.IXD", 8, true);
  FlushFilesTogether(&data, {&names, &dates});
  SetFileFaults({});  // counts from here
  FlushFilesTogether(&data, {&names, &dates});
  EXPECT_EQ(FileOps().syncs, 0);  // nothing written since
  int32_t n = 0;
  NewRecord(data, n, DataRecord(kSize, "r").data());
  int32_t ref = n;
  std::string key = "SMITH";
  InsertKey(names, ref, key);
  FlushFilesTogether(&data, {&names, &dates});
  EXPECT_EQ(FileOps().syncs, 2);  // the data file and the name index
  EXPECT_EQ(h.FileBytes("T.DBC").size(), 2u * kSize);
  CloseIndexFile(names);
  FlushFilesTogether(nullptr, {&names, &dates});  // a closed file is passed over
  EXPECT_EQ(FileOps().syncs, 2);
  ResetFileFaults();
  OpenIndexFile(names, "T.IXN", 8, true);
  ref = 0;
  key = "SMITH";
  FindExact(names, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, n);
  CloseIndexFile(names);
  CloseIndexFile(dates);
  CloseDataFile(data);
}

}  // namespace
}  // namespace folix
