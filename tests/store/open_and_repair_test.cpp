// Opening for work: what is found, what is repaired, and in which order the
// listener hears of it.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/open_and_repair.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

// Writes down every step it hears of, and rebuilds as the default does.
class LogListener : public RepairListener {
 public:
  // Entries stand in call order, so comparing the whole vector checks both which steps were heard
  // and their sequence.
  std::vector<std::string> log;
  void IndexNotOpened(SortOrder order) override {
    // The order is logged as its number, so a missing date index reads "not opened 2".
    log.push_back("not opened " + std::to_string(static_cast<int>(order)));
  }
  void FreeChainRepaired() override { log.push_back("chain"); }
  StoreStatus RebuildIndexes(const DatabaseFiles& files, std::string_view base,
                             bool stale) override {
    log.push_back(stale ? "rebuild stale" : "rebuild missing");
    // The override replaces the default, so it must hand on to it; otherwise nothing here would
    // rebuild and the later entry counts would not hold.
    return RepairListener::RebuildIndexes(files, base, stale);
  }
};

class OpenAndRepairTest : public StoreTest {
 protected:
  // TEST with three clients, closed in order.
  void MakeThree() {
    Add("1", "Able");
    Add("2", "Baker");
    Add("3", "Cole");
    // The files must be closed before a test reads or replaces them on disk. A failed ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  }
};

TEST_F(OpenAndRepairTest, ADatabaseClosedInOrderOpensWithNothingToTell) {
  MakeThree();
  LogListener listener;
  const RepairReport report = OpenAndRepair(Files(), "TEST", listener);
  EXPECT_TRUE(report.status.Done());
  EXPECT_TRUE(report.opened.AllOpened());
  EXPECT_FALSE(report.Repaired());
  EXPECT_FALSE(report.indexes_rebuilt);
  EXPECT_TRUE(listener.log.empty());
  EXPECT_EQ(Entries(NameIndex).size(), 3u);
}

TEST_F(OpenAndRepairTest, AMissingIndexAndAStaleChainAreToldInOrder) {
  MakeThree();
  // The header of the data file from before two deletes, the date index gone.
  const std::string header = testing::ReadWholeFile("TEST.DBC").substr(0, 14);
  // MakeThree closed the files, and the deletes need them open.
  ASSERT_TRUE(OpenDatabaseFiles(Files(), "TEST").status.Done());
  DeleteClient(Files(), 1, nullptr);
  DeleteClient(Files(), 3, nullptr);
  CloseDatabaseFiles(Files());
  const std::string dbc = testing::ReadWholeFile("TEST.DBC");
  // Old first 14 bytes, new remainder: the records carry both deletes while the header still
  // describes the state before them.
  testing::WriteWholeFile("TEST.DBC", header + dbc.substr(14));
  std::remove("TEST.IXD");
  LogListener listener;
  const RepairReport report = OpenAndRepair(Files(), "TEST", listener);
  EXPECT_TRUE(report.status.Done());
  EXPECT_EQ(listener.log, (std::vector<std::string>{"not opened 2", "chain", "rebuild missing"}));
  EXPECT_TRUE(report.free_chain_repaired);
  // A missing index alone does not count as stale, although it leads to a rebuild as well.
  EXPECT_FALSE(report.indexes_stale);
  EXPECT_TRUE(report.indexes_rebuilt);
  EXPECT_TRUE(report.Repaired());
  // Three clients less the two deleted leave one entry, and the repaired chain counts the other
  // two.
  EXPECT_EQ(Entries(DateIndex).size(), 1u);
  EXPECT_EQ(ClientData.FreeCount, 2);
}

TEST_F(OpenAndRepairTest, IndexesThatDoNotMatchAreRebuiltAsStale) {
  MakeThree();
  // Taken while the files are closed, this copy holds three entries.
  const std::string ixr = testing::ReadWholeFile("TEST.IXR");
  ASSERT_TRUE(OpenDatabaseFiles(Files(), "TEST").status.Done());
  Add("4", "Dean");
  CloseDatabaseFiles(Files());
  // The data file now has four clients but this index only three, and every file still opens, so
  // only the mismatch can trigger the rebuild.
  testing::WriteWholeFile("TEST.IXR", ixr);  // the RefNo index of before
  LogListener listener;
  const RepairReport report = OpenAndRepair(Files(), "TEST", listener);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"rebuild stale"}));
  EXPECT_TRUE(report.indexes_stale);
  EXPECT_TRUE(report.Repaired());
  EXPECT_EQ(Entries(RefIndex).size(), 4u);
}

TEST_F(OpenAndRepairTest, ADataFileThatCannotBeOpenedEndsIt) {
  LogListener listener;
  // No database of this name was created, so the data file is refused with code 2, and no repair
  // step reaches the listener.
  const RepairReport report = OpenAndRepair(Files(), "NOSUCH", listener);
  EXPECT_FALSE(report.opened.data_opened);
  EXPECT_TRUE(report.status.refused);
  EXPECT_EQ(report.status.code, 2);
  EXPECT_TRUE(listener.log.empty());
  EXPECT_FALSE(EngineOk);
}

}  // namespace
}  // namespace folix
