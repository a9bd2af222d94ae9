// A database the user may only read, and a folder the user may not write:
// FOLIX says why it cannot open or create (the system's reason) on the
// message line and again on standard error at exit, and never offers to
// overwrite a database that exists and could not be opened. Runs the real
// program in tmux as a user without rights of its own (setpriv to nobody
// when the tests run as root, since root may write read-only files).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";

class UnwritableDatabaseE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    if (geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "setpriv is missing: cannot run as a user without rights";
    }
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  }

  // Starts FOLIX with `args` as a user without rights of its own.
  void Start(const std::string& args) {
    const std::string as_user =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    TmuxSession::Options options;
    options.dir = dir_.path();
    session_ = std::make_unique<TmuxSession>(as_user + "\"" + kFolix + "\" " + args, options);
    ASSERT_TRUE(session_->Started());
  }

  void Expect(const std::string& text) {
    ASSERT_TRUE(session_->WaitFor(text)) << "waiting for \"" << text << "\"\n"
                                         << session_->Screen();
  }

  // Waits for `text` in what the terminal shows after the program, whose
  // lines may be longer than a row: compared without line ends and blanks,
  // since a blank where a row wraps is not kept by the capture (where the
  // line wraps depends on the length of the program's path).
  void ExpectAfterExit(const std::string& text) {
    auto squeezed = [](std::string s) {
      std::erase(s, '\n');
      std::erase(s, ' ');
      return s;
    };
    const std::string wanted = squeezed(text);
    ASSERT_TRUE(session_->WaitUntil([&](const std::string& screen) {
      return squeezed(screen).find(wanted) != std::string::npos;
    })) << "waiting for \"" << text << "\"\n" << session_->Screen();
  }

  // Waits until a coded message is over: the keys typed while it shows are
  // dropped.
  void ExpectGone(const std::string& text) {
    ASSERT_TRUE(session_->WaitUntil(
        [&](const std::string& screen) { return screen.find(text) == std::string::npos; }))
        << "waiting for \"" << text << "\" to go\n" << session_->Screen();
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(UnwritableDatabaseE2eTest, AReadOnlyDatabaseIsRefusedWithItsReasonNeverOverwritten) {
  ASSERT_EQ(std::system(("cd '" + dir_.path() + "' && '" + kFolixDb +
                         "' create CLIENTS >/dev/null 2>&1").c_str()), 0);
  for (const char* name : {"CLIENTS.DBC", "CLIENTS.IXR", "CLIENTS.IXD", "CLIENTS.IXN"}) {
    ASSERT_EQ(chmod((dir_.path() + "/" + name).c_str(), 0444), 0);
  }
  const std::string before = testing::ReadWholeFile(dir_.path() + "/CLIENTS.DBC");
  Start("CLIENTS");
  Expect("Cannot open database file! Permission denied");
  Expect("Please enter new database name:");
  session_->Keys({"Enter"});  // CLIENTS offered
  Expect("Could not create database file! CLIENTS.DBC: Permission denied");
  EXPECT_EQ(session_->Screen().find("overwrite"), std::string::npos) << session_->Screen();
  ExpectGone("Could not create");
  session_->Keys({"Escape"});
  Expect("Welcome to FOLIX");
  session_->Text("Q");
  int code = -1;
  ASSERT_TRUE(session_->WaitForExit(&code)) << session_->Screen();
  EXPECT_EQ(code, 0);
  // Once the terminal is given back, standard error tells it again.
  ExpectAfterExit("folix: cannot open CLIENTS.DBC: Permission denied");
  ExpectAfterExit("folix: cannot create database CLIENTS: CLIENTS.DBC: Permission denied");
  EXPECT_EQ(testing::ReadWholeFile(dir_.path() + "/CLIENTS.DBC"), before);
}

TEST_F(UnwritableDatabaseE2eTest, AFolderThatCannotBeWrittenGivesTheReasonOfTheCreate) {
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  Start("");
  Expect("Welcome to FOLIX");
  session_->Text("S");
  Expect("Please enter new database name:");
  session_->Keys({"Enter"});
  Expect("Could not create database file! Permission denied");
  ExpectGone("Could not create");
  session_->Keys({"Escape"});
  Expect("Welcome to FOLIX");
  session_->Text("Q");
  int code = -1;
  ASSERT_TRUE(session_->WaitForExit(&code)) << session_->Screen();
  ExpectAfterExit("folix: cannot create CLIENTS.DBC: Permission denied");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
}

}  // namespace
}  // namespace folix
