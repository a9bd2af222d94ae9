// The GNU screen driver.
#include "support/gnu_screen_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/strings.h"
#include "support/folixdb_runner.h"

namespace folix {

namespace {

// Runs a shell command line; what it printed.
std::string Shell(const std::string& command) { return RunProgram("/bin/sh", {"-c", command}).out; }

// A file that cannot be opened reads as "", which WaitForExit takes as "not ended yet".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool GnuScreenSession::Available() {
  return TmuxSession::Available() && Shell("command -v screen >/dev/null 2>&1 && echo yes") == "yes\n";
}

// Two scripts nest here: screen's window runs outer.sh, which runs run.sh, which becomes the
// program. When no temporary directory can be made, display_ stays null and Started() returns
// false.
GnuScreenSession::GnuScreenSession(const std::string& command, const Options& options) {
  char pattern[] = "/tmp/folix-screen-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  work_ = pattern;
  // Sessions of one process share this name; the socket folder, separate for each, keeps them
  // apart.
  name_ = "folix" + std::to_string(getpid());
  // Screen keeps its sockets where SCREENDIR says, a folder only its user
  // may enter.
  mkdir((work_ + "/sockets").c_str(), 0700);
  std::ofstream rc(work_ + "/screenrc");
  // The escape setting moves screen's command key off Ctrl-A, so that key reaches the program.
  rc << "defencoding " << options.encoding << "\nstartup_message off\nterm screen\n"
     << "autodetach off\nvbell off\nescape ^]]\n";
  rc.close();
  // The program's script: its environment, then the program; then its exit
  // code, and the window stays.
  std::ofstream run(work_ + "/run.sh");
  // The path is made absolute because the script starts in work_, not in the test's directory. The
  // locale variables are unset before the exports below, so the test's own locale does not leak in
  // and `env` can still set LANG.
  run << "cd " << ShellQuoted(std::filesystem::absolute(options.dir).string()) << " || exit 127\n"
      << "unset LANG LC_ALL LC_CTYPE LANGUAGE\n";
  for (const std::string& e : options.env) {
    const size_t eq = e.find('=');
    if (eq != std::string::npos) run << "export " << e.substr(0, eq) << "=" << ShellQuoted(e.substr(eq + 1)) << "\n";
  }
  run << "exec " << command << "\n";
  run.close();
  std::ofstream outer(work_ + "/outer.sh");
  // The trap keeps the outer shell alive through Ctrl-C and Ctrl-\. A caught signal, unlike an
  // ignored one, goes back to its default in child processes, so the program still gets it. The
  // exit code is written aside and then renamed, so WaitForExit cannot read a half-written file.
  // The final sleep holds the window open for Hardcopy.
  outer << "trap : INT QUIT\n/bin/sh " << ShellQuoted(work_ + "/run.sh") << "\necho $? > "
        << ShellQuoted(work_ + "/exit.tmp") << " && mv " << ShellQuoted(work_ + "/exit.tmp") << " "
        << ShellQuoted(work_ + "/exit") << "\nexec sleep 100000\n";
  outer.close();
  TmuxSession::Options display;
  display.dir = work_;
  display.width = options.width;
  display.height = options.height;
  display.env = {"SCREENDIR=" + work_ + "/sockets"};
  display_ = std::make_unique<TmuxSession>(
      "screen -c " + ShellQuoted(work_ + "/screenrc") + " -S " + name_ + " /bin/sh " + ShellQuoted(work_ + "/outer.sh"),
      display);
}

GnuScreenSession::~GnuScreenSession() {
  // Screen is told to quit while its terminal still exists, and the directory goes last because
  // the socket this command needs lies in it.
  if (display_ != nullptr) Command({"quit"});
  display_.reset();
  if (!work_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
  }
}

// Waits up to 10 seconds for the session to appear in screen's list; a command sent before that
// would find no session to act on.
bool GnuScreenSession::Started() {
  if (display_ == nullptr || !display_->Started()) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (Shell("SCREENDIR=" + ShellQuoted(work_ + "/sockets") + " screen -ls " + name_).find(name_) !=
        std::string::npos) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// SCREENDIR must name the folder given to the display, or screen looks for the session elsewhere.
// Failures are not reported.
void GnuScreenSession::Command(const std::vector<std::string>& args) {
  std::string line = "SCREENDIR=" + ShellQuoted(work_ + "/sockets") + " screen -S " + name_ + " -X";
  for (const std::string& a : args) line += " " + ShellQuoted(a);
  Shell(line + " 2>/dev/null");
}

void GnuScreenSession::Stuff(const std::string& bytes) { Command({"stuff", bytes}); }

std::string GnuScreenSession::Hardcopy() {
  // Screen writes the file when it takes the command, a moment after the
  // command returns: wait for it, and until its size holds still.
  static int copies = 0;
  // A new number for each copy means the wait below cannot take an earlier copy for this one.
  const std::string file = work_ + "/hardcopy" + std::to_string(++copies);
  Command({"hardcopy", file});
  std::error_code ec;
  uintmax_t size = static_cast<uintmax_t>(-1);
  for (int tries = 0; tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uintmax_t now = std::filesystem::file_size(file, ec);
    // Two equal, nonzero sizes in a row end the wait: 0, 1500, 2000, 2000 stops at the fourth.
    // After 200 tries, about 4 seconds, whatever is there is read.
    if (!ec && now == size && now > 0) break;
    size = ec ? static_cast<uintmax_t>(-1) : now;
  }
  return ReadFile(file);
}

// The file is looked at before the clock, so a timeout of 0 still checks once. `*code` is left
// alone when the result is false.
bool GnuScreenSession::WaitForExit(int* code, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const std::string text = ReadFile(work_ + "/exit");
    if (!text.empty()) {
      *code = std::atoi(text.c_str());
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace folix
