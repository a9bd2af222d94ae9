// Adding another database through its screen: all records, duplicates
// listed, one record by number, the picker's refusals, a damaged other
// database, Esc at the paging pause.
#include "utility/add_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "input/messages.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "screen/boxes.h"
#include "screen/picklist.h"
#include "shell/database.h"
#include "support/client_fixture.h"
#include "support/foreign_lock.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Each test builds small databases on disk, scripts the keys, runs the add screen once under the
// headless harness, and then checks two things: the screen images logged during the run and the
// database files it left. Nearly all of them go through RunScreen, which makes SHOP, runs the
// screen and copies the outcome into the fixture's members. Source databases and presets such as
// AddName must therefore be in place before that call. The key script has to match the prompts in
// order, and a snap must be named in it before a test can look that image up.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> refs;
  for (uint32_t i = first; i <= last; ++i) refs.push_back(i);
  return refs;
}

class AddDatabaseTest : public ::testing::Test {
 protected:
  // SHOP (with clients of `refs`) open as the current database; then the
  // screen once; SHOP closed again. `escaped` receives PickEscaped.
  void RunScreen(const std::vector<uint32_t>& refs, std::string_view keys) {
    // The keys are queued before Run because the screen reads them while it is running; nothing
    // can be typed afterwards.
    MakeClientsDatabase("SHOP", refs);
    log_.AddKeys(keys);
    h_.Run([&] {
      InitScreenKit();
      OpenDatabase("SHOP", false);
      // A failed ASSERT here returns from the lambda only. The three result members then keep
      // their false defaults and the test body goes on to its own checks.
      ASSERT_TRUE(EngineOk);
      // A marker record found in none of the databases: if adding left another client in
      // CurrentRecord or moved CurrentRecNo, kept_ turns false.
      CurrentRecord = MakeClient("ON DISPLAY", 777);
      CurrentRecNo = 1;
      AddDatabase();
      // The results are copied here, ahead of CloseDatabase, so that still_open_ tells what
      // AddDatabase left and not what the closing did.
      escaped_ = PickEscaped;
      still_open_ = DatabaseIsOpen();
      // Only the first 10 characters are compared, the length of "ON DISPLAY", so padding after
      // the name does not matter.
      kept_ = CurrentRecord.Name.Text().substr(0, 10) == "ON DISPLAY" && CurrentRecNo == 1;
      CloseDatabase();
    });
  }
  Headless h_;
  PresentLog log_;
  bool escaped_ = false;
  bool still_open_ = false;
  bool kept_ = false;
};

TEST_F(AddDatabaseTest, AllRecordsInUseAreInsertedIntoAnEmptyDatabase) {
  MakeClientsDatabase("OTHER", {1, 2, 3, 4}, {4});
  const std::string before = h_.FileBytes("OTHER.DBC");
  // The picker lists OTHER first; Enter takes it; Enter at the prompt: all.
  RunScreen({}, "<snap picker><Enter><snap prompt><Enter><snap end><Enter>");
  EXPECT_TRUE(log_.Snap("picker").Contains("Add a Database, current database: SHOP"));
  EXPECT_TRUE(log_.Snap("picker").Contains("OTHER        4"));
  EXPECT_TRUE(log_.Snap("prompt").Contains("Select one or all records to add from: OTHER"));
  EXPECT_TRUE(log_.Snap("prompt").Contains("Enter record number you wish to add:"));
  const ScreenImage& end = log_.Snap("end");
  // The count is written from the message row: it ends just above the help.
  EXPECT_EQ(end.RowText(24), "3 Record(s) have been successfully inserted into: SHOP");
  EXPECT_FALSE(end.Contains("duplicate RefNos"));
  EXPECT_EQ(end.RowText(25), "Press any key to continue...");
  EXPECT_FALSE(escaped_);
  EXPECT_TRUE(kept_);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 3);
  EXPECT_EQ(h_.FileBytes("OTHER.DBC"), before);
}

