// The current database's files: counting changes and the flush after every
// fifth, opening as a change, and the ways opening or creating can fail.
#include "shell/database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine_error.h"
#include "screen/boxes.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "support/headless.h"
#include "support/present_log.h"
#include "utility/utility_state.h"

namespace folix {
namespace {

// Each test starts from an empty SHOP on disk, opens it through the shell and compares the change
// count in memory with bytes read straight from the files, which tells a change still held in
// memory from one flushed. Inserts go through this helper, which stores a client and then notes
// one change, so the count rises by one per client until the fifth change flushes and sets it to
// 0.
void InsertAndNote(uint32_t ref_no) {
  ClientRecord r{};
  BlankRecord(&r);
  r.SetLink(0);
  SetFieldText(&r, ClientField::kName, "CLIENT " + std::to_string(ref_no));
  SetFieldText(&r, ClientField::kRefNo, RefNoText(ref_no));
  int32_t n = 0;
  // A failed assertion returns from this helper only: the change is then not noted, but the
  // calling test runs on.
  ASSERT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
  NoteChange();
}

class DatabaseTest : public ::testing::Test {
 protected:
  // The files are closed again so that each test does its own opening, which itself counts as a
  // change.
  void SetUp() override {
    h_.Run([] {
      CreateDatabaseFiles(CurrentDatabaseFiles(), "SHOP");
      CloseDatabaseFiles(CurrentDatabaseFiles());
    });
  }
  // The RefNo index as it stands on disk: its size and its root page.
  size_t IndexSize() const { return h_.FileBytes("SHOP.IXR").size(); }
  // Reads the four bytes at offset 8 in the machine's byte order, so the file must hold at least
  // 12 bytes. A root of 0 means no page has been written yet.
  int32_t IndexRoot() const {
    std::string b = h_.FileBytes("SHOP.IXR");
    int32_t root = 0;
    std::memcpy(&root, b.data() + 8, 4);
    return root;
  }

  Headless h_;
};

TEST_F(DatabaseTest, OpeningCountsAsAChangeAndTheFourthInsertAfterItFlushes) {
  h_.Run([&] {
    InitScreenKit();
    OpenDatabase("SHOP", false);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(ChangeCount, 1);
    for (uint32_t i = 1; i <= 3; ++i) InsertAndNote(i);
    EXPECT_EQ(ChangeCount, 4);
    EXPECT_EQ(IndexSize(), 593u);  // the new page is still only in memory
    EXPECT_EQ(IndexRoot(), 0);
    // The opening and three inserts made 4, so this is the fifth change. The index grows from its
    // header alone, 593 bytes, to header plus page 1, 1186 bytes.
    InsertAndNote(4);
    EXPECT_EQ(ChangeCount, 0);
    EXPECT_EQ(IndexSize(), 2 * 593u);
    EXPECT_EQ(IndexRoot(), 1);
    CloseDatabase();
  });
}

TEST_F(DatabaseTest, OpeningDoesNotResetTheCount) {
  h_.Run([&] {
    InitScreenKit();
    ChangeCount = 3;  // changes made to the database open before
    OpenDatabase("SHOP", false);
    EXPECT_EQ(ChangeCount, 4);
    // 3 earlier changes, the opening and this insert make 5, so a single insert flushes.
    InsertAndNote(1);
    EXPECT_EQ(ChangeCount, 0);
    EXPECT_EQ(IndexRoot(), 1);
    CloseDatabase();
  });
}

TEST_F(DatabaseTest, OpeningStartsTheSpecialSearchAgain) {
  h_.Run([&] {
    InitScreenKit();
    LastSearchPos = 17;
    OpenDatabase("SHOP", false);
    EXPECT_EQ(LastSearchPos, 0);
    EXPECT_EQ(DatabaseName, "SHOP");
    EXPECT_TRUE(DatabaseIsOpen());
    CloseDatabase();
    EXPECT_FALSE(DatabaseIsOpen());
    CloseDatabase();  // harmless when nothing is open
  });
}

TEST_F(DatabaseTest, AFailedOpenCountsNothingAndFlushesNothing) {
  PresentLog log;
  h_.Run([&] {
    InitScreenKit();
    // One short of the flush: if the failed opening were counted, the count would reach five and
    // not stay at 4.
    ChangeCount = 4;
    LastSearchPos = 9;
    OpenDatabase("NOSUCH", false);
    EXPECT_FALSE(EngineOk);
    EXPECT_FALSE(DatabaseIsOpen());
    EXPECT_EQ(ChangeCount, 4);
    EXPECT_EQ(LastSearchPos, 9);
  });
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Cannot open database file!"));
}

TEST_F(DatabaseTest, ADataFileThatCannotBeCreatedTouchesNothing) {
  PresentLog log;
  h_.Run([&] {
    InitScreenKit();
    OpenDatabase("nodir/SHOP", true);
    EXPECT_FALSE(EngineOk);
    EXPECT_FALSE(DatabaseIsOpen());
    EXPECT_FALSE(RefIndex.IsOpen);
  });
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Could not create database file!"));
}

TEST_F(DatabaseTest, CloseWritesEverythingBack) {
  h_.Run([&] {
    InitScreenKit();
    OpenDatabase("SHOP", false);
    // Opening and insert make only two changes, so no flush is due and the bytes checked below
    // must come from the closing.
    InsertAndNote(1);
    CloseDatabase();
  });
  EXPECT_EQ(IndexRoot(), 1);
  // One 529-byte header record plus one client record.
  EXPECT_EQ(h_.FileBytes("SHOP.DBC").size(), 2 * 529u);
}

}  // namespace
}  // namespace folix
