// Adding clients through the whole program: main menu entry 1, the entry
// form in insert mode and the RefNo proposals.
#include <gtest/gtest.h>

#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/screen_recorder.h"

namespace folix {
namespace {

TEST(AddRecords, ProposesOneTwoThreeAndStoresWhatTheFormShows) {
  Headless h;
  ScreenRecorder recorder;
  h.Keys(kCreateClients);
  h.Keys("1<snap first>");
  h.Keys("Smith & Sons<F1><snap second>");  // F1 in the name field saves
  h.Keys("Jones<Enter><F1><snap third>");   // and F1 in the RefNo field
  h.Keys("Brown<Enter><Enter>4165551234<Enter><Enter><Enter>"
         "1 Main St<Enter><Enter><Enter>Ann<Enter>call first<Enter><Enter><Enter>"
         "<Enter><snap fourth>");  // accepting the last field saves too
  h.Keys("<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  EXPECT_EQ(RefNoShown(h.Snap("first")), "    1");
  EXPECT_EQ(RecordNumberShown(h.Snap("first")), "Record Number : 1");
  EXPECT_EQ(NameShown(h.Snap("first")), "");
  EXPECT_TRUE(h.Snap("first").Contains("Press F1 to insert record, ESC to exit"));
  EXPECT_EQ(RefNoShown(h.Snap("second")), "    2");
  EXPECT_EQ(RecordNumberShown(h.Snap("second")), "Record Number : 2");
  EXPECT_EQ(NameShown(h.Snap("second")), "");  // a blank form for the next
  EXPECT_EQ(RefNoShown(h.Snap("third")), "    3");
  EXPECT_EQ(RefNoShown(h.Snap("fourth")), "    4");
  EXPECT_EQ(recorder.CountSeen("Record inserted!"), 3) << recorder.Dump();

  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 3u);
  EXPECT_EQ(clients[0].at("Name"), "Smith & Sons");
  EXPECT_EQ(clients[0].at("RefNo"), "1");
  EXPECT_EQ(clients[0].at("EntryDate"), "2024-01-15");  // the harness's today
  EXPECT_EQ(clients[1].at("Name"), "Jones");
  EXPECT_EQ(clients[1].at("RefNo"), "2");
  EXPECT_EQ(clients[2].at("Name"), "Brown");
  EXPECT_EQ(clients[2].at("RefNo"), "3");
  EXPECT_EQ(clients[2].at("BusinessPhone"), "4165551234");
  EXPECT_EQ(clients[2].at("Address1"), "1 Main St");
  EXPECT_EQ(clients[2].at("Contact"), "Ann");
  EXPECT_EQ(clients[2].at("Remarks1"), "call first");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(AddRecords, ProposalWrapsAfter65535AndADuplicateKeepsTheTypedRecord) {
  Headless h;
  ImportClients("CLIENTS", std::string(kCsvHeader) +
                               "One,1,,,,,,,,2024-01-01,,,\n"
                               "Two,2,,,,,,,,2024-01-01,,,\n"
                               "Top,65535,,,,,,,,2024-01-01,,,\n");
  ScreenRecorder recorder;
  h.Keys("1<snap proposal>");
  h.Keys("Wrap Test<Enter><Enter>Main Road<F1><snap duplicate>");
  h.Keys("<Ctrl-U>3<Enter><F1><snap next>");
  h.Keys("<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);

  EXPECT_EQ(RefNoShown(h.Snap("proposal")), "    1");
  EXPECT_EQ(RecordNumberShown(h.Snap("proposal")), "Record Number : 4");
  EXPECT_TRUE(recorder.Saw("*** Error *** Duplicate reference number!")) << recorder.Dump();
  // The typed record stays, its RefNo set back to the proposal, and the
  // cursor waits in the RefNo field.
  const ScreenImage& dup = h.Snap("duplicate");
  EXPECT_EQ(NameShown(dup), "Wrap Test");
  EXPECT_EQ(RefNoShown(dup), "    1");
  EXPECT_EQ(dup.CursorRow(), 6);
  EXPECT_GE(dup.CursorColumn(), 21);
  EXPECT_LE(dup.CursorColumn(), 25);
  EXPECT_EQ(RefNoShown(h.Snap("next")), "    4");
  EXPECT_EQ(recorder.CountSeen("Record inserted!"), 1) << recorder.Dump();

  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[2].at("Name"), "Wrap Test");
  EXPECT_EQ(clients[2].at("RefNo"), "3");
  EXPECT_EQ(clients[2].at("Address1"), "Main Road");
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

TEST(AddRecords, DownInTheBusinessPhoneSkipsFaxAndHome) {
  Headless h;
  h.Keys(kCreateClients);
  h.Keys("1Acme<Enter><Enter>416<Down><snap address>12 Elm St<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  const ScreenImage& at = h.Snap("address");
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
  h.Keys(kCreateClients);
  // From Address1 Up leads to the business phone, from there to the RefNo,
  // and from the RefNo to the name, which is then typed over.
  h.Keys("1Acme<Enter><Enter><Down>x<Up><snap phone><Up><Up><snap name>");
  h.Keys("<Ctrl-U>Acme Ltd<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);

  EXPECT_EQ(h.Snap("phone").CursorRow(), 8);
  EXPECT_EQ(h.Snap("phone").CursorColumn(), 21);
  EXPECT_EQ(h.Snap("name").CursorRow(), 4);
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), "Acme Ltd");
  EXPECT_EQ(clients[0].at("Address1"), "x");
}

TEST(AddRecords, EscInALaterFieldStoresNothing) {
  Headless h;
  ScreenRecorder recorder;
  h.Keys(kCreateClients);
  h.Keys("1Acme<Enter><Enter><Down>12 Elm St<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_FALSE(recorder.Saw("Record inserted!"));
  EXPECT_TRUE(ExportedClients("CLIENTS").empty());
}

TEST(AddRecords, ANameMustBeEntered) {
  Headless h;
  ScreenRecorder recorder;
  h.Keys(kCreateClients);
  h.Keys("1<F1>Late Name<F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_TRUE(recorder.Saw("Must enter field cannot be left blank!")) << recorder.Dump();
  std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), "Late Name");
}

TEST(AddRecords, TheClientsAreThereAfterReopening) {
  const char* kFiles[] = {"CLIENTS.DBC", "CLIENTS.IXR", "CLIENTS.IXD", "CLIENTS.IXN"};
  std::vector<std::string> files;
  {
    Headless h;
    h.Keys(kCreateClients);
    h.Keys("1Zeta<F1>Alpha<F1>Mid<F1><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain), 0);
    for (const char* name : kFiles) files.push_back(h.FileBytes(name));
  }
  Headless h;
  for (size_t i = 0; i < files.size(); ++i) h.PutFile(kFiles[i], files[i]);
  // The default database of the built-in defaults is CLIENTS.
  h.Keys("4N<Ctrl-Home><snap s0><PgDn><snap s1><PgDn><snap s2><Esc>");
  h.Keys("4R<Ctrl-Home><snap r0><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"D"}), 0);
  EXPECT_EQ(NameShown(h.Snap("s0")), "Alpha");
  EXPECT_EQ(NameShown(h.Snap("s1")), "Mid");
  EXPECT_EQ(NameShown(h.Snap("s2")), "Zeta");
  EXPECT_EQ(NameShown(h.Snap("r0")), "Zeta");
  EXPECT_EQ(RefNoShown(h.Snap("r0")), "    1");
  EXPECT_TRUE(h.Snap("s0").Contains("Usd=    3 Tot=    3"));
}

}  // namespace
}  // namespace folix
