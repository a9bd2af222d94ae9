// Undeleting through its screen: each deleted client back under its own
// number in any order, twice, record numbers outside the file, the list of
// deleted records.
#include "utility/undelete_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "lists/list_settings.h"
#include "records/current_database.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

class UndeleteTest : public ::testing::Test {
 protected:
  // SHOP with clients RefNo 1..10 in records 1..10, the records `deleted`
  // deleted in that order; open as the current database for the screen.
  void RunScreen(const std::vector<int32_t>& deleted, std::string_view keys) {
    std::vector<uint32_t> refs;
    for (uint32_t i = 1; i <= 10; ++i) refs.push_back(i);
    MakeClientsDatabase("SHOP", refs, deleted);
    log_.AddKeys(keys);
    h_.Run([&] {
      InitScreenKit();
      OpenDatabase("SHOP", false);
      ASSERT_TRUE(EngineOk);
      SortField = kSortByDate;
      OutputFormat = kFormatLabel1;
      OutputDevice = kDeviceFile;
      CurrentRecord = MakeClient("ON DISPLAY", 777);
      CurrentRecNo = 2;
      UndeleteRecord();
      settings_kept_ = SortField == kSortByDate && OutputFormat == kFormatLabel1 &&
                       OutputDevice == kDeviceFile;
      record_kept_ = CurrentRecord.Name.Text().substr(0, 10) == "ON DISPLAY" && CurrentRecNo == 2;
      first_free_ = ClientData.FirstFree;
      CloseDatabase();
    });
    ReadBack();
  }
  // The records of SHOP as the file holds them.
  void ReadBack() {
    RecordFile data;
    OpenDataFile(data, "SHOP.DBC", kClientRecordSize);
    records_.assign(static_cast<size_t>(RecordCount(data)), ClientRecord{});
    for (int32_t n = 1; n < RecordCount(data); ++n) ReadRecord(data, n, &records_[n]);
    CloseDataFile(data);
  }
  std::string NameOf(int32_t n) const { return records_[n].Name.Text().substr(0, 7); }

  Headless h_;
  PresentLog log_;
  std::vector<ClientRecord> records_;
  bool settings_kept_ = false;
  bool record_kept_ = false;
  int32_t first_free_ = 0;
};

TEST_F(UndeleteTest, TheClientDeletedLastComesBackUnderItsOwnNumber) {
  // A (record 4) deleted, then B (record 9); Esc skips the list.
  RunScreen({4, 9}, "<Esc><snap prompt>9<Enter><snap form><F1><Esc>");
  EXPECT_TRUE(log_.Snap("prompt").Contains("Enter record number you wish to restore:"));
  EXPECT_EQ(log_.Snap("prompt").RowText(25).rfind("Press ESC to exit to Utility Menu", 0), 0u);
  EXPECT_TRUE(log_.Snap("form").Contains("SHOP 9"));
  EXPECT_TRUE(log_.RowShowed(25, "Record inserted!"));
  EXPECT_EQ(NameOf(9), "SHOP 9 ");
  EXPECT_EQ(records_[9].Link(), 0);
  EXPECT_EQ(first_free_, 4);  // record 4 heads the chain again
  EXPECT_TRUE(settings_kept_);
  EXPECT_TRUE(record_kept_);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 9);
  EXPECT_EQ(check.freed, 1);
}

// Whatever order clients were deleted and are restored in, each comes back
// in its own record, the others stay restorable and the chain stays whole.
struct UndeleteOrder {
  std::vector<int32_t> deleted;   // in this order
  std::vector<int32_t> restored;  // in this order
  int32_t head_after;             // the chain's head afterwards
};

class UndeleteOrderTest : public UndeleteTest, public ::testing::WithParamInterface<UndeleteOrder> {};

TEST_P(UndeleteOrderTest, EveryClientComesBackInItsOwnRecord) {
  const UndeleteOrder& c = GetParam();
  std::string keys = "<Esc>";
  for (int32_t n : c.restored) keys += std::to_string(n) + "<Enter><snap form " + std::to_string(n) + "><F1>";
  RunScreen(c.deleted, keys + "<Esc>");
  for (int32_t n : c.restored) {
    EXPECT_TRUE(log_.Snap("form " + std::to_string(n)).Contains("Record Number : " + std::to_string(n)));
    EXPECT_EQ(NameOf(n), "SHOP " + std::to_string(n) + " ");
    EXPECT_EQ(records_[static_cast<size_t>(n)].Link(), 0) << n;
  }
  EXPECT_EQ(first_free_, c.head_after);
  const int left = static_cast<int>(c.deleted.size() - c.restored.size());
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  EXPECT_EQ(check.clients, 10 - left);
  EXPECT_EQ(check.freed, left);
  // Every client deleted, restored or not, is whole in its own record.
  for (int32_t n : c.deleted) EXPECT_EQ(NameOf(n), "SHOP " + std::to_string(n) + " ") << n;
}

