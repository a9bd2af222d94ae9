// The scan screen through the whole program: the order question, finding by
// name and by RefNo, browsing, modify, add from a copy and delete.
#include <gtest/gtest.h>

#include <ostream>

#include "input/field_editor.h"
#include "lists/list_settings.h"
#include "records/forms_test_util.h"
#include "records/scan_screen.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "shell/folix_main.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Four clients; two share the name key SMITHSON, two the date 2024-01-02.
// Record numbers follow the rows: 1 Smithson Ltd, 2 smithson bros, 3 Adams,
// 4 Young.
const std::string kFourClients = std::string(kCsvHeader) +
                                 "Smithson Ltd,10,,,,1 High St,,,,2024-01-03,,,\n"
                                 "smithson bros,5,,,,2 Low St,,,,2024-01-01,,,\n"
                                 "Adams,20,,,,3 Mid St,,,,2024-01-02,,,\n"
                                 "Young,1,,,,4 End St,,,,2024-01-02,,,\n";

// The names a browse shows at each snapshot labelled s0, s1, ...
std::vector<std::string> NamesAtSnaps(const PresentLog& log, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(NameShown(log.Snap("s" + std::to_string(i))));
  return names;
}

// The keys that page `steps` times with `key`, snapping after each page.
std::string PageAndSnap(const std::string& key, int first_label, int steps) {
  std::string keys;
  for (int i = 0; i < steps; ++i) keys += key + "<snap s" + std::to_string(first_label + i) + ">";
  return keys;
}

struct OrderCase {
  const char* label;
  const char* answer;  // to "(N)ame, (R)efNo or (E)ntryDate: "
  const char* status;  // the status line's sort order
  std::vector<std::string> names;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.label; }

class ScanOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ScanOrder, PagesThroughEveryClientInOrderAndStopsAtBothEnds) {
  const OrderCase& c = GetParam();
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  // Ctrl-Home in the find form's name field takes the first name; Home then
  // the first record in the order chosen.
  log.AddKeys(std::string("4") + c.answer + "<Ctrl-Home><Home><snap s0>");
  log.AddKeys(PageAndSnap("<PgDn>", 1, 3));
  log.AddKeys("<PgDn><snap last>");  // past the end: the last record stays
  log.AddKeys(PageAndSnap("<PgUp>", 4, 3));
  log.AddKeys("<PgUp><snap first>");  // before the start: the first stays
  log.AddKeys("<End><snap end><Home><snap home>");
  log.AddKeys("<Ctrl-End><snap ctrl-end><Ctrl-Home><snap ctrl-home><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  std::vector<std::string> forward = NamesAtSnaps(log, 4);
  EXPECT_EQ(forward, c.names);
  std::vector<std::string> back;
  for (int i = 6; i >= 4; --i) back.push_back(NameShown(log.Snap("s" + std::to_string(i))));
  EXPECT_EQ(back, std::vector<std::string>(c.names.begin(), c.names.end() - 1));
  EXPECT_EQ(NameShown(log.Snap("last")), c.names.back());
  EXPECT_EQ(NameShown(log.Snap("first")), c.names.front());
  EXPECT_EQ(NameShown(log.Snap("end")), c.names.back());
  EXPECT_EQ(NameShown(log.Snap("home")), c.names.front());
  EXPECT_EQ(NameShown(log.Snap("ctrl-end")), c.names.back());
  EXPECT_EQ(NameShown(log.Snap("ctrl-home")), c.names.front());
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Last record in sort field!"));
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** First record in sort field!"));
  EXPECT_EQ(log.Snap("s0").RowText(2).rfind(c.status, 0), 0u) << log.Snap("s0").RowText(2);
  EXPECT_TRUE(log.Snap("s0").Contains("(A)dd, (M)odify, (D)elete, (N)ew, (P)rint, (L)ist, (U)til"));
  EXPECT_TRUE(log.Snap("s0").Contains("PGUP,PGDN,HOME,END,ESC?"));
}

INSTANTIATE_TEST_SUITE_P(
    EachOrder, ScanOrder,
    ::testing::Values(
        OrderCase{"ByName", "N", "Sort=Name", {"Adams", "Smithson Ltd", "smithson bros", "Young"}},
        OrderCase{"ByRefNoInLowerCase", "r", "Sort=RefNo", {"Young", "smithson bros", "Smithson Ltd", "Adams"}},
        OrderCase{"ByEntryDate", "E", "Sort=EntryDate", {"smithson bros", "Adams", "Young", "Smithson Ltd"}},
        OrderCase{"ByDateAnsweredD", "D", "Sort=EntryDate", {"smithson bros", "Adams", "Young", "Smithson Ltd"}}),
    [](const ::testing::TestParamInfo<OrderCase>& param_info) { return std::string(param_info.param.label); });

TEST(ScanScreen, EnterAtTheOrderQuestionTakesTheOrderShown) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  // The first time the order is the start-up one (name); R then makes RefNo
  // the default of the next scan.
  log.AddKeys("4<snap ask><Enter><Ctrl-Home><snap byname><Esc>");
  log.AddKeys("4R<Ctrl-Home><Esc>4<Enter><Ctrl-Home><snap byref><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.Snap("ask").Contains("(N)ame, (R)efNo or (E)ntryDate: N"));
  EXPECT_TRUE(log.Snap("ask").Contains("Set Scan Sort Field"));
  EXPECT_EQ(NameShown(log.Snap("byname")), "Adams");
  EXPECT_EQ(NameShown(log.Snap("byref")), "Young");
}

TEST(ScanScreen, DuplicateNameKeysStayInPlaceAfterAModify) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4Nsmithson<Enter><snap s0>");  // the first SMITHSON: record 1
  log.AddKeys("<PgDn><snap s1>");             // the second: record 2
  // Change its contact (the keys stay), then page back.
  log.AddKeys("M<Down><Down><Down><Down><Down><Down>Bob<F1><snap s2>");
  log.AddKeys("<PgUp><snap s3><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(NamesAtSnaps(log, 4),
            (std::vector<std::string>{"Smithson Ltd", "smithson bros", "smithson bros",
                                      "Smithson Ltd"}));
  EXPECT_TRUE(log.RowShowed(25, "Record modified!"));
  EXPECT_EQ(ExportedClients("CLIENTS")[1].at("Contact"), "Bob");
}

