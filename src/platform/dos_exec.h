// Running the command interpreter with a DOS command tail.
//
// The interpreter is COMSPEC when it is set and not blank, else SHELL, else
// /bin/sh, looked up on the PATH when it holds no "/". The tail "/C command"
// (either case, blanks around it allowed) runs `interpreter -c command`; a
// blank tail starts the interpreter interactively; any other tail is taken
// as a command too. The child gets the terminal: the screen is handed over
// (Platform::SuspendScreen) and taken back (ResumeScreen) around it, the
// program's environment goes with it, and Ctrl-C belongs to the child while
// it runs (the program ignores SIGINT and SIGQUIT until it returns, as DOS
// handed the break vector back for the time of the child).
//
// An interactive bash sets PS1 again in its start-up files (Debian's
// /etc/bash.bashrc, ~/.bashrc), over the marked PS1 it inherits; so it is
// started with an rc file of its own (read from a pipe, nothing on disk)
// that reads ~/.bashrc as an interactive bash does (bash itself reads the
// system's file before it) and then puts the mark of SetShellPrompt
// (files.h) in front of PS1. Other shells take the inherited PS1 as it is.
#ifndef FOLIX_PLATFORM_DOS_EXEC_H_
#define FOLIX_PLATFORM_DOS_EXEC_H_

#include <string>
#include <string_view>

namespace folix {

// The interpreter that ExecCommand runs.
std::string CommandInterpreter();

// What the user sees on the handed-over terminal around the child, written
// there as it stands (UTF-8 with "\r\n" line ends, in the terminal's
// character set on the way): with `clear_first` the terminal is cleared
// first; `before` just before the child starts;
// `key_prompt`, when not empty, after a child that ran: a line end after its
// output, then the prompt on the terminal's last row, where the program's
// message line stands; then one key is waited for there, so that the
// child's output can be read before the program's screen comes back.
struct HandOverTexts {
  bool clear_first = false;
  std::string before;
  std::string key_prompt;
};

// Runs the interpreter with `tail` and waits for it. Returns the DOS error of
// starting it: 0, 2 when the interpreter does not exist, 5 when it may not
// be run, 8 when memory is short, another distinct code otherwise. The
// child's own exit code (128 + the signal when a signal ended it) goes to
// `*exit_code` when given.
int ExecCommand(std::string_view tail, int* exit_code = nullptr,
                const HandOverTexts& texts = {});

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_EXEC_H_
