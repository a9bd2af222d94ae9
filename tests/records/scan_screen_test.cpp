// The scan screen through the whole program: the order question, finding by
// name and by RefNo, browsing, modify, add from a copy and delete.
#include <gtest/gtest.h>

#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/screen_recorder.h"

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
std::vector<std::string> NamesAtSnaps(const Headless& h, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(NameShown(h.Snap("s" + std::to_string(i))));
  return names;
}

// The keys that page `steps` times with `key`, snapping after each page.
std::string PageAndSnap(const std::string& key, int first_label, int steps) {
  std::string keys;
  for (int i = 0; i < steps; ++i) keys += key + "<snap s" + std::to_string(first_label + i) + ">";
  return keys;
}

struct OrderCase {
  const char* answer;  // to "(N)ame, (R)efNo or (E)ntryDate: "
  const char* status;  // the status line's sort order
  std::vector<std::string> names;
};

class ScanOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ScanOrder, PagesThroughEveryClientInOrderAndStopsAtBothEnds) {
  const OrderCase& c = GetParam();
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  // Ctrl-Home in the find form takes the first record of the order's index.
  h.Keys(std::string("4") + c.answer + "<Ctrl-Home><snap s0>");
  h.Keys(PageAndSnap("<PgDn>", 1, 3));
  h.Keys("<PgDn><snap last>");  // past the end: the last record stays
  h.Keys(PageAndSnap("<PgUp>", 4, 3));
  h.Keys("<PgUp><snap first>");  // before the start: the first stays
  h.Keys("<End><snap end><Home><snap home><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  std::vector<std::string> forward = NamesAtSnaps(h, 4);
  EXPECT_EQ(forward, c.names);
  std::vector<std::string> back;
  for (int i = 6; i >= 4; --i) back.push_back(NameShown(h.Snap("s" + std::to_string(i))));
  EXPECT_EQ(back, std::vector<std::string>(c.names.begin(), c.names.end() - 1));
  EXPECT_EQ(NameShown(h.Snap("last")), c.names.back());
  EXPECT_EQ(NameShown(h.Snap("first")), c.names.front());
  EXPECT_EQ(NameShown(h.Snap("end")), c.names.back());
  EXPECT_EQ(NameShown(h.Snap("home")), c.names.front());
  EXPECT_TRUE(recorder.Saw("*** Error *** Last record in sort field!")) << recorder.Dump();
  EXPECT_TRUE(recorder.Saw("*** Error *** First record in sort field!")) << recorder.Dump();
  EXPECT_EQ(h.Snap("s0").RowText(2).rfind(c.status, 0), 0u) << h.Snap("s0").RowText(2);
  EXPECT_TRUE(h.Snap("s0").Contains("(A)dd, (M)odify, (D)elete, (N)ew, (P)rint, (L)ist, (U)til"));
  EXPECT_TRUE(h.Snap("s0").Contains("PGUP,PGDN,HOME,END,ESC?"));
}

INSTANTIATE_TEST_SUITE_P(
    EachOrder, ScanOrder,
    ::testing::Values(
        OrderCase{"N", "Sort=Name", {"Adams", "Smithson Ltd", "smithson bros", "Young"}},
        OrderCase{"r", "Sort=RefNo", {"Young", "smithson bros", "Smithson Ltd", "Adams"}},
        OrderCase{"E", "Sort=EntryDate", {"smithson bros", "Adams", "Young", "Smithson Ltd"}},
        OrderCase{"D", "Sort=EntryDate", {"smithson bros", "Adams", "Young", "Smithson Ltd"}}));

TEST(ScanScreen, EnterAtTheOrderQuestionTakesTheOrderShown) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  // The first time the order is the start-up one (name); R then makes RefNo
  // the default of the next scan.
  h.Keys("4<snap ask><Enter><Ctrl-Home><snap byname><Esc>");
  h.Keys("4R<Ctrl-Home><Esc>4<Enter><Ctrl-Home><snap byref><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(h.Snap("ask").Contains("(N)ame, (R)efNo or (E)ntryDate: N"));
  EXPECT_TRUE(h.Snap("ask").Contains("Set Scan Sort Field"));
  EXPECT_EQ(NameShown(h.Snap("byname")), "Adams");
  EXPECT_EQ(NameShown(h.Snap("byref")), "Young");
}

TEST(ScanScreen, DuplicateNameKeysStayInPlaceAfterAModify) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4Nsmithson<Enter><snap s0>");  // the first SMITHSON: record 1
  h.Keys("<PgDn><snap s1>");             // the second: record 2
  // Change its contact (the keys stay), then page back.
  h.Keys("M<Down><Down><Down><Down><Down><Down>Bob<F1><snap s2>");
  h.Keys("<PgUp><snap s3><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(NamesAtSnaps(h, 4),
            (std::vector<std::string>{"Smithson Ltd", "smithson bros", "smithson bros",
                                      "Smithson Ltd"}));
  EXPECT_TRUE(recorder.Saw("Record modified!")) << recorder.Dump();
  EXPECT_EQ(ExportedClients("CLIENTS")[1].at("Contact"), "Bob");
}

