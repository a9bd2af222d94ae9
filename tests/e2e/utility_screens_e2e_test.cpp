// The utility screens in a real terminal (tmux at 80 x 25), as a user goes
// through them: undelete two clients, the older first, add another database, save the company
// name (it shows on the top line at once) and a colour; the files FOLIX
// leaves pass the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

using testing::ReadWholeFile;
using testing::ScopedTempDir;

// Plays one FOLIX session through tmux, with folixdb runs before it to prepare two databases and
// after it to examine what was left. Each key is sent only after the screen that expects it has
// appeared, so the steps depend on their order and a missed screen ends the test there. The
// folixdb runs and the final reads use bare file names while tmux is given the path of the
// temporary directory, so the test relies on both meaning the same directory.
const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";

TEST(UtilityScreensE2eTest, UndeleteMergeDefaultsAndColours) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  ScopedTempDir dir;
  std::string csv = "RefNo,Name,EntryDate\r\n";
  for (int i = 1; i <= 10; ++i) {
    csv += std::to_string(i) + ",Client " + std::to_string(i) + ",2024-01-15\r\n";
  }
  ImportClients("CLIENTS", csv);
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "3"}).exit_code, 0);
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "9"}).exit_code, 0);
  ImportClients("OTHER", "RefNo,Name\r\n101,Other One\r\n102,Other Two\r\n103,Other Three\r\n");

  TmuxSession::Options options;
  options.dir = dir.path();
  TmuxSession t("\"" + kFolix + "\" D", options);
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
  t.Text("5");
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();

  // Undelete: skip the list, restore record 3 (deleted first), then 9;
  // each comes back in its own record.
  t.Text("7");
  ASSERT_TRUE(t.WaitFor("Press ENTER to start list, ESC to exit list")) << t.Screen();
  t.Keys({"Escape"});
  for (const char* n : {"3", "9"}) {
    ASSERT_TRUE(t.WaitFor("Enter record number you wish to restore:")) << t.Screen();
    ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return s.find("Record inserted!") == std::string::npos; }));
    t.Text(n);
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor(std::string("Client ") + n)) << t.Screen();
    ASSERT_TRUE(t.WaitFor(std::string("Record Number : ") + n)) << t.Screen();
    t.Keys({"F1"});
    ASSERT_TRUE(t.WaitFor("Record inserted!")) << t.Screen();
  }
  ASSERT_TRUE(t.WaitFor("Enter record number you wish to restore:")) << t.Screen();
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) { return s.find("Record inserted!") == std::string::npos; }));
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();

  // Add OTHER (second in the picker) with all its records.
  t.Text("1");
  ASSERT_TRUE(t.WaitFor("Add a Database, current database: CLIENTS")) << t.Screen();
  t.Keys({"Down", "Enter"});
  ASSERT_TRUE(t.WaitFor("Select one or all records to add from: OTHER")) << t.Screen();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("3 Record(s) have been successfully inserted into: CLIENTS")) << t.Screen();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Choose the database you wish to add")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();

  // The company name, saved; it shows on the top line.
  t.Text("3");
  ASSERT_TRUE(t.WaitFor("Change (C)olors or (P)rogram defaults:")) << t.Screen();
  t.Text("P");
  ASSERT_TRUE(t.WaitFor("To change a parameter, type the corresponding number")) << t.Screen();
  t.Text("0");
  ASSERT_TRUE(t.WaitFor("Your company name to be displayed at the top of the screen")) << t.Screen();
  t.Text("ACME TRADING");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Press ENTER when done, ESC to exit")) << t.Screen();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("(S)ave changes, (U)se for this session")) << t.Screen();
  t.Text("S");
  ASSERT_TRUE(t.WaitFor("Change (C)olors or (P)rogram defaults:")) << t.Screen();
  ASSERT_TRUE(t.WaitUntil([](const std::string& s) {
    return s.substr(0, s.find('\n')).find("ACME TRADING") != std::string::npos;
  })) << t.Screen();

  // A colour stepped and saved.
  t.Text("C");
  ASSERT_TRUE(t.WaitFor("Change ForeGround Colors, press 'B' to change BackGround colors")) << t.Screen();
  t.Text("1");
  ASSERT_TRUE(t.WaitFor("Press ESC to exit Color Menu")) << t.Screen();
  t.Text("S");
  ASSERT_TRUE(t.WaitFor("Change (C)olors or (P)rogram defaults:")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
  t.Text("0");
  int code = -1;
  ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
  EXPECT_EQ(code, 0);

  const ToolResult check = RunFolixdb({"check", "CLIENTS"});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_EQ(RunFolixdb({"check", "OTHER"}).exit_code, 0);
  const ToolResult listed = RunFolixdb({"export", "CLIENTS", "--order", "record"});
  // In record order Client 3 stands in record 3 again, between 2 and 4.
  const size_t two = listed.out.find("Client 2,"), three = listed.out.find("Client 3,");
  const size_t four = listed.out.find("Client 4,");
  ASSERT_NE(three, std::string::npos) << listed.out;
  EXPECT_TRUE(two < three && three < four) << listed.out;
  EXPECT_NE(listed.out.find("Client 9"), std::string::npos);
  EXPECT_NE(listed.out.find("Other Three"), std::string::npos);
  const std::string defaults = ReadWholeFile("Folix.def");
  ASSERT_EQ(defaults.size(), 116u);
  EXPECT_EQ(defaults.substr(1, 12), "ACME TRADING");
  EXPECT_EQ(defaults.substr(56, 5), "ITEMS");
  const std::string colours = ReadWholeFile("Colors.def");
  ASSERT_EQ(colours.size(), 20u);
  EXPECT_EQ(colours[10], 8);  // the box border: monochrome 7 stepped once
}

}  // namespace
}  // namespace folix
