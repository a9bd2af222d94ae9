// Adding clients through the whole program: main menu entry 1, the entry
// form in insert mode and the RefNo proposals.
#include <gtest/gtest.h>

#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Plays whole sessions: a script of keys goes into a PresentLog, FolixMain runs until the script
// leaves the main menu with 0, and only then are the results examined. Named snapshots show what
// the form looked like at a given key, and the exported rows show what was really stored. The
// snapshots have to be placed in the script beforehand, since nothing can be looked at while the
// program runs.
TEST(AddRecords, ProposesOneTwoThreeAndStoresWhatTheFormShows) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // The snapshot is taken when the form next waits for a key, so it shows the fresh form before
  // anything is typed.
  log.AddKeys("1<snap first>");
  log.AddKeys("Smith & Sons<F1><snap second>");  // F1 in the name field saves
  log.AddKeys("Jones<Enter><F1><snap third>");   // and F1 in the RefNo field
  // The third client goes through the form field by field, and the Enter keys with no text before
  // them leave those fields as they are.
  log.AddKeys("Brown<Enter><Enter>4165551234<Enter><Enter><Enter>"
         "1 Main St<Enter><Enter><Enter>Ann<Enter>call first<Enter><Enter><Enter>"
         "<Enter><snap fourth>");  // accepting the last field saves too
  // Esc leaves the blank fourth form without storing it, and 0 ends the program from the main
  // menu.
  log.AddKeys("<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  EXPECT_EQ(RefNoShown(log.Snap("first")), "    1");
  EXPECT_EQ(RecordNumberShown(log.Snap("first")), "Record Number : 1");
  EXPECT_EQ(NameShown(log.Snap("first")), "");
  EXPECT_TRUE(log.Snap("first").Contains("Press F1 to insert record, ESC to exit"));
  // The proposal is one more than the RefNo just stored, and the record number is the count of
  // clients plus one.
  EXPECT_EQ(RefNoShown(log.Snap("second")), "    2");
  EXPECT_EQ(RecordNumberShown(log.Snap("second")), "Record Number : 2");
  EXPECT_EQ(NameShown(log.Snap("second")), "");  // a blank form for the next
  EXPECT_EQ(RefNoShown(log.Snap("third")), "    3");
  EXPECT_EQ(RefNoShown(log.Snap("fourth")), "    4");
  // Three messages for three saves; the fourth form was only shown.
  EXPECT_EQ(TimesShown(log, "Record inserted!"), 3);

  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 3u);
  EXPECT_EQ(clients[0].at("Name"), "Smith & Sons");
  EXPECT_EQ(clients[0].at("RefNo"), "1");
  EXPECT_EQ(clients[0].at("EntryDate"), "20240115");  // the harness's today
  EXPECT_EQ(clients[1].at("Name"), "Jones");
  EXPECT_EQ(clients[1].at("RefNo"), "2");
  EXPECT_EQ(clients[2].at("Name"), "Brown");
  EXPECT_EQ(clients[2].at("RefNo"), "3");
  EXPECT_EQ(clients[2].at("BusinessPhone"), "4165551234");
  EXPECT_EQ(clients[2].at("Address1"), "1 Main St");
  EXPECT_EQ(clients[2].at("Contact"), "Ann");
  EXPECT_EQ(clients[2].at("Remarks1"), "call first");
  // Checks the database itself as well, since a good export alone does not prove that its files
  // agree with each other.
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

// A client pasted from mail or a spreadsheet arrives in one burst, long
// fields and the Enters between them alike, and fills the form field by
// field as typing would.
TEST(AddRecords, APasteOfThreeFieldsArrivesWhole) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  log.AddKeys("1<snap form>");
  log.AddKeys("<ahead>Bartholomew Featherstonehaugh and Daughters Ltd<Enter><Enter>"
              "416-555-1234<Enter><Enter><Enter>"
              "12 Featherstone Crescent, Upper Norwood<Enter></ahead><snap typed><F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_EQ(NameShown(log.Snap("typed")), "Bartholomew Featherstonehaugh and Daughters Ltd");
  EXPECT_EQ(log.BellCount(), 0);
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), "Bartholomew Featherstonehaugh and Daughters Ltd");
  EXPECT_EQ(clients[0].at("RefNo"), "1");
  EXPECT_EQ(clients[0].at("BusinessPhone"), "4165551234");
  EXPECT_EQ(clients[0].at("Address1"), "12 Featherstone Crescent, Upper Norwood");
}

TEST(AddRecords, TheNextClientTypedAheadDuringRecordInsertedIsStoredToo) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // The second client's keys arrive while "Record inserted!" shows.
  log.AddKeys("1Smith<F1><ahead>Jones<Enter><F1></ahead><snap third><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  // Two messages prove that the keys waiting in the type-ahead were neither swallowed by the first
  // message nor lost when the form was cleared.
  EXPECT_EQ(TimesShown(log, "Record inserted!"), 2);
  EXPECT_EQ(RefNoShown(log.Snap("third")), "    3");
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 2u);
  EXPECT_EQ(clients[0].at("Name"), "Smith");
  EXPECT_EQ(clients[1].at("Name"), "Jones");
  EXPECT_EQ(clients[1].at("RefNo"), "2");
}