TEST_F(AddDatabaseTest, DuplicateRefNosAreListedAndLeftOut) {
  MakeClientsDatabase("OTHER", {1, 2, 3, 4});
  RunScreen({2, 3}, "<Enter><Enter><snap end><Enter>");
  const ScreenImage& end = log_.Snap("end");
  EXPECT_TRUE(end.Contains("OTHER 2")) << end.Text();
  EXPECT_TRUE(end.Contains("RefNo     2 Ent 01-15-24 RecNo     2"));
  EXPECT_TRUE(end.Contains("RefNo     3 Ent 01-15-24 RecNo     3"));
  EXPECT_FALSE(end.Contains("OTHER 1 "));
  // The summary at the bottom, the two listed lines still at the top.
  EXPECT_EQ(end.RowText(1).substr(0, 8), "OTHER 2 ");
  EXPECT_EQ(end.RowText(2).substr(0, 8), "OTHER 3 ");
  EXPECT_EQ(end.RowText(22), "");
  EXPECT_EQ(end.RowText(23), "The above records were not entered because of duplicate RefNos");
  EXPECT_EQ(end.RowText(24), "2 Record(s) have been successfully inserted into: SHOP");
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 4);
}

// Records of the other database that the check calls damaged are listed
// and left out, in the batch into an empty database and one by one into a
// database with clients: the current database passes the check afterwards.
TEST_F(AddDatabaseTest, DamagedRecordsAreListedAndNeverStored) {
  struct Damage {
    int32_t rec_no;
    size_t offset;     // of the byte that is spoilt, in the record
    char value;
    const char* line;  // what the list says
  };
  const Damage damages[] = {
      {2, ClientFieldOffset(ClientField::kEntryDate), static_cast<char>(255),
       "Record 2 is damaged (EntryDate has length 255, above its 8), not added"},
      {3, ClientFieldOffset(ClientField::kName), static_cast<char>(200),
       "Record 3 is damaged (Name has length 200, above its 56), not added"},
      {4, ClientFieldOffset(ClientField::kEntryDate) + 7, '3',  // 15 January becomes the 35th
       "Record 4 is damaged (EntryDate '20240135' is not a date that exists), not added"},
  };
  for (const std::vector<uint32_t>& shop : {std::vector<uint32_t>{}, std::vector<uint32_t>{90, 91}}) {
    SCOPED_TRACE(shop.size());
    Headless h;
    PresentLog log;
    MakeClientsDatabase("HOST", {1, 2, 3, 4, 5});
    std::string host = h.FileBytes("HOST.DBC");
    for (const Damage& d : damages) host[static_cast<size_t>(d.rec_no) * 529 + d.offset] = d.value;
    h.PutFile("HOST.DBC", host);
    MakeClientsDatabase("SHOP", shop);
    log.AddKeys("<Enter><Enter><snap end><Enter>");
    h.Run([&] {
      InitScreenKit();
      OpenDatabase("SHOP", false);
      ASSERT_TRUE(EngineOk);
      AddDatabase();
      CloseDatabase();
    });
    const ScreenImage& end = log.Snap("end");
    for (const Damage& d : damages) EXPECT_TRUE(end.Contains(d.line)) << d.line << "\n" << end.Text();
    EXPECT_TRUE(end.Contains("3 damaged record(s) were left out"));
    EXPECT_TRUE(end.Contains("2 Record(s) have been successfully inserted into: SHOP"));
    DatabaseCheck check = CheckDatabase("SHOP");
    EXPECT_TRUE(check.findings.empty()) << check.findings.front();
    EXPECT_EQ(check.clients, static_cast<int32_t>(shop.size()) + 2);
  }
}

// Adding many clients shows how far it has come, and Esc stops it between
// two clients: those added so far stay, the database passes the check.
TEST_F(AddDatabaseTest, LongAddingShowsProgressAndEscStopsIt) {
  MakeClientsDatabase("OTHER", Range(1, 2500));
  RunScreen({}, "<Enter><Enter><Esc><snap end><Enter>");
  EXPECT_TRUE(log_.RowShowed(25, "Adding record 1000 of 2500, press ESC to stop..."));
  EXPECT_TRUE(log_.Snap("end").Contains("999 Record(s) have been successfully inserted into: SHOP"));
  EXPECT_TRUE(log_.Snap("end").Contains("Adding stopped at record 1000 of 2500, the rest not added"));
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 999);
}

