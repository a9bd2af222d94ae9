// The index rebuild with its screen: the title, the duplicate RefNos listed
// with their message, the closing text and prompt, an empty database.
#include "utility/rebuild_indexes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine_error.h"
#include "platform/file_faults.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "shell/folix_main.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

class RebuildTest : public ::testing::Test {
 protected:
  // SHOP open with clients RefNo 1..count.
  void OpenShop(int count) {
    InitScreenKit();
    // The files stay open after this, for the inserts that follow and for the rebuild; each test
    // closes them itself.
    CreateDatabaseFiles(CurrentDatabaseFiles(), "SHOP");
    for (int i = 1; i <= count; ++i) {
      ClientRecord r = MakeClient("CLIENT " + std::to_string(i), static_cast<uint32_t>(i));
      int32_t n = 0;
      ASSERT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
    }
    DatabaseName = "SHOP";
  }
  Headless h_;
};

TEST_F(RebuildTest, LaterRecordWithATakenRefNoIsListedAndLeftOut) {
  PresentLog log;
  log.AddKeys("<snap end><Enter>");
  ClientRecord before;
  h_.Run([&] {
    OpenShop(8);
    ClientRecord r = MakeClient("SECOND THREE", 3);  // record 7 gets RefNo 3 too
    // The record is written straight to the data file, for the duplicate has to be there without
    // having gone through the indexes. It replaces CLIENT 7, so RefNo 7 is gone.
    WriteRecord(ClientData, 7, &r);
    // The rebuild must leave the client on display as it was, byte for byte, though it goes
    // through the records itself.
    CurrentRecord = MakeClient("ON DISPLAY", 42);
    before = CurrentRecord;
    RebuildIndexes();
    EXPECT_EQ(std::memcmp(&CurrentRecord, &before, sizeof before), 0);
    EXPECT_EQ(CurrentRecNo, 8);
    // The files are closed before CheckDatabase looks at them by name.
    CloseDatabase();
  });
  EXPECT_TRUE(log.RowShowed(12, "Rebuilding Client Index Files"));  // no top line here
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Duplicate reference number!"));
  EXPECT_TRUE(log.RowShowed(25, "Index files successfully created!"));
  const ScreenImage& end = log.Snap("end");
  EXPECT_TRUE(end.Contains("SECOND THREE"));
  // The earlier record 3 keeps the number; it is record 7 that is listed.
  EXPECT_TRUE(end.Contains("RefNo     3 Ent 01-15-24 RecNo     7"));
  EXPECT_TRUE(end.Contains("The above records were not inserted into the index files due to duplicate"));
  EXPECT_EQ(end.RowText(25), "Reference numbers, press any key to continue...");
  DatabaseCheck check = CheckDatabase("SHOP");
  // 8 records less the one left out make 7 keys in each index.
  EXPECT_EQ(check.index_keys[0], 7);
  EXPECT_EQ(check.index_keys[1], 7);
  EXPECT_EQ(check.index_keys[2], 7);
}

TEST_F(RebuildTest, ALongListOfDuplicatesPausesWhenTheScreenIsFull) {
  PresentLog log;
  // Each duplicate's message waits ErrorDelay; the list pauses once the
  // screen is full, as every screen list does.
  log.AddKeys("<snap more>x<snap end><Enter>");
  h_.Run([&] {
    OpenShop(30);
    // Records 2 to 30 all repeat the RefNo of record 1, which gives 29 duplicates, more than the
    // screen holds at once.
    for (int32_t n = 2; n <= 30; ++n) {
      ClientRecord r = MakeClient("AGAIN " + std::to_string(n), 1);  // all RefNo 1
      WriteRecord(ClientData, n, &r);
    }
    RebuildIndexes();
    CloseDatabase();
  });
  const ScreenImage& more = log.Snap("more");
  EXPECT_EQ(more.RowText(25), "-- More -- Press any key to continue, ESC to exit...");
  // The x goes on with the list, so the last duplicate is reached.
  EXPECT_TRUE(log.Snap("end").Contains("AGAIN 30"));
  EXPECT_TRUE(log.Snap("end").Contains("The above records were not inserted"));
}

TEST_F(RebuildTest, EmptyDatabaseStillGetsItsIndexFiles) {
  PresentLog log;
  // No keys are queued: with an empty database no duplicates are listed, and the rebuild ends
  // without waiting for one.
  h_.Run([&] {
    OpenShop(0);
    RebuildIndexes();
    CloseDatabase();
  });
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Database is empty!"));
  EXPECT_TRUE(log.RowShowed(25, "Index files successfully created!"));
  // An index without keys is still a file with contents, not one of length 0.
  EXPECT_EQ(h_.FileBytes("SHOP.IXN").size(), 719u);
  EXPECT_TRUE(CheckDatabase("SHOP").findings.empty());
}

TEST_F(RebuildTest, DeletedRecordsGetNoKeys) {
  h_.Run([&] {
    OpenShop(5);
    // The deleted client stays in the data file as a freed record, so the rebuild has to pass over
    // it: 5 - 1 = 4 keys.
    EXPECT_EQ(DeleteClient(CurrentDatabaseFiles(), 2, nullptr), StoreOutcome::kDone);
    RebuildIndexes();
    CloseDatabase();
  });
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.index_keys[0], 4);
  EXPECT_EQ(check.freed, 1);
}

// A disk that fills while FOLIX rebuilds the indexes of its current
// database: the engine's error screen ends the program as before, and no
// temporary index file stays behind; the old indexes still hold.
TEST(RebuildFullDisk, EndsOnTheErrorScreenWithNothingLeftBehind) {
  Headless h;
  PresentLog log;
  MakeClientsDatabase("SHOP", {1, 2, 3}, {});
  const std::string ixr = h.FileBytes("SHOP.IXR");
  InjectedFileFaults.only_base = "SHOP.IXR";  // SHOP.IXR.tmp only
  InjectedFileFaults.disk_space_left = 0;
  log.AddKeys("55<snap box>x");
  h.RunMain(FolixMain, {"SHOP"});
  ResetFileFaults();
  EXPECT_TRUE(log.Snap("box").Contains("Index Engine Error"));
  for (const char* name : {"SHOP.IXR.tmp", "SHOP.IXD.tmp", "SHOP.IXN.tmp"}) {
    EXPECT_FALSE(h.HasFile(name)) << name;
  }
  EXPECT_EQ(h.FileBytes("SHOP.IXR"), ixr);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  EXPECT_EQ(check.clients, 3);
}

}  // namespace
}  // namespace folix