TEST(ScanScreen, FindsByANamePrefixAndReportsANameBeyondTheLast) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4N<snap find>smi<Enter><snap found>");
  h.Keys("Nzz<Enter><snap again><Esc><Esc>");  // nothing at or after ZZ
  h.Keys("4Nb<Enter><snap nearest><Esc>0");     // B: the nearest is SMITHSON
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(h.Snap("find").Contains("Also: CTRL-HOME = first, CTRL-END = last, ENTER to enter RefNo"));
  EXPECT_EQ(NameShown(h.Snap("found")), "Smithson Ltd");
  // "Record not found!" and the find form again, with no record current.
  EXPECT_TRUE(h.Snap("again").Contains("Customer name :"));
  EXPECT_FALSE(h.Snap("again").Contains("(A)dd, (M)odify"));
  EXPECT_EQ(recorder.CountSeen("*** Error *** Record not found!"), 2) << recorder.Dump();
  EXPECT_EQ(NameShown(h.Snap("nearest")), "Smithson Ltd");
  EXPECT_TRUE(h.Snap("nearest").Contains("(A)dd, (M)odify"));
}

TEST(ScanScreen, FindsByRefNoAndShowsTheNearestAfterRecordNotFound) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4R<snap find><Ctrl-U>10<Enter><snap exact>");
  h.Keys("N<Ctrl-U>6<Enter><snap nearest>");
  h.Keys("N<Ctrl-U>21<Enter><snap none><Ctrl-End><snap last><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(h.Snap("find").Contains(
      "Also: CTRL-HOME = first, CTRL-END = last, UPARROW to enter Customer name"));
  EXPECT_EQ(NameShown(h.Snap("exact")), "Smithson Ltd");
  EXPECT_EQ(NameShown(h.Snap("nearest")), "Smithson Ltd");  // 6 gives 10
  EXPECT_EQ(RefNoShown(h.Snap("nearest")), "   10");
  EXPECT_FALSE(h.Snap("none").Contains("(A)dd, (M)odify"));
  EXPECT_EQ(NameShown(h.Snap("last")), "Adams");  // Ctrl-End: highest RefNo
  EXPECT_EQ(recorder.CountSeen("*** Error *** Record not found!"), 2) << recorder.Dump();
}

TEST(ScanScreen, UpInTheRefNoFindGoesToTheName) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  h.Keys("4R<Up><snap name>you<Enter><snap found><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.Snap("name").CursorRow(), 4);
  EXPECT_EQ(NameShown(h.Snap("found")), "Young");
}

TEST(ScanScreen, ModifyingOnlyTheAddressLeavesTheIndexesUntouched) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  const std::string ixr = h.FileBytes("CLIENTS.IXR");
  const std::string ixd = h.FileBytes("CLIENTS.IXD");
  const std::string ixn = h.FileBytes("CLIENTS.IXN");
  ScreenRecorder recorder;
  h.Keys("4Nadams<Enter>M<Down><Down><Down><Ctrl-U>9 New Rd<F1><snap after><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(recorder.Saw("Record modified!")) << recorder.Dump();
  EXPECT_EQ(Address1Shown(h.Snap("after")), "9 New Rd");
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
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4Nadams<Enter>M<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(recorder.Saw("Record unchanged!")) << recorder.Dump();
  EXPECT_FALSE(recorder.Saw("Record modified!"));
  EXPECT_EQ(ExportedClients("CLIENTS", "record")[2].at("Address1"), "3 Mid St");
}