// A data file with a hole of 2 GiB (a sparse file) between its clients: the
// hole is passed over, not read record by record, and the clients after it
// are added too.
TEST_F(AddDatabaseTest, AHoleInASparseFileIsPassedOver) {
  MakeClientsDatabase("OTHER", {1, 2, 3});
  std::string data = h_.FileBytes("OTHER.DBC");
  const std::string last = data.substr(3 * 529, 529);  // the client of RefNo 3
  data.resize(3 * 529);
  h_.PutFile("OTHER.DBC", data);
  const off_t hole_end = (off_t{2} << 30) / 529 * 529;
  ASSERT_EQ(truncate("OTHER.DBC", hole_end), 0);
  FILE* f = fopen("OTHER.DBC", "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fseeko(f, hole_end, SEEK_SET), 0);
  ASSERT_EQ(fwrite(last.data(), 1, last.size(), f), last.size());
  fclose(f);
  // The key comes once the adding is done (keys typed during it are dropped).
  RunScreen({}, "<Enter><Enter><wait 60000><snap end><Enter>");
  EXPECT_TRUE(log_.Snap("end").Contains("3 Record(s) have been successfully inserted into: SHOP"));
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 3);
}

// The other database is read as a reader: while another program has it open
// for work it is refused ("in use"), and the current database goes on.
TEST_F(AddDatabaseTest, ADatabaseAWriterHoldsIsRefused) {
  MakeClientsDatabase("OTHER", {1, 2});
  {
    testing::ForeignLock writer("OTHER.DBC", LOCK_EX);
    RunScreen({5}, "<Enter><Esc>");
  }
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Database is in use by another program!"));
  EXPECT_TRUE(still_open_);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 1);
}

TEST_F(AddDatabaseTest, DamagedOtherDatabaseIsReportedAndTheCurrentOneGoesOn) {
  std::string header(529, '\0');
  // The size is stored low byte first: 273 is 0x0111, so byte 12 gets 0x11 and byte 13 gets 0x01.
  header[12] = static_cast<char>(273 & 0xFF);  // another record size
  header[13] = static_cast<char>(273 >> 8);
  h_.PutFile("BROKEN.DBC", header + std::string(529, 'x'));
  h_.PutFile("EMPTY.DBC", "");
  // BROKEN is first in the list, EMPTY second; Esc leaves the picker.
  RunScreen({1, 2}, "<Enter><snap broken><Down><Enter><Esc>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Cannot open database file!"));
  EXPECT_TRUE(log_.Snap("broken").Contains("DB Files"));  // the picker again
  EXPECT_TRUE(escaped_);
  EXPECT_TRUE(still_open_);
  // Back at zero, no saved screen is left over from the two failed attempts.
  EXPECT_EQ(SaveDepth, 0);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 2);
}

TEST_F(AddDatabaseTest, TheCurrentDatabaseCannotBeAddedToItselfUnderAnyName) {
  // SHOP is made here and not by RunScreen, because the hard link needs an existing file and must
  // be there before the screen opens. ALIAS.DBC is then the same file under a second name, which
  // comparing names would not reveal.
  MakeClientsDatabase("SHOP", {1});
  ASSERT_EQ(link("SHOP.DBC", "ALIAS.DBC"), 0);
  // ALIAS (a link of SHOP.DBC) first, SHOP second.
  log_.AddKeys("<Enter><Down><Enter><Esc>");
  h_.Run([&] {
    InitScreenKit();
    OpenDatabase("SHOP", false);
    AddDatabase();
    escaped_ = PickEscaped;
    CloseDatabase();
  });
  int cdb = 0;
  bool last_showed = false;
  // One message can stay up over several presented images, so only its appearances are counted:
  // off, on, on, off, on gives 2, one for ALIAS and one for SHOP.
  for (const ScreenImage& s : log_.Presented()) {
    const bool showing = s.RowText(25).find("Cannot add database to itself!") != std::string::npos;
    if (showing && !last_showed) ++cdb;
    last_showed = showing;
  }
  EXPECT_EQ(cdb, 2);
  EXPECT_TRUE(escaped_);
  EXPECT_EQ(CheckDatabase("SHOP").clients, 1);
}

TEST_F(AddDatabaseTest, DatabaseWithoutClientsInUseIsRefused) {
  // Both records exist in the file but are deleted, so a count of records alone would not show
  // that there is nothing to add.
  MakeClientsDatabase("ALLGONE", {1, 2}, {1, 2});
  RunScreen({}, "<Enter><Esc>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Add Database is empty!"));
  EXPECT_TRUE(escaped_);
}