TEST(ScanScreen, FindsByANamePrefixAndReportsANameBeyondTheLast) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4N<snap find>smi<Enter><snap found>");
  log.AddKeys("Nzz<Enter><snap again><Esc><Esc>");  // nothing at or after ZZ
  log.AddKeys("4Nb<Enter><snap nearest><Esc>0");     // B: the nearest is SMITHSON
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(log.Snap("find").Contains("Also: CTRL-HOME = first, CTRL-END = last, ENTER to enter RefNo"));
  EXPECT_EQ(NameShown(log.Snap("found")), "Smithson Ltd");
  // "Record not found!" and the find form again, with no record current.
  EXPECT_TRUE(log.Snap("again").Contains("Customer name :"));
  EXPECT_FALSE(log.Snap("again").Contains("(A)dd, (M)odify"));
  EXPECT_EQ(TimesShown(log, "*** Error *** Record not found!"), 2);
  EXPECT_EQ(NameShown(log.Snap("nearest")), "Smithson Ltd");
  EXPECT_TRUE(log.Snap("nearest").Contains("(A)dd, (M)odify"));
}

// A name longer than its 8-character key lands on the client of that key
// whose whole name is the first not below it, whichever record it is in;
// past them all, on the next client, with "Record not found!".
TEST(ScanScreen, FindsByANameLongerThanItsKey) {
  struct Case {
    const char* typed;
    const char* shown;
    int not_found;  // times "Record not found!" came up
  };
  const Case cases[] = {
      {"smithson bros", "smithson bros", 0},  // record 2, behind Smithson Ltd
      {"SMITHSON L", "Smithson Ltd", 0},
      {"Smithson Ltd", "Smithson Ltd", 0},
      {"Smithson C", "Smithson Ltd", 1},  // between the two: the next name
      {"Smithson Q", "Young", 1},         // beyond both: the next key's client
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Headless h;
    PresentLog log;
    ImportClients("CLIENTS", kFourClients);
    log.AddKeys(std::string("4N") + c.typed + "<Enter><snap found><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    EXPECT_EQ(NameShown(log.Snap("found")), c.shown);
    EXPECT_TRUE(log.Snap("found").Contains("(A)dd, (M)odify"));
    EXPECT_EQ(TimesShown(log, "*** Error *** Record not found!"), c.not_found);
  }
}

// In the find form Ctrl-Home and Ctrl-End go by the field they are pressed
// in (the name field by name, the RefNo field by RefNo), also in entry-date
// order; Home and End of the browse then follow the order chosen.
TEST(ScanScreen, FindFormFirstAndLastGoByTheFieldAndBrowseByTheOrder) {
  struct Case {
    const char* keys;  // from the main menu, ending on the browse
    const char* name;
  };
  const Case cases[] = {
      {"4E<Ctrl-Home>", "Adams"},             // first by name
      {"4E<Ctrl-End>", "Young"},              // last by name
      {"4E<Enter><Ctrl-Home>", "Young"},      // RefNo field: RefNo 1
      {"4E<Enter><Ctrl-End>", "Adams"},       // RefNo 20
      {"4E<Ctrl-Home><Home>", "smithson bros"},  // the earliest date
      {"4E<Ctrl-Home><End>", "Smithson Ltd"},    // the latest date
  };
  for (const Case& c : cases) {
    Headless h;
    PresentLog log;
    ImportClients("CLIENTS", kFourClients);
    log.AddKeys(std::string(c.keys) + "<snap shown><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0) << c.keys;
    EXPECT_EQ(NameShown(log.Snap("shown")), c.name) << c.keys;
    EXPECT_TRUE(log.Snap("shown").Contains("Sort=EntryDate")) << c.keys;
  }
}

TEST(ScanScreen, KeysTypedOnBehindAFailedSearchAreDroppedAndChangeNothing) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  const std::string data = h.FileBytes("CLIENTS.DBC");
  // "b" is not found (the nearest, Smithson Ltd, comes on display); the
  // keys typed on meanwhile would modify it and store it. They are gone
  // when the message ends: the next key is a browse command again.
  log.AddKeys("4N<ahead>b<Enter>MXyz<F1></ahead><snap after><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "*** Error *** Record not found!"), 1);
  EXPECT_EQ(NameShown(log.Snap("after")), "Smithson Ltd");
  EXPECT_TRUE(log.Snap("after").Contains("(A)dd, (M)odify"));
  EXPECT_FALSE(log.RowShowed(25, "Record modified!"));
  EXPECT_EQ(h.FileBytes("CLIENTS.DBC"), data);
}

TEST(ScanScreen, FindsByRefNoAndShowsTheNearestAfterRecordNotFound) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4R<snap find><Ctrl-U>10<Enter><snap exact>");
  log.AddKeys("N<Ctrl-U>6<Enter><snap nearest>");
  log.AddKeys("N<Ctrl-U>21<Enter><snap none><Ctrl-End><snap last><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(log.Snap("find").Contains(
      "Also: CTRL-HOME = first, CTRL-END = last, UPARROW to enter Customer name"));
  EXPECT_EQ(NameShown(log.Snap("exact")), "Smithson Ltd");
  EXPECT_EQ(NameShown(log.Snap("nearest")), "Smithson Ltd");  // 6 gives 10
  EXPECT_EQ(RefNoShown(log.Snap("nearest")), "   10");
  EXPECT_FALSE(log.Snap("none").Contains("(A)dd, (M)odify"));
  EXPECT_EQ(NameShown(log.Snap("last")), "Adams");  // Ctrl-End: highest RefNo
  EXPECT_EQ(TimesShown(log, "*** Error *** Record not found!"), 2);
}

