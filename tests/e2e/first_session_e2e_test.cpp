// A newcomer's first session with the real program in a real terminal
// (tmux at 80 x 25): started in an empty folder, it creates a database, adds
// three clients, browses them, deletes one and quits; the files it leaves
// pass folixdb's check and hold the two clients kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";

class FirstSessionE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    TmuxSession::Options options;
    options.dir = dir_.path();
    session_ = std::make_unique<TmuxSession>("\"" + kFolix + "\"", options);
    ASSERT_TRUE(session_->Started());
  }

  // Waits for `text`, failing the test with the screen when it does not come.
  void Expect(const std::string& text) {
    ASSERT_TRUE(session_->WaitFor(text)) << "waiting for \"" << text << "\"\n"
                                         << session_->Screen();
  }

  // Adds a client from the entry form: the name, F1, and the form that
  // follows with the next RefNo proposed.
  void AddClient(const std::string& name, int next_ref_no) {
    session_->Text(name);
    session_->Keys({"F1"});
    Expect("Reference no. :     " + std::to_string(next_ref_no));
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(FirstSessionE2eTest, CreateAddBrowseDeleteQuit) {
  Expect("Welcome to FOLIX");
  session_->Text("S");  // Start a new database
  Expect("Please enter new database name:");
  session_->Keys({"Enter"});  // the name offered: CLIENTS
  Expect("Main Menu for CLIENTS");

  session_->Text("1");
  Expect("Press F1 to insert record, ESC to exit");
  Expect("Reference no. :     1");
  AddClient("Alice Archer", 2);
  AddClient("Bob Baker", 3);
  AddClient("Carol Clark", 4);
  Expect("Usd=    3 Tot=    3");
  session_->Keys({"Escape"});
  Expect("Main Menu for CLIENTS");

  session_->Text("4");
  Expect("(N)ame, (R)efNo or (E)ntryDate:");
  session_->Text("N");
  Expect("Also: CTRL-HOME = first, CTRL-END = last, ENTER to enter RefNo");
  session_->Text("a");
  session_->Keys({"Enter"});
  Expect("PGUP,PGDN,HOME,END,ESC?");
  Expect("Customer name : Alice Archer");
  session_->Keys({"NPage"});
  Expect("Customer name : Bob Baker");
  session_->Keys({"NPage"});
  Expect("Customer name : Carol Clark");
  session_->Keys({"PPage"});
  Expect("Customer name : Bob Baker");

  session_->Text("D");
  Expect("Confirm delete (Y/N)?");
  session_->Text("y");
  Expect("Customer name : Carol Clark");
  Expect("Usd=    2 Tot=    3");
  session_->Keys({"Escape"});
  Expect("Main Menu for CLIENTS");
  session_->Text("0");
  int code = -1;
  ASSERT_TRUE(session_->WaitForExit(&code)) << session_->Screen();
  EXPECT_EQ(code, 0);

  ToolResult check = RunFolixdb({"check", "CLIENTS"});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  ToolResult exported = RunFolixdb({"export", "CLIENTS", "--order", "name"});
  EXPECT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_NE(exported.out.find("Alice Archer,1,"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("Carol Clark,3,"), std::string::npos) << exported.out;
  EXPECT_EQ(exported.out.find("Bob Baker"), std::string::npos) << exported.out;
}

}  // namespace
}  // namespace folix
