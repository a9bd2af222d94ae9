// Utility menu entry 8: a command run with -c and a key wait on the handed-
// over terminal, an interactive shell after its notice, the prompt mark the
// child inherits, and an interpreter that cannot be started.
#include "utility/execute_dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/dos_env.h"
#include "utility/defaults.h"
#include "utility/utility_fixture.h"

namespace folix {
namespace {

class ExecuteDosTest : public UtilityTest {
 protected:
  void SetUp() override {
    MakeDatabase("CLIENTS", 1);
    SetEnv("COMSPEC", "/bin/sh");
    SetEnv("PROMPT", "$p$g");
    UnsetEnv("PS1");
  }

  // Folix.def with `command` as the DOS command, all else built in.
  void SetDosCommand(const std::string& command) {
    SetBuiltInDefaults(&Defaults);
    Defaults.DosCommand.Set(command + std::string(20 - command.size(), ' '));
    ASSERT_TRUE(WriteDefaultsFile());
  }

  // An executable script `name` in the working directory.
  void PutScript(const std::string& name, const std::string& body) {
    h_.PutFile(name, "#!/bin/sh\n" + body + "\n");
    ASSERT_EQ(chmod((h_.Dir() + "/" + name).c_str(), 0755), 0);
  }
};

TEST_F(ExecuteDosTest, ACommandRunsAndTheKeyIsAwaitedWithItsOutputShown) {
  SetDosCommand("echo ran >out.txt");
  // The key after 8 is the one the handed-over terminal waits for.
  EXPECT_EQ(Run("58x<snap back><Esc>0"), 0);
  EXPECT_EQ(h_.FileBytes("out.txt"), "ran\n");
  EXPECT_EQ(log_.SuspendCount(), 1);
  EXPECT_EQ(log_.HandedOverKeys(), 1);
  // The prompt stands on the terminal's last row, where the message line is,
  // after a line end that keeps the command's output above it.
  const std::string& handed = log_.HandedOverText();
  ASSERT_NE(log_.LastRowAt(), std::string::npos);
  EXPECT_EQ(handed.substr(log_.LastRowAt()), "Press any key to return to FOLIX... ");
  EXPECT_EQ(handed.substr(0, log_.LastRowAt()), "\r\n");
  EXPECT_EQ(handed.find("Type EXIT"), std::string::npos);
  // The screen comes back whole, the top line with its clock on again.
  const ScreenImage& back = log_.Snap("back");
  EXPECT_TRUE(back.Contains("Utility Menu for CLIENTS"));
  EXPECT_TRUE(back.RowText(1).find("UNKNOWN COMPANY") != std::string::npos);
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(ExecuteDosTest, ABlankCommandStartsTheShellAfterItsNoticeAndAsksNoKey) {
  // The scripted shell notes its arguments and the prompt it inherited.
  PutScript("shell.sh", "printf '%s|%s|%s' \"$#\" \"$PROMPT\" \"$PS1\" >shell.txt");
  SetEnv("COMSPEC", h_.Dir() + "/shell.sh");
  EXPECT_EQ(Run("58<snap back><Esc>0"), 0);
  EXPECT_EQ(h_.FileBytes("shell.txt"), "0|$p$g{FOLIX} |{FOLIX} $ ");
  EXPECT_EQ(log_.HandedOverKeys(), 0);
  EXPECT_EQ(log_.HandedOverText().rfind("Type EXIT to return to FOLIX.", 0), 0u);
  EXPECT_TRUE(log_.Snap("back").Contains("Utility Menu for CLIENTS"));
  EXPECT_FALSE(log_.RowShowed(25, "Press any key to return to FOLIX..."));
}

TEST_F(ExecuteDosTest, TheChildFindsTheCurrentDatabaseWrittenToDisk) {
  // A client added just before leaves its keys in the page buffer; the
  // command copies the database files as they are on disk.
  PutScript("copy.sh", "for e in DBC IXR IXD IXN; do cp CLIENTS.$e COPY.$e; done");
  SetDosCommand("./copy.sh");
  EXPECT_EQ(Run("1NEWCLIENT<Down>4000<F1><Esc>58x<Esc>0"), 0);
  ASSERT_TRUE(h_.HasFile("COPY.DBC"));
  const DatabaseCheck check = CheckDatabase("COPY");
  EXPECT_EQ(check.clients, 2);
  EXPECT_TRUE(Sound("COPY"));
}

TEST_F(ExecuteDosTest, WhatTheChildDidToTheCurrentDatabaseIsKept) {
  // The command adds a client with folixdb; a client added afterwards in
  // the program takes the next record, and the database stays sound.
  h_.PutFile("new.csv", "Name,RefNo\nIMPORTED,50\n");
  PutScript("add.sh", std::string("\"") + FOLIX_BUILD_DIR + "/folixdb\" import CLIENTS new.csv");
  SetDosCommand("./add.sh");
  EXPECT_EQ(Run("58x<Esc>1NEWCLIENT<Down>4000<F1><Esc>0"), 0);
  const DatabaseCheck check = CheckDatabase("CLIENTS");
  EXPECT_EQ(check.clients, 3);
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(ExecuteDosTest, AMissingInterpreterIsDosError2) {
  SetDosCommand("echo ran >out.txt");
  SetEnv("COMSPEC", h_.Dir() + "/no-such-shell");
  EXPECT_EQ(Run("58<snap error>x<snap back><Esc>0"), 0);
  EXPECT_EQ(log_.Snap("error").RowText(25), "Dos Error: 2 Press any key to continue...");
  EXPECT_EQ(log_.HandedOverKeys(), 0);
  EXPECT_FALSE(h_.HasFile("out.txt"));
  EXPECT_TRUE(log_.Snap("back").Contains("Utility Menu for CLIENTS"));
}

}  // namespace
}  // namespace folix