TEST(ScanScreen, UpInTheRefNoFindGoesToTheName) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4R<Up><snap name>you<Enter><snap found><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(log.Snap("name").CursorRow(), 4);
  EXPECT_EQ(NameShown(log.Snap("found")), "Young");
}

TEST(ScanScreen, ModifyingOnlyTheAddressLeavesTheIndexesUntouched) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  const std::string ixr = h.FileBytes("CLIENTS.IXR");
  const std::string ixd = h.FileBytes("CLIENTS.IXD");
  const std::string ixn = h.FileBytes("CLIENTS.IXN");
  log.AddKeys("4Nadams<Enter>M<Down><Down><Down><Ctrl-U>9 New Rd<F1><snap after><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(log.RowShowed(25, "Record modified!"));
  EXPECT_EQ(Address1Shown(log.Snap("after")), "9 New Rd");
  EXPECT_EQ(h.FileBytes("CLIENTS.IXR"), ixr);
  EXPECT_EQ(h.FileBytes("CLIENTS.IXD"), ixd);
  EXPECT_EQ(h.FileBytes("CLIENTS.IXN"), ixn);
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("Address1"), "9 New Rd");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, ModifyingNothingSaysRecordUnchanged) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4Nadams<Enter>M<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.RowShowed(25, "Record unchanged!"));
  EXPECT_FALSE(log.RowShowed(25, "Record modified!"));
  EXPECT_EQ(ExportedClients("CLIENTS", "record")[2].at("Address1"), "3 Mid St");
}