TEST(ScanScreen, ChangingTheRefNoMovesTheRefNoEntryAndADuplicateIsRefused) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  // Adams (RefNo 20) to RefNo 5, which smithson bros has: refused, the form
  // comes back at the RefNo field holding 20 again; then 7 is taken.
  h.Keys("4Nadams<Enter>M<Down><Ctrl-U>5<Enter><Down><Ctrl-U>9 New Rd<F1><snap dup>");
  h.Keys("<Ctrl-U>7<F1><snap done><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(recorder.Saw("*** Error *** Duplicate reference number!")) << recorder.Dump();
  EXPECT_EQ(RefNoShown(h.Snap("dup")), "   20");
  EXPECT_EQ(h.Snap("dup").CursorRow(), 6);
  EXPECT_EQ(RefNoShown(h.Snap("done")), "    7");
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("RefNo"), "7");
  // The address typed before the refusal is stored with the new RefNo.
  EXPECT_EQ(clients[2].at("Address1"), "9 New Rd");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, AChangeKeptFromARefusedModifyIsNotReportedUnchanged) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  // The address is changed together with a RefNo in use; after the refusal
  // F1 without touching anything must still store the new address.
  h.Keys("4Nadams<Enter>M<Down><Ctrl-U>5<Enter><Down><Ctrl-U>9 New Rd<F1>");
  h.Keys("<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(recorder.Saw("Record modified!")) << recorder.Dump();
  EXPECT_FALSE(recorder.Saw("Record unchanged!"));
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  EXPECT_EQ(clients[2].at("RefNo"), "20");
  EXPECT_EQ(clients[2].at("Address1"), "9 New Rd");
}

TEST(ScanScreen, AddFromACopyNeedsANewRefNo) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4Nadams<Enter>A<snap copy><F1><snap dup><Ctrl-U>30<F1><snap added><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_EQ(NameShown(h.Snap("copy")), "Adams");
  EXPECT_TRUE(h.Snap("copy").Contains("2024/01/15"));  // today's date
  EXPECT_TRUE(recorder.Saw("*** Error *** Duplicate reference number!")) << recorder.Dump();
  EXPECT_EQ(h.Snap("dup").CursorRow(), 6);
  EXPECT_TRUE(recorder.Saw("Record inserted!")) << recorder.Dump();
  EXPECT_EQ(RefNoShown(h.Snap("added")), "   30");  // the new record is on display
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 5u);
  EXPECT_EQ(clients[4].at("Name"), "Adams");
  EXPECT_EQ(clients[4].at("RefNo"), "30");
  EXPECT_EQ(clients[4].at("Address1"), "3 Mid St");
  EXPECT_EQ(clients[4].at("EntryDate"), "2024-01-15");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, DeleteAnsweredNoKeepsTheRecordAndYesShowsTheNext) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4Nadams<Enter>D<snap ask>N<snap kept>D<Enter>");  // Enter takes N
  h.Keys("Dy<snap next><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(h.Snap("ask").Contains("Confirm delete (Y/N)? N"));
  EXPECT_EQ(NameShown(h.Snap("kept")), "Adams");
  EXPECT_EQ(recorder.CountSeen("Record deleted!"), 1) << recorder.Dump();
  EXPECT_EQ(NameShown(h.Snap("next")), "Smithson Ltd");  // next in name order
  EXPECT_TRUE(h.Snap("next").Contains("Usd=    3 Tot=    4"));
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "name");
  EXPECT_EQ(Names(clients),
            (std::vector<std::string>{"Smithson Ltd", "smithson bros", "Young"}));
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, DeletingTheLastInOrderShowsTheFirst) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  h.Keys("4R<Ctrl-End><snap last>DY<snap after><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(NameShown(h.Snap("last")), "Adams");
  EXPECT_EQ(NameShown(h.Snap("after")), "Young");  // RefNo 1, the first
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, DeletingTheOnlyRecordEndsInTheMainMenu) {
  Headless h;
  ImportClients("CLIENTS", std::string(kCsvHeader) + "Solo,9,,,,,,,,2024-01-01,,,\n");
  ScreenRecorder recorder;
  h.Keys("4N<Ctrl-Home>DY<snap menu>4<snap refused>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_TRUE(recorder.Saw("*** Error *** Database is empty!")) << recorder.Dump();
  EXPECT_TRUE(h.Snap("menu").Contains("Main Menu for CLIENTS"));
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
  ImportClients("CLIENTS", kFourClients);
  ScreenRecorder recorder;
  h.Keys("4N<Ctrl-Home>DY<Esc>");  // deletes Adams, record 3
  h.Keys("1<snap form>Newcomer<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(RecordNumberShown(h.Snap("form")), "Record Number : 3");
  EXPECT_EQ(RefNoShown(h.Snap("form")), "   11");  // after the highest left, 10
  std::vector<ClientRow> clients = ExportedClients("CLIENTS", "record");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("Name"), "Newcomer");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(ScanScreen, EscInTheFindFormGoesBackToTheOrderQuestion) {
  Headless h;
  ImportClients("CLIENTS", kFourClients);
  h.Keys("4N<Esc><snap ask><Esc><snap menu>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(h.Snap("ask").Contains("(N)ame, (R)efNo or (E)ntryDate: "));
  EXPECT_TRUE(h.Snap("menu").Contains("Main Menu for CLIENTS"));
}

}  // namespace
}  // namespace folix
