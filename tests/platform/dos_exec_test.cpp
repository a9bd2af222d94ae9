// Running the command interpreter, with the program's environment.
#include "platform/dos_exec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_env.h"
#include "platform/dos_file.h"
#include "platform/files.h"
#include "support/headless.h"

namespace folix {
namespace {

// An interpreter that writes how it was called to args.txt.
void PutArgsInterpreter(Headless& h) {
  // The printf format is reused for each argument, so args.txt holds the argument count and then
  // the arguments, each closed by a bar. A blank inside an argument thus stays distinct from a
  // split.
  h.PutFile("interp.sh", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > args.txt\n");
  // Without the execute bit the start would end in kIoAccessDenied, as the plain.txt case further
  // down shows.
  chmod("interp.sh", 0755);
  setenv("COMSPEC", (h.Dir() + "/interp.sh").c_str(), 1);
}

TEST(DosExecTest, TheTailBecomesTheInterpretersArguments) {
  Headless h;
  PutArgsInterpreter(h);
  struct Case {
    const char* tail;
    const char* args;
  };
  // The switch is taken in either case, with or without a blank after it, and becomes -c; the rest
  // is trimmed and passed as one single argument. A tail without the switch is run the same way,
  // and a blank tail starts the interpreter with no arguments.
  const Case cases[] = {
      {"/CDIR", "2|-c|DIR|"},
      {"/C dir /w", "2|-c|dir /w|"},
      {"  /c  echo hi  ", "2|-c|echo hi|"},
      {" ", "0|"},
      {"", "0|"},
      {"ls", "2|-c|ls|"},
  };
  // Each round hands the terminal over once, so the suspend count checked below has to follow the
  // number of cases.
  for (const Case& c : cases) {
    int code = -1;
    ASSERT_EQ(ExecCommand(c.tail, &code), kIoOk) << c.tail;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(h.FileBytes("args.txt"), c.args) << c.tail;
  }
  // The terminal was handed over and taken back every time.
  EXPECT_EQ(h.Platform().SuspendCount(), 6);
  EXPECT_FALSE(h.Platform().ScreenSuspended());
}

TEST(DosExecTest, TextsAndTheKeyWaitOnTheHandedOverTerminal) {
  Headless h;
  setenv("COMSPEC", "/bin/sh", 1);
  // The key is queued before the call because ExecCommand itself waits for it.
  h.Keys("x");
  // The key prompt comes after the child, after a line end, on the
  // terminal's last row, and its key is taken while the terminal is still
  // the child's.
  EXPECT_EQ(ExecCommand("/C true", nullptr, {false, "before\r\n", "press a key"}), kIoOk);
  EXPECT_EQ(h.Platform().HandedOverText(), "before\r\n\r\npress a key");
  // The prompt starts at offset 10: 8 bytes of the first text and 2 for the added line end.
  EXPECT_EQ(h.Platform().LastRowAt(), std::string("before\r\n\r\n").size());
  EXPECT_EQ(h.Platform().HandedOverKeys(), 1);
  EXPECT_EQ(h.Platform().StepsLeft(), 0u);
  // No child, no key wait: the caller reports the error itself.
  setenv("COMSPEC", (h.Dir() + "/missing").c_str(), 1);
  EXPECT_EQ(ExecCommand("/C true", nullptr, {false, "", "press a key"}), kIoFileNotFound);
  // Still 1: the failed start took no key.
  EXPECT_EQ(h.Platform().HandedOverKeys(), 1);
  // Ctrl-C is a key there too, not a break of the program.
  setenv("COMSPEC", "/bin/sh", 1);
  h.Keys("<Ctrl-C>");
  EXPECT_EQ(ExecCommand("/C true", nullptr, {false, "", "press a key"}), kIoOk);
  EXPECT_EQ(h.Platform().HandedOverKeys(), 2);
  EXPECT_EQ(h.Platform().StepsLeft(), 0u);
}

TEST(DosExecTest, RunsACommandAndGivesItsExitCode) {
  Headless h;
  setenv("COMSPEC", "/bin/sh", 1);
  int code = -1;
  EXPECT_EQ(ExecCommand("/C echo hi > out.txt", &code), kIoOk);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(h.FileBytes("out.txt"), "hi\n");
  EXPECT_EQ(ExecCommand("/C exit 3", &code), kIoOk);
  EXPECT_EQ(code, 3);
  // The shell kills itself, so it leaves no exit code of its own; the signal is reported as 128
  // plus its number, here 143.
  EXPECT_EQ(ExecCommand("/C kill -TERM $$", &code), kIoOk);
  EXPECT_EQ(code, 128 + 15);
}

TEST(DosExecTest, TheInterpreterComesFromComspecThenShell) {
  Headless h;
  setenv("COMSPEC", "/bin/bash", 1);
  EXPECT_EQ(CommandInterpreter(), "/bin/bash");
  // A COMSPEC of blanks counts as not set, so SHELL decides.
  setenv("COMSPEC", "  ", 1);
  setenv("SHELL", "/bin/dash", 1);
  EXPECT_EQ(CommandInterpreter(), "/bin/dash");
  unsetenv("COMSPEC");
  unsetenv("SHELL");
  EXPECT_EQ(CommandInterpreter(), "/bin/sh");
}

TEST(DosExecTest, AMissingInterpreterIsDosError2) {
  Headless h;
  // The whole text is looked up as one file name, which does not exist here.
  setenv("COMSPEC", "C:\\COMMAND.COM", 1);
  EXPECT_EQ(ExecCommand("/C dir"), kIoFileNotFound);
  setenv("COMSPEC", "/no/such/shell", 1);
  EXPECT_EQ(ExecCommand(" "), kIoFileNotFound);
  h.PutFile("plain.txt", "not a program");
  // This file exists but was never made executable, which gives a different code from a missing
  // one.
  setenv("COMSPEC", (h.Dir() + "/plain.txt").c_str(), 1);
  EXPECT_EQ(ExecCommand("/C x"), kIoAccessDenied);
  EXPECT_FALSE(h.Platform().ScreenSuspended());
}

TEST(DosExecTest, ChildrenSeeTheMarkedPrompt) {
  Headless h;
  setenv("COMSPEC", "/bin/sh", 1);
  setenv("PROMPT", "$p$g", 1);
  unsetenv("PS1");
  SetShellPrompt(GetEnv("PROMPT") + "{FOLIX} ");
  EXPECT_EQ(GetEnv("PROMPT"), "$p$g{FOLIX} ");
  // Only the mark is checked in PS1, because the text before it need not equal the DOS-style codes
  // in PROMPT.
  EXPECT_NE(GetEnv("PS1").find("{FOLIX} "), std::string::npos);
  ASSERT_EQ(ExecCommand("/C printf '%s|%s' \"$PROMPT\" \"$PS1\" > env.txt"), kIoOk);
  EXPECT_EQ(h.FileBytes("env.txt"), GetEnv("PROMPT") + "|" + GetEnv("PS1"));
  unsetenv("PROMPT");
  SetShellPrompt(GetEnv("PROMPT") + "{FOLIX} ");
  // With no prompt to extend, "$n$g" is put ahead of the mark.
  EXPECT_EQ(GetEnv("PROMPT"), "$n$g{FOLIX} ");
}

TEST(DosEnvTest, GetSetAndRefusals) {
  Headless h;
  EXPECT_TRUE(SetEnv("FOLIX_T", "v=1"));
  EXPECT_EQ(GetEnv("FOLIX_T"), "v=1");
  EXPECT_TRUE(HasEnv("FOLIX_T"));
  // An empty value is still a set variable. GetEnv gives an empty string in both states, so only
  // HasEnv can tell them apart.
  EXPECT_TRUE(SetEnv("FOLIX_T", ""));
  EXPECT_TRUE(HasEnv("FOLIX_T"));
  EXPECT_TRUE(UnsetEnv("FOLIX_T"));
  EXPECT_FALSE(HasEnv("FOLIX_T"));
  EXPECT_EQ(GetEnv("FOLIX_T"), "");
  // An equals sign is allowed in a value, as above, but not in a name; an empty name is refused
  // too.
  EXPECT_FALSE(SetEnv("A=B", "x"));
  EXPECT_FALSE(SetEnv("", "x"));
}

}  // namespace
}  // namespace folix
