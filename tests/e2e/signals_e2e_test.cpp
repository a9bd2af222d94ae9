// The real program in a real terminal (tmux) ended by SIGTERM, by SIGHUP
// (the terminal closed) and by Ctrl-C while fewer than five changes are
// unflushed: it closes the database first, so the files pass folixdb's
// check and hold every client added; a signal's ending then exits with 128
// + its number, so that a script can tell.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Endings, SignalsE2eTest,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM, "", 128 + SIGTERM},
                                           Ending{"SIGHUP", SIGHUP, "", 128 + SIGHUP},
                                           Ending{"CtrlC", 0, "C-c", 0}),
                         [](const ::testing::TestParamInfo<Ending>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace folix
