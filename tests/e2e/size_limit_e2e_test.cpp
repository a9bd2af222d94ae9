// A file size limit (ulimit -f) in a real terminal: a backup that meets it
// is reported, the program goes on and ends in order, never killed by
// SIGXFSZ with its screen left on the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";

int Folixdb(const std::string& dir, const std::string& args) {
  const std::string command = "cd \"" + dir + "\" && \"" + kFolixDb + "\" " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SizeLimitE2eTest, ABackupPastTheLimitIsReportedAndTheProgramGoesOn) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  testing::ScopedTempDir dir;
  std::string csv = "Name,RefNo\n";
  for (int i = 1; i <= 600; ++i) csv += "CLIENT " + std::to_string(i) + "," + std::to_string(i) + "\n";
  testing::WriteWholeFile(dir.path() + "/clients.csv", csv);
  ASSERT_EQ(Folixdb(dir.path(), "import CLIENTS clients.csv"), 0);
  TmuxSession::Options options;
  options.dir = dir.path();
  // Some 100 KB: the data file of CLIENTS is larger, its copy cannot be.
  TmuxSession t("sh -c 'ulimit -f 200; exec \"$0\" D' \"" + kFolix + "\"", options);
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
  t.Text("5");
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  t.Text("B");
  ASSERT_TRUE(t.WaitFor("Please enter backup database name:")) << t.Screen();
  t.Text("back");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Backup not written: Disk write error (file too large")) << t.Screen();
  ASSERT_TRUE(t.WaitFor("Utility Menu for CLIENTS")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
  t.Text("0");
  int code = -1;
  ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Folixdb(dir.path(), "check CLIENTS"), 0);
  EXPECT_NE(Folixdb(dir.path(), "check BACK"), 0);  // no copy, not a part of one
}

}  // namespace
}  // namespace folix
