// Drives a real program in a terminal that is not UTF-8: a window of GNU
// screen whose character set is screen's `defencoding` (ISO-8859-1 unless
// asked otherwise), as a user of a Latin-1 locale has it.
//
//   if (!GnuScreenSession::Available()) GTEST_SKIP() << "GNU screen is missing";
//   GnuScreenSession s(FOLIX_BUILD_DIR "/folix D", {.dir = d, .env = {"LANG=de_DE.ISO-8859-1"}});
//   ASSERT_TRUE(s.Display().WaitFor("Main Menu for"));
//   s.Stuff("M\xFCller\r");            // typed in the window's set
//   std::string window = s.Hardcopy();  // read back in it
//
// Screen runs in a tmux session of its own (tmux_driver.h) at the size
// asked for, its display UTF-8: Display() shows the window as screen
// converts it for a UTF-8 terminal (line drawing as the box characters).
// Hardcopy() reads the window itself, in its own set, the line drawing as
// its VT100 letters (a frame reads "lqqk"). The program's command line is
// run by /bin/sh with `exec`; TERM is "screen", the program's environment
// `env` (LANG stays unset unless given). Its exit code is kept, and the
// window stays open after it ends.
#ifndef FOLIX_TESTS_SUPPORT_GNU_SCREEN_DRIVER_H_
#define FOLIX_TESTS_SUPPORT_GNU_SCREEN_DRIVER_H_

#include <memory>
#include <string>
#include <vector>

#include "support/tmux_driver.h"

namespace folix {

class GnuScreenSession {
 public:
  struct Options {
    std::string dir = ".";  // the working directory
    int width = 80, height = 25;
    std::string encoding = "iso8859-1";  // the window's character set
    std::vector<std::string> env;        // NAME=VALUE for the program
  };

  // True when GNU screen and tmux can be run.
  static bool Available();

  GnuScreenSession(const std::string& command, const Options& options);
  ~GnuScreenSession();  // ends screen and the tmux session
  GnuScreenSession(const GnuScreenSession&) = delete;
  GnuScreenSession& operator=(const GnuScreenSession&) = delete;

  // True when screen was started.
  bool Started();

  // The UTF-8 terminal screen runs in.
  TmuxSession& Display() { return *display_; }

  // Types `bytes` into the window as its terminal sends them (screen's
  // stuff: no conversion).
  void Stuff(const std::string& bytes);

  // The window's text as screen's hardcopy writes it: in the window's set,
  // one line per row.
  std::string Hardcopy();

  // Waits for the program to end; its exit code goes to `*code`.
  bool WaitForExit(int* code, int timeout_ms = 15000);

 private:
  // Runs screen's command `args` (quoted) in the session.
  void Command(const std::vector<std::string>& args);

  std::string work_;  // the driver's own temporary directory
  std::string name_;  // the screen session's name
  std::unique_ptr<TmuxSession> display_;
};

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_GNU_SCREEN_DRIVER_H_