INSTANTIATE_TEST_SUITE_P(Orders, UndeleteOrderTest,
                         ::testing::Values(UndeleteOrder{{4, 9}, {4}, 9}, UndeleteOrder{{4, 9}, {4, 9}, -1},
                                           UndeleteOrder{{4, 9}, {9, 4}, -1}, UndeleteOrder{{2, 5, 8}, {5}, 8},
                                           UndeleteOrder{{2, 5, 8}, {2}, 8},
                                           UndeleteOrder{{2, 5, 8}, {5, 2, 8}, -1},
                                           UndeleteOrder{{2, 5, 8}, {8, 2}, 5}),
                         [](const auto& param_info) {
                           std::string name = "Deleted";
                           for (int32_t n : param_info.param.deleted) name += std::to_string(n);
                           name += "Restored";
                           for (int32_t n : param_info.param.restored) name += std::to_string(n);
                           return name;
                         });

TEST_F(UndeleteTest, RestoringTheSameClientTwiceGivesDuplicateRefNo) {
  RunScreen({4, 9}, "<Esc>9<Enter><F1>9<Enter><F1><snap again><Esc><Esc>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Duplicate reference number!"));
  EXPECT_TRUE(log_.Snap("again").Contains("Press F1 to insert record, ESC to exit"));
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 9);
}

TEST_F(UndeleteTest, ARecordInUseIsStoredAgainOnlyWithANewRefNo) {
  // Record 3 is in use: its RefNo is refused and the form comes back at the
  // RefNo; typed anew as 55 it is stored in the free record 9.
  RunScreen({9}, "<Esc>3<Enter><F1><Ctrl-U>55<F1><Esc>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Duplicate reference number!"));
  EXPECT_EQ(NameOf(9), "SHOP 3 ");
  EXPECT_EQ(records_[9].RefNo.Text(), "   55");
  EXPECT_EQ(NameOf(3), "SHOP 3 ");
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 10);
}

TEST_F(UndeleteTest, RecordNumbersOutsideTheFileAreRefused) {
  RunScreen({4}, "<Esc>0<Enter><snap zero>11<Enter><Ctrl-U><Enter><Esc>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Invalid record number entered!"));
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Must enter field cannot be left blank!"));
  EXPECT_TRUE(log_.Snap("zero").Contains("Enter record number you wish to restore:"));
  EXPECT_EQ(CheckDatabase("SHOP").clients, 9);
}

TEST_F(UndeleteTest, TheListShowsTheDeletedRecordsInChainOrder) {
  RunScreen({4, 9}, "<snap params><Enter><snap list><Enter><snap prompt><Esc>");
  EXPECT_EQ(log_.Snap("params").RowText(25), "Press ENTER to start list, ESC to exit list");
  const ScreenImage& list = log_.Snap("list");
  EXPECT_EQ(list.RowText(1), "SHOP 9" + std::string(37, ' ') + "RefNo     9 Ent 01-15-24 RecNo     9");
  EXPECT_EQ(list.RowText(2), "SHOP 4" + std::string(37, ' ') + "RefNo     4 Ent 01-15-24 RecNo     4");
  EXPECT_TRUE(list.Contains("2 Records listed, press any key to continue..."));
  EXPECT_TRUE(log_.Snap("prompt").Contains("Enter record number you wish to restore:"));
  EXPECT_TRUE(settings_kept_);
}

TEST_F(UndeleteTest, NothingDeletedEndsTheScreenWhenTheListSaysSo) {
  RunScreen({}, "<Enter>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** No Records in SearchRange found!"));
  EXPECT_TRUE(settings_kept_);
  EXPECT_EQ(SaveDepth, 0);
}

TEST_F(UndeleteTest, LeavingTheListWithEscLeadsToThePromptAnyway) {
  RunScreen({}, "<Esc><snap prompt><Esc>");
  EXPECT_TRUE(log_.Snap("prompt").Contains("Enter record number you wish to restore:"));
}

}  // namespace
}  // namespace folix