TEST(ScanScreen, ChangingTheRefNoMovesTheRefNoEntryAndADuplicateIsRefused) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  // Adams (RefNo 20) to RefNo 5, which smithson bros has: refused, the form
  // comes back at the RefNo field holding 20 again; then 7 is taken.
  log.AddKeys("4Nadams<Enter>M<Down><Ctrl-U>5<Enter><Down><Ctrl-U>9 New Rd<F1><snap dup>");
  log.AddKeys("<Ctrl-U>7<F1><snap done><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Duplicate reference number!"));
  EXPECT_EQ(RefNoShown(log.Snap("dup")), "   20");
  EXPECT_EQ(log.Snap("dup").CursorRow(), 6);
  EXPECT_EQ(RefNoShown(log.Snap("done")), "    7");
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("RefNo"), "7");
  // The address typed before the refusal is stored with the new RefNo.
  EXPECT_EQ(clients[2].at("Address1"), "9 New Rd");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, AChangeKeptFromARefusedModifyIsNotReportedUnchanged) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  // The address is changed together with a RefNo in use; after the refusal
  // F1 without touching anything must still store the new address.
  log.AddKeys("4Nadams<Enter>M<Down><Ctrl-U>5<Enter><Down><Ctrl-U>9 New Rd<F1>");
  log.AddKeys("<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.RowShowed(25, "Record modified!"));
  EXPECT_FALSE(log.RowShowed(25, "Record unchanged!"));
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  EXPECT_EQ(clients[2].at("RefNo"), "20");
  EXPECT_EQ(clients[2].at("Address1"), "9 New Rd");
}

