// A paste (the terminal's bracketed paste) is typed text, never keys: in the
// entry form and the scan screen nothing of it acts as a command, a row
// copied from a spreadsheet fills the fields in order, and what does not fit
// a field is left out with one notice instead of spilling into the next.
#include <gtest/gtest.h>

#include <string>

#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

TEST(Paste, EscAndCommandKeysOfAPasteDoNothingInTheEntryForm) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // Esc 0 typed would leave the form without the save question and end
  // FOLIX; pasted, they are left out of the name.
  log.AddKeys("1<paste>pasted\x1b" "0</paste><snap form><F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  const ScreenImage& form = log.Snap("form");
  EXPECT_TRUE(form.Contains("Press F1 to insert record, ESC to exit"));
  EXPECT_EQ(NameShown(form), "pasted0");
  EXPECT_EQ(Names(ExportedClients("CLIENTS")), std::vector<std::string>{"pasted0"});
}

TEST(Paste, ARowFromASpreadsheetFillsTheFieldsInOrder) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  log.AddKeys("1<paste>Jos\xC3\xA9 M\x75\xCC\x88ller\t\t4165551234\t\t\t1 High St\r\nSuite 5\n</paste>"
              "<snap form><F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  const std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), "Jos\xC3\xA9 M\xC3\xBCller");
  EXPECT_EQ(clients[0].at("RefNo"), "1");
  EXPECT_EQ(clients[0].at("BusinessPhone"), "4165551234");
  EXPECT_EQ(clients[0].at("Address1"), "1 High St");
  EXPECT_EQ(clients[0].at("Address2"), "Suite 5");
  EXPECT_EQ(clients[0].at("Address3"), "");
  EXPECT_EQ(h.Platform().BellCount(), 0);
}

// A paste stores what typing stores: the ß a free-text field takes as a
// typed key is taken from a paste too, not left out as not fitting.
TEST(Paste, TakesTheCharactersTypingTakes) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  log.AddKeys("1<paste>Gro\xC3\x9F & Co</paste><F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_EQ(TimesShown(log, "1 character of the paste did not fit and was left out"), 0);
  EXPECT_EQ(Names(ExportedClients("CLIENTS")), std::vector<std::string>{"Gro\xC3\x9F & Co"});
}

TEST(Paste, WhatDoesNotFitIsLeftOutWithOneNotice) {
  Headless h;
  PresentLog log;
  std::string big;
  while (big.size() < 5000) big += "Acme 12345 Ltd ";
  big.resize(5000);
  log.AddKeys(kCreateClients);
  log.AddKeys("1<paste>" + big + "</paste><snap form><F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_EQ(TimesShown(log, "4944 characters of the paste did not fit and were left out"), 1);
  EXPECT_EQ(h.Platform().BellCount(), 0);
  const std::vector<ClientRow> clients = ExportedClients("CLIENTS");
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(clients[0].at("Name"), big.substr(0, 56).substr(0, big.substr(0, 56).find_last_not_of(' ') + 1));
  EXPECT_EQ(clients[0].at("RefNo"), "1");
  EXPECT_EQ(clients[0].at("Address1"), "");
}

TEST(Paste, LettersForANumberFieldAreLeftOutWithoutABell) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  log.AddKeys("1Acme<Enter><Enter><paste>ab416cd5551234</paste><F1><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_EQ(TimesShown(log, "4 characters of the paste did not fit and were left out"), 1);
  EXPECT_EQ(h.Platform().BellCount(), 0);
  EXPECT_EQ(ExportedClients("CLIENTS").at(0).at("BusinessPhone"), "4165551234");
}

TEST(Paste, APasteNeverLeavesTheLastFieldOfTheForm) {
  Headless h;
  PresentLog log;
  log.AddKeys(kCreateClients);
  // Up from the name goes nowhere; the form is walked to the date with
  // Enter, then a paste of more lines than fields.
  log.AddKeys("1Acme" + std::string(12, '\r') + "<paste>2024/01/02\n\n\nmore</paste><snap form>");
  log.AddKeys("<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_TRUE(log.Snap("form").Contains("Press F1 to insert record, ESC to exit"));
  EXPECT_EQ(TimesShown(log, "7 characters of the paste did not fit and were left out"), 1);
}

TEST(Paste, NothingOfAPasteActsOnTheScanScreenOrTheMenu) {
  Headless h;
  PresentLog log;
  ImportClients("CLIENTS", std::string(kCsvHeader) + "Adams,20,,,,3 Mid St,,,,2024-01-02,,,\n");
  // On the main menu a pasted 0 would end FOLIX; on the scan screen D and Y
  // would delete the client; in the modify form Esc would leave it.
  log.AddKeys("<paste>0</paste>4Nadams<Enter><paste>DY</paste><snap scan>");
  log.AddKeys("M<paste>x\x1b" "DY</paste><snap modify><Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(NameShown(log.Snap("scan")), "Adams");
  EXPECT_TRUE(log.Snap("modify").Contains("Press F1 to update record, ESC to exit"));
  EXPECT_EQ(NameShown(log.Snap("modify")), "xDYms");
  EXPECT_EQ(Names(ExportedClients("CLIENTS")), std::vector<std::string>{"Adams"});
}

}  // namespace
}  // namespace folix