TEST(AddRecords, AfterRefNo65535TheLowestFreeIsProposedAndADuplicateKeepsTheTypedRecord) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", std::string(kCsvHeader) +
                               "One,1,,,,,,,,2024-01-01,,,\n"
                               "Two,2,,,,,,,,2024-01-01,,,\n"
                               "Top,65535,,,,,,,,2024-01-01,,,\n");
  log.AddKeys("1<snap proposal>");
  // RefNo 2 typed over the proposal is in use.
  log.AddKeys("Wrap Test<Enter>2<Down>Main Road<F1><snap duplicate>");
  log.AddKeys("<F1><snap next>");
  log.AddKeys("<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_EQ(RefNoShown(log.Snap("proposal")), "    3");
  EXPECT_EQ(RecordNumberShown(log.Snap("proposal")), "Record Number : 4");
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Duplicate reference number!"));
  // The typed record stays, its RefNo set back to the proposal, and the
  // cursor waits in the RefNo field.
  const ScreenImage& dup = log.Snap("duplicate");
  EXPECT_EQ(NameShown(dup), "Wrap Test");
  EXPECT_EQ(RefNoShown(dup), "    3");
  EXPECT_EQ(dup.CursorRow(), 6);
  EXPECT_GE(dup.CursorColumn(), 21);
  EXPECT_LE(dup.CursorColumn(), 25);
  EXPECT_EQ(RefNoShown(log.Snap("next")), "    4");
  EXPECT_EQ(TimesShown(log, "Record inserted!"), 1);

  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("Name"), "Wrap Test");
  EXPECT_EQ(clients[2].at("RefNo"), "3");
  EXPECT_EQ(clients[2].at("Address1"), "Main Road");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

// The proposal is a RefNo no client has, whatever RefNo was stored last and
// however often the form is opened: F1 on it always stores.
TEST(AddRecords, TheProposalIsAlwaysFree) {
  struct Case {
    const char* in_use;
    const char* keys;  // from the main menu on
    std::vector<const char*> proposals;
    std::vector<const char*> stored;  // RefNos afterwards
  };
  const Case cases[] = {
      // A client stored below the highest: the next is still above it.
      {"5,6,100", "1<snap p0>Low<Enter><Ctrl-U>4<F1><snap p1>Next<F1><snap p2><Esc>",
       {"  101", "  101", "  102"}, {"4", "5", "6", "100", "101"}},
      // 65535 in use: the lowest free, on every visit of the form.
      {"7,65535", "1<snap p0>A<F1><snap p1><Esc>1<snap p2>B<F1><Esc>",
       {"    1", "    2", "    2"}, {"1", "2", "7", "65535"}},
  };
  for (const Case& c : cases) {
    Headless h;
    PresentLog log;
    std::string csv = kCsvHeader;
    const std::vector<std::vector<std::string>> refs = SplitCsv(c.in_use);
    for (const std::string& ref : refs[0]) csv += "Old," + ref + ",,,,,,,,,,,\n";
    ImportClients("CLIENTS", csv);
    log.AddKeys(c.keys);
    log.AddKeys("0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0) << c.in_use;
    for (size_t i = 0; i < c.proposals.size(); ++i) {
      EXPECT_EQ(RefNoShown(log.Snap("p" + std::to_string(i))), c.proposals[i])
          << c.in_use << " proposal " << i;
    }
    EXPECT_FALSE(log.RowShowed(25, "Duplicate reference number!")) << c.in_use;
    std::vector<std::string> stored;
    for (const ClientRow& row : ExportedClients("CLIENTS")) stored.push_back(row.at("RefNo"));
    EXPECT_EQ(stored, std::vector<std::string>(c.stored.begin(), c.stored.end())) << c.in_use;
  }
}

// Each telephone field typed with its separators, a dash or " ex:" before
// the extension and a dash in the last part of a fax number: every digit
// lands in its own place.
TEST(AddRecords, PhonesTypedWithTheirSeparatorsAreStoredDigitForDigit) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  log.AddKeys("1Dash<Enter><Enter>212-555-0123-45<Enter>212-555-0199212-555-0100<F1>");
  log.AddKeys("Printed<Enter><Enter>212-555-0123 ex:45<Enter>212-555-01-99"
              "(212)555-0100<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  EXPECT_EQ(TimesShown(log, "Record inserted!"), 2);
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 2u);
  for (const ClientRow& c : clients) {
    EXPECT_EQ(c.at("BusinessPhone"), "212555012345") << c.at("Name");
    EXPECT_EQ(c.at("FaxPhone"), "2125550199") << c.at("Name");
  }
  EXPECT_EQ(clients[0].at("HomePhone"), "2125550100");
  // "(" and ")" are no part of the mask: refused, and the digits go on.
  EXPECT_EQ(clients[1].at("HomePhone"), "2125550100");
  EXPECT_TRUE(log.RowShowed(25, "Must be a numeric field!"));
}

