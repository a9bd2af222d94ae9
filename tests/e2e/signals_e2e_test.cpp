// The real program in a real terminal (tmux) ended by SIGTERM, by SIGHUP
// (the terminal closed) and by Ctrl-C while fewer than five changes are
// unflushed: it closes the database first, so the files pass folixdb's
// check and hold every client added; a signal's ending then exits with 128
// + its number, so that a script can tell.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";

struct Ending {
  const char* name;
  int signal;         // sent to the program, or 0 for the key
  const char* key;    // a tmux key name
  int exit_code;      // 128 + the signal after the orderly shutdown
};

class SignalsE2eTest : public ::testing::TestWithParam<Ending> {};

TEST_P(SignalsE2eTest, AddedClientsSurvive) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  testing::ScopedTempDir dir;
  ToolResult created = RunFolixdb({"create", "SHOP"});
  ASSERT_EQ(created.exit_code, 0) << created.err;

  TmuxSession::Options options;
  options.dir = dir.path();
  TmuxSession t("\"" + kFolix + "\" SHOP", options);
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitFor("Main Menu for SHOP")) << t.Screen();
  t.Text("1");
  ASSERT_TRUE(t.WaitFor("Reference no. :     1")) << t.Screen();
  t.Text("Anna Adams");
  t.Keys({"F1"});
  ASSERT_TRUE(t.WaitFor("Reference no. :     2")) << t.Screen();
  t.Text("Bert Brown");
  t.Keys({"F1"});
  ASSERT_TRUE(t.WaitFor("Reference no. :     3")) << t.Screen();

  const Ending& e = GetParam();
  if (e.signal != 0) {
    t.Signal(e.signal);
  } else {
    t.Keys({e.key});
  }
  int code = -1;
  ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
  EXPECT_EQ(code, e.exit_code);
  EXPECT_TRUE(CheckPasses("SHOP"));
  std::string csv = ExportClients("SHOP");
  EXPECT_NE(csv.find("Anna Adams"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Bert Brown"), std::string::npos) << csv;
}

// The pid of the one child of `pid` (0 when none).
int ChildOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  in >> child;
  return child;
}

// A stop request (kill -TSTP; Ctrl-Z is off) under a shell with job
// control: the program gives the terminal back before it stops, so that
// the shell's report lands on the user's own screen, and when the shell
// continues it (fg) it draws its screen again and goes on working.
TEST(StopSignalE2eTest, AStopRequestGivesTheTerminalBackAndFgRedraws) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  testing::ScopedTempDir dir;
  ToolResult created = RunFolixdb({"create", "SHOP"});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  TmuxSession::Options options;
  options.dir = dir.path();
  // env puts back the default of a stop request the test's own parents may
  // ignore.
  TmuxSession t("bash --norc --noprofile -c 'set -m; env --default-signal=TSTP \"" + kFolix +
                    "\" SHOP; fg; exit $?'",
                options);
  ASSERT_TRUE(t.Started());
  ASSERT_TRUE(t.WaitFor("Main Menu for SHOP")) << t.Screen();
  const int folix = ChildOf(t.Pid());
  ASSERT_GT(folix, 0);
  kill(folix, SIGTSTP);
  // Stopped, then continued by fg: the screen comes back whole.
  for (int i = 0; i < 100 && t.Screen().find("Main Menu for SHOP") != std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(t.WaitFor("Main Menu for SHOP")) << t.Screen();
  t.Text("1");
  ASSERT_TRUE(t.WaitFor("Reference no. :     1")) << t.Screen();
  t.Keys({"Escape"});
  ASSERT_TRUE(t.WaitFor("Main Menu for SHOP")) << t.Screen();
  t.Text("0");
  int code = -1;
  ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(CheckPasses("SHOP"));
  // The shell's report of the stop is on the user's screen, not lost with
  // the program's.
  EXPECT_NE(t.Screen().find("Stopped"), std::string::npos) << t.Screen();
}

INSTANTIATE_TEST_SUITE_P(Endings, SignalsE2eTest,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM, "", 128 + SIGTERM},
                                           Ending{"SIGHUP", SIGHUP, "", 128 + SIGHUP},
                                           Ending{"CtrlC", 0, "C-c", 0}),
                         [](const ::testing::TestParamInfo<Ending>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace folix
