// Rebuilding the three indexes from the data file.
#include "store/index_rebuild.h"

#include <filesystem>

#include "platform/file_faults.h"
#include "store/close_mark.h"
#include "store/open_and_repair.h"
#include "store/store_fixture.h"
#include "store/store_guard.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

TEST_F(StoreTest, RebuildSkipsDeletedRecords) {
  for (int i = 1; i <= 5; ++i) Add(std::to_string(i), "Client" + std::to_string(i));
  DeleteClient(Files(), 2, nullptr);
  // Taken after the delete and before the rebuild, these lists are what the rebuild must
  // reproduce, order included.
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
  // Written past the indexes, so the clash exists in the data file alone until the rebuild reads
  // it.
  WriteRecord(ClientData, 7, &seven);
  RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST");
  EXPECT_EQ(outcome.indexed, 6);
  ASSERT_EQ(outcome.duplicates.size(), 1u);
  // Record 3 comes first and keeps the RefNo. Record 7 is handed back whole, so the caller can
  // still show whose client was left out.
  EXPECT_EQ(outcome.duplicates[0].rec_no, 7);
  EXPECT_EQ(outcome.duplicates[0].record.Name.Text().substr(0, 7), "Client7");
  for (auto* index : {&RefIndex, &NameIndex, &DateIndex}) {
    // A record left out for its RefNo must be missing from the name and date indexes too, or the
    // three would disagree.
    for (const auto& [key, ref] : Entries(*index)) EXPECT_NE(ref, 7);
    EXPECT_EQ(Entries(*index).size(), 6u);
  }
  // Deleting the left-out record keeps the RefNo key of record 3.
  ASSERT_EQ(DeleteClient(Files(), 7, nullptr), StoreOutcome::kDone);
  // Both records carry RefNo 3, so a delete that matched the key without the record number would
  // take away record 3's entry. Entry 2 is the third key in order.
  EXPECT_EQ(Entries(RefIndex)[2], (std::pair<std::string, int32_t>{"    3", 3}));
}

TEST_F(StoreTest, RebuildOfAnEmptyDatabaseGivesEmptyIndexes) {
  Add("1", "Only");
  // The data file still has record 1, now freed, so the rebuild meets a record but no client.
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
  // Both clients have the same entry date, so their equal keys stand in record number order.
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

namespace folix {
namespace {

// What a rebuild commits, as `folixdb rebuild` runs it: the three new
// indexes and the folder that puts them in place, the data file only when
// no mark vouched that it was committed as it stands; the old mark's erase
// goes to the disk with the folder, not with a commit of its own.
TEST_F(StoreTest, ARebuildCommitsOnlyWhatItChanged) {
  struct Case {
    const char* what;
    bool marked;
    int64_t commits;
  };
  const Case cases[] = {
      {"closed in order", true, 4},
      {"no mark", false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CreateDatabaseFiles(Files(), "TEST").Done());
    for (int i = 1; i <= 30; ++i) Add(std::to_string(i), "Client" + std::to_string(i));
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
    if (!c.marked) std::filesystem::remove("TEST.IXM");
    SetFileFaults({});  // counts from here
    bool closed_in_order = false;
    ASSERT_TRUE(OpenDataFileOf(Files(), "TEST", &closed_in_order).Done());
    EXPECT_EQ(closed_in_order, c.marked);
    EXPECT_FALSE(ClosedInOrder("TEST"));  // gone before anything changes
    const RebuildOutcome outcome = RebuildIndexFiles(Files(), "TEST");
    ASSERT_TRUE(outcome.status.Done());
    if (closed_in_order) BeginSoundSession(Files(), "TEST");
    if (!InSoundSession(Files())) FlushDatabaseFiles(Files());
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
    EXPECT_EQ(FileOps().syncs, c.commits);
    ResetFileFaults();
    EXPECT_EQ(ClosedInOrder("TEST"), c.marked);
    RepairListener listener;
    const RepairReport reopened = OpenAndRepair(Files(), "TEST", listener);
    EXPECT_FALSE(reopened.Repaired());
    EXPECT_EQ(Entries(NameIndex).size(), 30u);
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  }
  ASSERT_TRUE(CreateDatabaseFiles(Files(), "TEST").Done());
}

}  // namespace
}  // namespace folix