TEST(AddRecords, DownInTheBusinessPhoneSkipsFaxAndHome) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // Down leaves the business phone with its 416 accepted and lands on the first address line, so
  // the two phone fields in between are never visited.
  log.AddKeys("1Acme<Enter><Enter>416<Down><snap address>12 Elm St<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  const ScreenImage& at = log.Snap("address");
  EXPECT_EQ(at.CursorRow(), 10);  // Address line 1, form row 9
  EXPECT_EQ(at.CursorColumn(), 21);
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("BusinessPhone"), "416");
  EXPECT_EQ(clients[0].at("FaxPhone"), "");
  EXPECT_EQ(clients[0].at("HomePhone"), "");
  EXPECT_EQ(clients[0].at("Address1"), "12 Elm St");
}

TEST(AddRecords, UpMovesBackAsTheLayoutSays) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // From Address1 Up leads to the business phone, from there to the RefNo,
  // and from the RefNo to the name, which is then typed over.
  log.AddKeys("1Acme<Enter><Enter><Down>x<Up><snap phone><Up><Up><snap name>");
  // Ctrl-U empties the name before the new one is typed, and F1 saves from there with the x
  // already entered in the address.
  log.AddKeys("<Ctrl-U>Acme Ltd<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  EXPECT_EQ(log.Snap("phone").CursorRow(), 8);
  EXPECT_EQ(log.Snap("phone").CursorColumn(), 21);
  EXPECT_EQ(log.Snap("name").CursorRow(), 4);
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), "Acme Ltd");
  // Moving back through the form must not lose what was typed further down.
  EXPECT_EQ(clients[0].at("Address1"), "x");
}

TEST(AddRecords, EscInALaterFieldStoresNothing) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // Several fields are already accepted when Esc comes, so this shows that accepting a field
  // writes nothing to the database by itself.
  log.AddKeys("1Acme<Enter><Enter><Down>12 Elm St<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_FALSE(log.RowShowed(25, "Record inserted!"));
  EXPECT_TRUE(ExportedClients("CLIENTS").empty());
}

TEST(AddRecords, ANameMustBeEntered) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // The first F1 finds the name empty and is refused. The form stays open in the same field, so
  // the name can be typed at once and the second F1 saves it.
  log.AddKeys("1<F1>Late Name<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_TRUE(log.RowShowed(25, "Must enter field cannot be left blank!"));
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), "Late Name");
}

TEST(AddRecords, TheClientsAreThereAfterReopening) {
  // The database is four files that belong together; the second run needs all of them to open it.
  const char* kFiles[] = {"CLIENTS.DBC", "CLIENTS.IXR", "CLIENTS.IXD", "CLIENTS.IXN"};
  std::vector<std::string> files;
  {
    // The first run lives in its own block so that its harness is gone before the second one
    // starts; the files' bytes are carried over in memory.
    Headless h;
    PresentLog log;
    log.AddKeys(kCreateClients);
    // The names are entered out of alphabetical order, so Zeta gets RefNo 1. Name order and RefNo
    // order then begin with different clients and cannot be mistaken for each other.
    log.AddKeys("1Zeta<F1>Alpha<F1>Mid<F1><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain), 0);
    for (const char* name : kFiles) files.push_back(h.FileBytes(name));
  }
  Headless h;
  PresentLog log;
  for (size_t i = 0; i < files.size(); ++i) h.PutFile(kFiles[i], files[i]);
  // The default database of the built-in defaults is CLIENTS.
  log.AddKeys("4N<Ctrl-Home><snap s0><PgDn><snap s1><PgDn><snap s2><Esc>");
  // The second search goes by RefNo, and Ctrl-Home brings up its first client.
  log.AddKeys("4R<Ctrl-Home><snap r0><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"D"}), 0);
  EXPECT_EQ(NameShown(log.Snap("s0")), "Alpha");
  EXPECT_EQ(NameShown(log.Snap("s1")), "Mid");
  EXPECT_EQ(NameShown(log.Snap("s2")), "Zeta");
  // Zeta is last by name but first by RefNo, which shows that both orders came through the
  // reopening.
  EXPECT_EQ(NameShown(log.Snap("r0")), "Zeta");
  EXPECT_EQ(RefNoShown(log.Snap("r0")), "    1");
  EXPECT_TRUE(log.Snap("s0").Contains("Usd=    3 Tot=    3"));
}

}  // namespace
}  // namespace folix
