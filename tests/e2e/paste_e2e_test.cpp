// Pasting in a real terminal (tmux, which marks a paste as a bracketed
// paste once the program asks for it): nothing of a paste acts on the main
// menu, the scan screen or the entry form, the form stays; around Execute
// Dos the shell gets pastes unmarked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";

class PasteE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    ImportClients("CLIENTS", "Name,RefNo\nAdams,20\n");
    TmuxSession::Options options;
    options.dir = dir_.path();
    options.env = {"COMSPEC=/bin/sh"};
    session_ = std::make_unique<TmuxSession>("\"" + kFolix + "\" CLIENTS", options);
    ASSERT_TRUE(session_->Started());
    Expect("Main Menu for CLIENTS");
  }

  void Expect(const std::string& text) {
    ASSERT_TRUE(session_->WaitFor(text)) << "waiting for \"" << text << "\"\n" << session_->Screen();
  }

  testing::ScopedTempDir dir_;  // the working directory, too
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(PasteE2eTest, NothingActsAndTheFormsStay) {
  TmuxSession& t = *session_;
  t.Paste("0");  // typed, 0 would end FOLIX
  t.Text("4");
  Expect("(N)ame, (R)efNo or (E)ntryDate:");
  t.Text("N");
  t.Text("adams");
  t.Keys({"Enter"});
  Expect("PGUP,PGDN,HOME,END,ESC?");
  Expect("Customer name : Adams");
  t.Paste("DY");  // typed, D and Y would delete the client
  t.Text("M");
  Expect("Press F1 to update record, ESC to exit");
  t.Paste("x\x1b" "DY");  // typed, Esc would leave the form
  Expect("Customer name : xDYms");
  Expect("Press F1 to update record, ESC to exit");
  t.Keys({"Escape"});
  Expect("PGUP,PGDN,HOME,END,ESC?");
  t.Keys({"Escape"});
  Expect("Main Menu for CLIENTS");

  // The entry form: a paste of pasted, Esc, 0 fills the name and leaves
  // the form standing.
  t.Text("1");
  Expect("Press F1 to insert record, ESC to exit");
  t.Paste("pasted\x1b" "0");
  Expect("Customer name : pasted0");
  Expect("Press F1 to insert record, ESC to exit");
  t.Keys({"F1"});
  Expect("Record inserted!");
  t.Keys({"Escape"});
  Expect("Main Menu for CLIENTS");
  t.Text("0");
  int code = -1;
  ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
  EXPECT_EQ(code, 0);
  const std::string clients = ExportClients("CLIENTS");
  EXPECT_NE(clients.find("Adams,20,"), std::string::npos) << clients;
  EXPECT_NE(clients.find("pasted0,21,"), std::string::npos) << clients;
}

TEST_F(PasteE2eTest, TheShellOfExecuteDosGetsPastesUnmarked) {
  TmuxSession& t = *session_;
  t.Text("5");
  Expect("Utility Menu for CLIENTS");
  t.Text("8");
  Expect("Type EXIT to return to FOLIX.");
  t.Paste("echo pasted >pasted.txt; exit\n");
  Expect("Utility Menu for CLIENTS");
  EXPECT_EQ(testing::ReadWholeFile(dir_.path() + "/pasted.txt"), "pasted\n");
}

}  // namespace
}  // namespace folix
