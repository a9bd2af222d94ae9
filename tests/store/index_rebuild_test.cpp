// Rebuilding the three indexes from the data file.
#include "store/index_rebuild.h"

#include <filesystem>

#include "platform/file_faults.h"
#include "store/store_fixture.h"
#include "store/store_guard.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

TEST_F(StoreTest, RebuildSkipsDeletedRecords) {
  for (int i = 1; i <= 5; ++i) Add(std::to_string(i), "Client" + std::to_string(i));
  DeleteClient(Files(), 2, nullptr);
  EntryList refs = Entries(RefIndex), names = Entries(NameIndex), dates = Entries(DateIndex);
  RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST");
  EXPECT_EQ(outcome.indexed, 4);
  EXPECT_TRUE(outcome.duplicates.empty());
  EXPECT_EQ(Entries(RefIndex), refs);
  EXPECT_EQ(Entries(NameIndex), names);
  EXPECT_EQ(Entries(DateIndex), dates);
  EXPECT_EQ(refs.size(), 4u);
}

// A rebuild told to stop (Esc, Ctrl-C) stops before an index file is
// touched: the old ones stay open with their entries, nothing temporary is
// left, and the database goes on.
TEST_F(StoreTest, AStoppedRebuildLeavesTheIndexesAsTheyWere) {
  for (int i = 1; i <= 2500; ++i) Add(std::to_string(i), "Client" + std::to_string(i));
  FlushDatabaseFiles(Files());
  const EntryList refs = Entries(RefIndex), names = Entries(NameIndex);
  std::vector<int32_t> heard;
  const RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST", [&heard](int32_t reached, int32_t last) {
    heard.push_back(reached);
    EXPECT_EQ(last, 2500);
    return reached < 2000;
  });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(outcome.status.Done());
  EXPECT_EQ(heard, (std::vector<int32_t>{1000, 2000}));
  EXPECT_EQ(Entries(RefIndex), refs);
  EXPECT_EQ(Entries(NameIndex), names);
  for (const char* name : {"TEST.IXR.tmp", "TEST.IXD.tmp", "TEST.IXN.tmp"}) {
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
  EXPECT_EQ(Add("2501", "Client2501"), 2501);
}

TEST_F(StoreTest, RebuildLeavesOutALaterRecordWithATakenRefNo) {
  for (int i = 1; i <= 7; ++i) Add(std::to_string(i), "Client" + std::to_string(i));
  ClientRecord seven = Read(7);
  seven.RefNo.Set("    3");  // two records with RefNo 3, as a damaged file has
  WriteRecord(ClientData, 7, &seven);
  RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST");
  EXPECT_EQ(outcome.indexed, 6);
  ASSERT_EQ(outcome.duplicates.size(), 1u);
  EXPECT_EQ(outcome.duplicates[0].rec_no, 7);
  EXPECT_EQ(outcome.duplicates[0].record.Name.Text().substr(0, 7), "Client7");
  for (auto* index : {&RefIndex, &NameIndex, &DateIndex}) {
    for (const auto& [key, ref] : Entries(*index)) EXPECT_NE(ref, 7);
    EXPECT_EQ(Entries(*index).size(), 6u);
  }
  // Deleting the left-out record keeps the RefNo key of record 3.
  ASSERT_EQ(DeleteClient(Files(), 7, nullptr), StoreOutcome::kDone);
  EXPECT_EQ(Entries(RefIndex)[2], (std::pair<std::string, int32_t>{"    3", 3}));
}

TEST_F(StoreTest, RebuildOfAnEmptyDatabaseGivesEmptyIndexes) {
  Add("1", "Only");
  DeleteClient(Files(), 1, nullptr);
  RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST");
  EXPECT_EQ(outcome.indexed, 0);
  EXPECT_TRUE(Entries(RefIndex).empty());
  EXPECT_EQ(RefIndex.TotalRecords, 1);  // the new file holds its header only
}

TEST_F(StoreTest, RebuildRepairsAnIndexThatLostItsFile) {
  Add("1", "Able");
  Add("2", "Baker");
  CloseDatabaseFiles(Files());
  std::remove("TEST.IXD");
  OpenOutcome outcome = OpenDatabaseFiles(Files(), "TEST");
  ASSERT_FALSE(outcome.date_opened);
  RebuildIndexFiles(Files(), "TEST");
  EXPECT_EQ(Entries(DateIndex), (EntryList{{"19900105", 1}, {"19900105", 2}}));
}

// A disk that fills during the rebuild (at the first temporary file's
// header, or part way through the pages) leaves the old index files as they
// were and none of the temporary ones behind.
TEST_F(StoreTest, ARebuildThatFailsOnAFullDiskLeavesNothingBehind) {
  FatalOnCurrentDatabase = false;  // as in folixdb: the failure comes back
  for (int i = 1; i <= 300; ++i) Add(std::to_string(i), "Client" + std::to_string(i));
  FlushDatabaseFiles(Files());
  namespace fs = std::filesystem;
  for (const int64_t room : {int64_t{0}, int64_t{4000}}) {
    SCOPED_TRACE(room);
    const auto bytes = [](const char* name) { return testing::ReadWholeFile(name); };
    const std::string ixr = bytes("TEST.IXR"), ixd = bytes("TEST.IXD"), ixn = bytes("TEST.IXN");
    InjectedFileFaults.disk_space_left = room;
    RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST");
    ResetFileFaults();
    EXPECT_TRUE(outcome.status.Failed());
    EXPECT_FALSE(EngineOk);
    for (const char* name : {"TEST.IXR.tmp", "TEST.IXD.tmp", "TEST.IXN.tmp"}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << name;
    }
    EXPECT_EQ(bytes("TEST.IXR"), ixr);
    EXPECT_EQ(bytes("TEST.IXD"), ixd);
    EXPECT_EQ(bytes("TEST.IXN"), ixn);
    ASSERT_TRUE(OpenDatabaseFiles(Files(), "TEST").AllOpened());
  }
}

}  // namespace
}  // namespace folix