TEST(ScanScreen, AddFromACopyNeedsANewRefNo) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4Nadams<Enter>A<snap copy><F1><snap dup><Ctrl-U>30<F1><snap added><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_EQ(NameShown(log.Snap("copy")), "Adams");
  EXPECT_TRUE(log.Snap("copy").Contains("2024/01/15"));  // today's date
  // The record the copy will take, not Adams's record 3.
  EXPECT_EQ(RecordNumberShown(log.Snap("copy")), "Record Number : 5");
  EXPECT_EQ(RecordNumberShown(log.Snap("dup")), "Record Number : 5");
  EXPECT_EQ(RecordNumberShown(log.Snap("added")), "Record Number : 5");
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Duplicate reference number!"));
  EXPECT_EQ(log.Snap("dup").CursorRow(), 6);
  EXPECT_TRUE(log.RowShowed(25, "Record inserted!"));
  EXPECT_EQ(RefNoShown(log.Snap("added")), "   30");  // the new record is on display
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 5u);
  EXPECT_EQ(clients[4].at("Name"), "Adams");
  EXPECT_EQ(clients[4].at("RefNo"), "30");
  EXPECT_EQ(clients[4].at("Address1"), "3 Mid St");
  EXPECT_EQ(clients[4].at("EntryDate"), "20240115");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, TheCopyFormShowsTheDeletedRecordItWillTake) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  // Young (record 4) deleted, then a copy of Adams (record 3) begun and left.
  log.AddKeys("4Nyoung<Enter>DYNadams<Enter>A<snap copy><Esc><snap back>");
  log.AddKeys("A<Down><Ctrl-U>40<F1><snap added><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_EQ(RecordNumberShown(log.Snap("copy")), "Record Number : 4");
  EXPECT_EQ(NameShown(log.Snap("back")), "Adams");
  EXPECT_EQ(RecordNumberShown(log.Snap("back")), "Record Number : 3");
  EXPECT_EQ(RecordNumberShown(log.Snap("added")), "Record Number : 4");
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[3].at("Name"), "Adams");
  EXPECT_EQ(clients[3].at("RefNo"), "40");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, EscInModifyOrAddPutsTheRecordOnDisplayBack) {
  struct Case {
    const char* what;
    const char* keys;  // changes the first address line, then Esc in the next
  };
  const Case cases[] = {
      {"modify", "M<Down><Down><Down><Ctrl-U>Changed St<Enter><Esc>"},
      {"add from a copy", "A<Down><Down><Down><Ctrl-U>Changed St<Enter><Esc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    PresentLog log;
    ImportClients("CLIENTS", kFourClients);
    log.AddKeys(std::string("4Nadams<Enter>") + c.keys + "<snap back><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    const ScreenImage& back = log.Snap("back");
    EXPECT_EQ(NameShown(back), "Adams");
    EXPECT_EQ(Address1Shown(back), "3 Mid St");
    EXPECT_TRUE(back.Contains("2024/01/02"));  // not today's date
    EXPECT_TRUE(back.Contains("(A)dd, (M)odify"));
    EXPECT_FALSE(log.RowShowed(25, "Record modified!"));
    EXPECT_FALSE(log.RowShowed(25, "Record inserted!"));
    std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
    ASSERT_EQ(clients.size(), 4u);
    EXPECT_EQ(clients[2].at("Address1"), "3 Mid St");
  }
}

TEST(ScanScreen, FieldsShorterThanTheirMaskKeepTheirKeysRight) {
  Headless h;
  PresentLog log;
  // A database from elsewhere may hold texts shorter than their masks.
  h.Run([] {
    CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    for (uint32_t i = 1; i <= 3; ++i) {
      ClientRecord r{};
      BlankRecord(&r);
      r.SetLink(0);
      SetFieldText(&r, ClientField::kName, "Short " + std::to_string(i));
      SetFieldText(&r, ClientField::kRefNo, RefNoText(i));
      SetFieldText(&r, ClientField::kEntryDate, "2024010" + std::to_string(i));
      int32_t n = 0;
      EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
    }
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
  log.AddKeys("4Nshort 2<Enter>M<Ctrl-U>Renamed<F1><snap after>");
  log.AddKeys("DY<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(NameShown(log.Snap("after")), "Renamed");
  EXPECT_TRUE(log.RowShowed(25, "Record modified!"));
  EXPECT_TRUE(log.RowShowed(25, "Record deleted!"));
  EXPECT_TRUE(CheckPasses("CLIENTS"));
  EXPECT_EQ(Names(ExportedClients("CLIENTS", "name")),
            (std::vector<std::string>{"Short 1", "Short 3"}));
}

TEST(ScanScreen, DeleteAnsweredNoKeepsTheRecordAndYesShowsTheNext) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4Nadams<Enter>D<snap ask>N<snap kept>D<Enter>");  // Enter takes N
  log.AddKeys("Dy<snap next><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(log.Snap("ask").Contains("Confirm delete (Y/N)? N"));
  EXPECT_EQ(NameShown(log.Snap("kept")), "Adams");
  EXPECT_EQ(TimesShown(log, "Record deleted!"), 1);
  EXPECT_EQ(NameShown(log.Snap("next")), "Smithson Ltd");  // next in name order
  EXPECT_TRUE(log.Snap("next").Contains("Usd=    3 Tot=    4"));
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "name");
  EXPECT_EQ(Names(clients),
            (std::vector<std::string>{"Smithson Ltd", "smithson bros", "Young"}));
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, DeletingTheLastInOrderShowsTheFirst) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4R<Ctrl-End><snap last>DY<snap after><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(NameShown(log.Snap("last")), "Adams");
  EXPECT_EQ(NameShown(log.Snap("after")), "Young");  // RefNo 1, the first
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

// Deleting one of several clients with the same name key or date shows the
// one that followed it among them, not the first of them.
TEST(ScanScreen, DeletingAmongEqualKeysShowsTheOneThatFollowed) {
  const std::string clients = std::string(kCsvHeader) +
                              "Smithson A,1,,,,,,,,2024-05-05,,,\n"
                              "Smithson B,2,,,,,,,,2024-05-05,,,\n"
                              "Smithson C,3,,,,,,,,2024-05-05,,,\n"
                              "Smithson D,4,,,,,,,,2024-05-05,,,\n"
                              "Zorro,5,,,,,,,,2024-06-06,,,\n";
  struct Case {
    const char* order;  // answer to the order question
    const char* pages;  // from the first client to the one deleted
    const char* next;   // shown after the delete
  };
  for (const Case& c : {Case{"N", "<PgDn>", "Smithson C"}, Case{"E", "<PgDn><PgDn>", "Smithson D"},
                        Case{"N", "<PgDn><PgDn><PgDn>", "Zorro"}}) {
    SCOPED_TRACE(std::string(c.order) + c.pages);
    Headless h;
    PresentLog log;
    ImportClients("CLIENTS", clients);
    log.AddKeys(std::string("4") + c.order + "<Ctrl-Home>" + c.pages + "DY<snap after>");
    log.AddKeys("<Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    EXPECT_EQ(NameShown(log.Snap("after")), c.next);
    EXPECT_TRUE(CheckPasses("CLIENTS"));
  }
}

TEST(ScanScreen, DeletingTheOnlyRecordEndsInTheMainMenu) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", std::string(kCsvHeader) + "Solo,9,,,,,,,,2024-01-01,,,\n");
  log.AddKeys("4N<Ctrl-Home>DY<snap menu>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Database is empty!"));
  EXPECT_TRUE(log.Snap("menu").Contains("Main Menu for CLIENTS"));
  EXPECT_TRUE(ExportedClients("CLIENTS").empty());
  EXPECT_TRUE(CheckPasses("CLIENTS"));
  // The deleted record keeps its client data next to its chain link.
  std::string dbc = h.FileBytes("CLIENTS.DBC");
  ASSERT_EQ(dbc.size(), 2u * 529u);
  EXPECT_EQ(dbc.substr(529, 4), std::string("\xff\xff\xff\xff", 4));  // end of the chain
  EXPECT_EQ(dbc.substr(529 + 5, 4), "Solo");
}

TEST(ScanScreen, AFreedRecordIsReusedAndTheFormShowsItsNumber) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4N<Ctrl-Home>DY<Esc>");  // deletes Adams, record 3
  log.AddKeys("1<snap form>Newcomer<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(RecordNumberShown(log.Snap("form")), "Record Number : 3");
  EXPECT_EQ(RefNoShown(log.Snap("form")), "   11");  // after the highest left, 10
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("Name"), "Newcomer");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, EscInTheFindFormGoesBackToTheOrderQuestion) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  log.AddKeys("4N<Esc><snap ask><Esc><snap menu>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.Snap("ask").Contains("(N)ame, (R)efNo or (E)ntryDate: "));
  EXPECT_TRUE(log.Snap("menu").Contains("Main Menu for CLIENTS"));
}

TEST(ScanScreen, EscInTheFindFormOfNewKeepsTheRecordOnDisplay) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", kFourClients);
  // N, a name beyond the last ("Record not found!", the form again), Esc:
  // Adams is back on display, not the typed name, and paging goes on from
  // it.
  log.AddKeys("4Nadams<Enter>Nzz<Enter><snap again><Esc><snap back><PgDn><snap next><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_FALSE(log.Snap("again").Contains("(A)dd, (M)odify"));
  EXPECT_EQ(NameShown(log.Snap("back")), "Adams");
  EXPECT_EQ(RefNoShown(log.Snap("back")), "   20");
  EXPECT_TRUE(log.Snap("back").Contains("(A)dd, (M)odify"));
  EXPECT_EQ(NameShown(log.Snap("next")), "Smithson Ltd");
}

TEST(ScanScreen, AfterTheDeletedOrderTheOrderQuestionKeepsTheLetterOfTheTimeBefore) {
  Headless h;
  // SortField 3 (deleted records, set by the list screen) has no letter of
  // its own: before the first scan there is no default and Enter answers
  // nothing; later the letter of the time before stays.
  h.Keys("<snap none><Enter>E<Enter><snap kept><Enter>");
  h.Run([] {
    InitScreenKit();
    TopLineOn();  // the question's row counts from screen row 2
    SortField = 3;
    ChooseScanOrder();
    EXPECT_EQ(SortField, 2);
    ChooseScanOrder();  // E is the default now
    EXPECT_EQ(SortField, 2);
    SortField = 3;
    ChooseScanOrder();
    EXPECT_FALSE(EscPressed);
    EXPECT_EQ(SortField, 2);
  });
  EXPECT_TRUE(h.Snap("none").Contains("(N)ame, (R)efNo or (E)ntryDate:   "));
  EXPECT_TRUE(h.Snap("kept").Contains("(N)ame, (R)efNo or (E)ntryDate: E"));
  EXPECT_EQ(h.Snap("kept").RowText(25), "Press ENTER to use default, ESC to return to Main Menu");
}

}  // namespace
}  // namespace folix
