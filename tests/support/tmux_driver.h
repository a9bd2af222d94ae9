// Drives a real program in a terminal: a tmux session of its own.
//
//   if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
//   TmuxSession t(FOLIX_BUILD_DIR "/folix D", {.dir = h.Dir()});
//   ASSERT_TRUE(t.WaitFor("Main Menu for"));
//   t.Keys({"Down", "Escape"});
//   t.Text("n");
//   int code = -1;
//   ASSERT_TRUE(t.WaitForExit(&code));
//
// Each session runs on its own tmux server (its own socket, no user
// configuration), at the size asked for, with TERM set to a terminfo entry
// that exists (tmux-256color, else screen) and a UTF-8 locale. The command
// line is run by /bin/sh with `exec`, so it must be one simple command; its
// process id is known (Pid, Signal) and its exit code is kept, while the
// pane stays open after it ends so the screen it left can still be read.
// Waits poll the screen every 20 ms up to a timeout of real time.
#ifndef FOLIX_TESTS_SUPPORT_TMUX_DRIVER_H_
#define FOLIX_TESTS_SUPPORT_TMUX_DRIVER_H_

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

// One cell of a captured screen, with its colours as ANSI numbers (-1 for
// the terminal's default).
struct TermCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;
  bool bold = false, reverse = false;
  bool operator==(const TermCell&) const = default;
};
using TermScreen = std::vector<std::vector<TermCell>>;

// Parses the output of `capture-pane -p -e` (text with SGR escapes) into
// rows of cells. Rows are as long as the capture made them.
TermScreen ParseCapture(std::string_view text);
// The cell at column x, row y (from 1); a blank default cell outside.
TermCell CellAt(const TermScreen& screen, int x, int y);

class TmuxSession {
 public:
  struct Options {
    std::string dir = ".";            // the working directory
    int width = 80, height = 25;
    std::vector<std::string> env;     // extra NAME=VALUE for the program
  };

  // True when tmux can be run.
  static bool Available();

  TmuxSession(const std::string& command, const Options& options);
  ~TmuxSession();  // ends the session and its server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // True when the session was started.
  bool Started() const { return started_; }

  // Sends keys by tmux name ("Down", "Escape", "C-c", "F1", "Enter"), or
  // text as it stands.
  void Keys(std::initializer_list<std::string> keys);
  void Text(const std::string& text);
  // Pastes `text` as a user pastes into the terminal (tmux paste-buffer -p):
  // marked as a bracketed paste when the program asked for that, else as
  // typed keys; line feeds arrive as carriage returns, as tmux sends them.
  void Paste(const std::string& text);

  // Makes the terminal `width` columns by `height` rows, as a user resizing
  // the window does (the program gets SIGWINCH).
  void Resize(int width, int height);

  // The screen as text (one line per row, trailing blanks cut), or as
  // cells with colours.
  std::string Screen();
  TermScreen Cells();
  // The row (from 1) the terminal's cursor stands on; -1 when unknown.
  int CursorRow();

  // Waits until `text` stands on the screen, or `done` holds for it; false
  // after `timeout_ms`.
  bool WaitFor(const std::string& text, int timeout_ms = 15000);
  bool WaitUntil(const std::function<bool(const std::string&)>& done, int timeout_ms = 15000);
  // Waits for the program to end; its exit code goes to `*code`.
  bool WaitForExit(int* code, int timeout_ms = 15000);

  // The program's process id (-1 before it is known), and a signal to it.
  int Pid();
  void Signal(int sig);

 private:
  std::string Tmux(const std::vector<std::string>& args);
  std::string ReadSmallFile(const std::string& name) const;

  std::string work_;    // the driver's own temporary directory
  std::string socket_;  // the tmux server's socket
  bool started_ = false;
};

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_TMUX_DRIVER_H_
