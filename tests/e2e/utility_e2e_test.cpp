// The utility menu in a real terminal (tmux at 80 x 25): a backup, a
// special search, a shell that sees the marked prompt, a rename and a
// delete, each database left passing the check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";

class UtilityE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    testing::WriteWholeFile(dir_.path() + "/clients.csv",
                   "Name,RefNo\nSMITH,1\nJONES,2\nSMALL,3\nBROWN,4\n");
    ASSERT_EQ(Folixdb("import CLIENTS clients.csv"), 0);
    ASSERT_EQ(Folixdb("delete CLIENTS 2"), 0);
  }

  // Runs folixdb with `args` in the working directory; its exit code.
  int Folixdb(const std::string& args) {
    const std::string command = "cd \"" + dir_.path() + "\" && \"" + kFolixDb + "\" " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool HasFile(const std::string& name) { return !testing::ReadWholeFile(dir_.path() + "/" + name).empty(); }

  // Starts FOLIX on CLIENTS with `env` and goes to the utility menu.
  void StartInUtilityMenu(const std::vector<std::string>& env) {
    TmuxSession::Options options;
    options.dir = dir_.path();
    options.env = env;
    session_ = std::make_unique<TmuxSession>("\"" + kFolix + "\" D", options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor("Main Menu for CLIENTS")) << session_->Screen();
    session_->Text("5");
    ASSERT_TRUE(session_->WaitFor("Utility Menu for CLIENTS")) << session_->Screen();
  }

  // From the utility menu back to the main menu and out; exit code 0.
  void QuitFromUtilityMenu() {
    TmuxSession& t = *session_;
    t.Keys({"Escape"});
    ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
    t.Text("0");
    int code = -1;
    ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
    EXPECT_EQ(code, 0);
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(UtilityE2eTest, BackupSearchShellRenameAndDelete) {
  ASSERT_NO_FATAL_FAILURE(StartInUtilityMenu({"COMSPEC=/bin/sh", "PROMPT=$p$g"}));
  TmuxSession& t = *session_;

  // Backup and compress: three clients in use, renumbered 1 to 3.
  t.Text("B");
  ASSERT_TRUE(t.WaitFor("Please enter backup database name:")) << t.Screen();
  t.Text("back");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  EXPECT_EQ(Folixdb("check BACK"), 0);

  // Special search: SM takes SMITH, then SMALL.
  t.Text("6");
  ASSERT_TRUE(t.WaitFor("Special Search Screen, enter search record:")) << t.Screen();
  t.Text("sm");
  t.Keys({"F1"});
  ASSERT_TRUE(t.WaitFor("(C)ontinue, (N)ew, ESC to exit?")) << t.Screen();
  EXPECT_NE(t.Screen().find("SMITH"), std::string::npos) << t.Screen();
  t.Text("c");
  ASSERT_TRUE(t.WaitFor("SMALL")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();

  // The shell: its notice, the marked prompt it inherits, EXIT back.
  t.Text("8");
  ASSERT_TRUE(t.WaitFor("Type EXIT to return to FOLIX.")) << t.Screen();
  t.Text("echo \"$PROMPT\" > prompt.txt; exit");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  EXPECT_EQ(testing::ReadWholeFile(dir_.path() + "/prompt.txt"), "$p$g{FOLIX} \n");

  // Rename BACK to SAVED: the list preselects CLIENTS, BACK is above it.
  t.Text("4");
  ASSERT_TRUE(t.WaitFor("(D)elete or (R)ename a database?")) << t.Screen();
  t.Text("r");
  ASSERT_TRUE(t.WaitFor("Rename a Database, current database: CLIENTS")) << t.Screen();
  t.Keys({"Up", "Enter"});
  ASSERT_TRUE(t.WaitFor("BACK is to be renamed to:")) << t.Screen();
  t.Text("saved");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Database BACK has been renamed to: SAVED")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  EXPECT_EQ(Folixdb("check SAVED"), 0);

  // Delete SAVED: below CLIENTS in the list; Y confirms.
  t.Text("4");
  ASSERT_TRUE(t.WaitFor("(D)elete or (R)ename a database?")) << t.Screen();
  t.Text("d");
  ASSERT_TRUE(t.WaitFor("Delete a Database, current database: CLIENTS")) << t.Screen();
  t.Keys({"Down", "Enter"});
  ASSERT_TRUE(t.WaitFor("Confirm delete of SAVED (Y/N)?")) << t.Screen();
  t.Text("y");
  ASSERT_TRUE(t.WaitFor("Database SAVED has been deleted!")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  QuitFromUtilityMenu();

  EXPECT_FALSE(HasFile("SAVED.DBC"));
  EXPECT_FALSE(HasFile("BACK.DBC"));
  EXPECT_EQ(Folixdb("check CLIENTS"), 0);
}

// A backup of many clients stopped with Esc in a real terminal: the Esc,
// typed with the Enter that starts it, is read between two clients once
// the terminal's escape delay has passed. No copy under the backup's name,
// no temporary file, and the database passes the check.
TEST_F(UtilityE2eTest, ABackupStoppedWithEscLeavesNoCopy) {
  std::string csv = "Name,RefNo\n";
  for (int i = 5; i <= 65535; ++i) csv += "CLIENT " + std::to_string(i) + "," + std::to_string(i) + "\n";
  testing::WriteWholeFile(dir_.path() + "/many.csv", csv);
  ASSERT_EQ(Folixdb("import CLIENTS many.csv"), 0);
  ASSERT_NO_FATAL_FAILURE(StartInUtilityMenu({}));
  TmuxSession& t = *session_;
  t.Text("B");
  ASSERT_TRUE(t.WaitFor("Please enter backup database name:")) << t.Screen();
  t.Text("back");
  t.Keys({"Enter", "Escape"});
  ASSERT_TRUE(t.WaitFor("Backup stopped, no backup written!")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  QuitFromUtilityMenu();
  EXPECT_FALSE(HasFile("BACK.DBC"));
  EXPECT_FALSE(HasFile("BACK.DBC.tmp"));
  EXPECT_FALSE(HasFile("BACK.IXR.tmp"));
  EXPECT_EQ(Folixdb("check CLIENTS"), 0);
}

// Under bash, whose start-up files set PS1 again (Debian's
// /etc/bash.bashrc, then ~/.bashrc), the shell of Execute Dos still shows
// the mark in front of the prompt ~/.bashrc sets.
TEST_F(UtilityE2eTest, ExecuteDosUnderBashShowsTheMarkedPrompt) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is missing";
  testing::WriteWholeFile(dir_.path() + "/.bashrc", "PS1='shop> '\n");
  ASSERT_NO_FATAL_FAILURE(StartInUtilityMenu({"COMSPEC=", "SHELL=bash", "HOME=" + dir_.path()}));
  TmuxSession& t = *session_;
  t.Text("8");
  ASSERT_TRUE(t.WaitFor("Type EXIT to return to FOLIX.")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("{FOLIX} shop>")) << t.Screen();
  t.Text("echo marked once");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("marked once")) << t.Screen();
  EXPECT_EQ(t.Screen().find("{FOLIX} {FOLIX}"), std::string::npos) << t.Screen();
  t.Text("exit");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  QuitFromUtilityMenu();
}

}  // namespace
}  // namespace folix