TEST_F(AddDatabaseTest, OneRecordByNumberIsShownAndStoredWithF1) {
  // RefNos 11, 12 and 13 stand in records 1, 2 and 3. Typing 2 therefore brings up RefNo 12, which
  // shows that the prompt takes a record number and not a RefNo.
  MakeClientsDatabase("OTHER", {11, 12, 13}, {2});
  // Record 2 is deleted: its data still shows and can be stored.
  RunScreen({}, "<Enter>2<Enter><snap form><F1><snap again><Esc>");
  const ScreenImage& form = log_.Snap("form");
  EXPECT_TRUE(form.Contains("OTHER 12"));
  EXPECT_TRUE(form.Contains("Press F1 to insert record, ESC to exit"));
  EXPECT_TRUE(log_.RowShowed(25, "Record inserted!"));
  EXPECT_TRUE(log_.Snap("again").Contains("Enter record number you wish to add:"));
  EXPECT_FALSE(escaped_);  // the menu shows the picker again
  EXPECT_TRUE(kept_);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 1);
}

TEST_F(AddDatabaseTest, RecordNumbersOutsideTheFileAreRefused) {
  MakeClientsDatabase("OTHER", {1, 2, 3});
  // With three records, 0 and 4 lie just outside the range on either side and 3 is the last valid
  // number. The first Esc leaves the form of record 3, the second the prompt.
  RunScreen({}, "<Enter>0<Enter><snap zero>4<Enter>3<Enter><Esc><Esc>");
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Invalid record number entered!"));
  EXPECT_TRUE(log_.Snap("zero").Contains("Enter record number you wish to add:"));
  EXPECT_EQ(CheckDatabase("SHOP").clients, 0);  // record 3 shown, left with Esc
}

TEST_F(AddDatabaseTest, EscAtThePauseStopsTheAdding) {
  // 30 duplicates come first: the 24th line pauses; Esc there leaves
  // clients 31 to 40 out.
  MakeClientsDatabase("OTHER", Range(1, 40));
  RunScreen(Range(1, 30), "<Enter><Enter><snap pause><Esc><snap end><Enter>");
  EXPECT_EQ(log_.Snap("pause").RowText(25), "-- More -- Press any key to continue, ESC to exit...");
  // Esc ends the adding but not the report: the closing text still appears, with a count of 0.
  EXPECT_TRUE(log_.Snap("end").Contains("0 Record(s) have been successfully inserted into: SHOP"));
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 30);
}

TEST_F(AddDatabaseTest, AKeyAtThePauseGoesOn) {
  MakeClientsDatabase("OTHER", Range(1, 40));
  RunScreen(Range(1, 30), "<Enter><Enter><Space><snap end><Enter>");
  // The 30 duplicates are left out and clients 31 to 40 follow after the pause, so SHOP grows from
  // 30 to 40.
  EXPECT_TRUE(log_.Snap("end").Contains("10 Record(s) have been successfully inserted into: SHOP"));
  EXPECT_EQ(CheckDatabase("SHOP").clients, 40);
}

TEST_F(AddDatabaseTest, NoListedClientScrollsAwayUnseen) {
  // 22 duplicates and the blank line fill the page: the closing text pauses
  // first, with the first duplicate still on the top row.
  MakeClientsDatabase("OTHER", Range(1, 22));
  // The 22 duplicates and the blank line take 23 lines, so the closing text would be the 24th, the
  // line at which the listing pauses.
  RunScreen(Range(1, 22), "<Enter><Enter><snap pause><Space><snap end><Enter>");
  const ScreenImage& pause = log_.Snap("pause");
  EXPECT_EQ(pause.RowText(25), "-- More -- Press any key to continue, ESC to exit...");
  // The trailing space tells client 1 from clients 10 to 19, whose names begin with the same
  // characters.
  EXPECT_EQ(pause.RowText(1).substr(0, 8), "OTHER 1 ");
  EXPECT_TRUE(log_.Snap("end").Contains("0 Record(s) have been successfully inserted into: SHOP"));
}

TEST_F(AddDatabaseTest, ThePickerPreselectsTheDatabaseAddedLast) {
  MakeClientsDatabase("AAA", {1});
  MakeClientsDatabase("OTHER", {2});
  // Set before the screen opens, so the first Enter takes OTHER although AAA is also listed. Both
  // hold one client, so SHOP's count alone would not tell which was added; the check of AddName
  // does.
  AddName = "OTHER";
  RunScreen({}, "<Enter><Enter><Enter>");
  EXPECT_EQ(AddName, "OTHER");
  EXPECT_EQ(CheckDatabase("SHOP").clients, 1);
  EXPECT_EQ(CheckDatabase("AAA").clients, 1);
}

}  // namespace
}  // namespace folix
