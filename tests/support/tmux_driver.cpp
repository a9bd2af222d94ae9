// The tmux driver.
#include "support/tmux_driver.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/cp437.h"

namespace folix {

namespace {

// Quotes `s` for /bin/sh.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      // A single quote can't be escaped inside single quotes, so the string is closed, an escaped
      // quote added and the string reopened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

// Runs a shell command line and returns what it printed.
std::string RunCapture(const std::string& command) {
  // Reads to end of file, so it blocks until the command closes its output. The exit status is
  // dropped and a failed popen looks like empty output; callers that need success append "&& echo
  // yes" and compare with "yes\n".
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

bool TerminfoExists(const char* name) {
  return RunCapture(std::string("infocmp ") + name + " >/dev/null 2>&1 && echo yes") == "yes\n";
}

// Applies one SGR parameter list to the cell style.
void ApplySgr(const std::vector<int>& params, TermCell* style) {
  // Parameters act from left to right on the style so far: 0;1;31 resets, then sets bold, then
  // foreground 1. Unlisted codes change nothing.
  for (size_t i = 0; i < params.size(); ++i) {
    const int p = params[i];
    if (p == 0) {
      *style = TermCell{};
    } else if (p == 1) {
      style->bold = true;
    } else if (p == 22) {
      style->bold = false;
    } else if (p == 7) {
      style->reverse = true;
    } else if (p == 27) {
      style->reverse = false;
    } else if (p >= 30 && p <= 37) {
      style->fg = p - 30;
    } else if (p == 39) {
      style->fg = -1;
    } else if (p >= 40 && p <= 47) {
      style->bg = p - 40;
    } else if (p == 49) {
      style->bg = -1;
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the eight normal ones: 91 gives 9.
      style->fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      style->bg = p - 100 + 8;
    } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
      (p == 38 ? style->fg : style->bg) = params[i + 2];
      // Skips the 5 and the colour index, or the index would be read as a code of its own: the 1
      // of 38;5;1 would turn on bold. The loop's own step passes the 38.
      i += 2;
    }
  }
}

}  // namespace

TermScreen ParseCapture(std::string_view text) {
  TermScreen screen(1);
  // Lives across cells and rows, as an SGR setting holds until another changes it. Its glyph stays
  // a blank; each cell gets its own.
  TermCell style;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      screen.emplace_back();
      ++i;
    } else if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params;
      int value = 0;
      bool any = false;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == ';')) {
        if (text[j] == ';') {
          params.push_back(any ? value : 0);
          value = 0;
          any = false;
        } else {
          value = value * 10 + (text[j] - '0');
          any = true;
        }
        ++j;
      }
      // The last parameter has no semicolon after it. An empty one counts as 0, so ESC [ m resets
      // the style.
      params.push_back(any ? value : 0);
      if (j < text.size() && text[j] == 'm') ApplySgr(params, &style);
      // Steps past the final byte, so sequences other than m are swallowed without effect. In a
      // cut-off sequence j is already the text's size, and the outer loop ends.
      i = j + 1;
    } else {
      char32_t cp = 0;
      size_t used = 1;
      // Only the byte count matters here: the glyph is kept as its UTF-8 bytes, one cell per code
      // point.
      DecodeUtf8(text.substr(i), &cp, &used);
      TermCell cell = style;
      cell.glyph = std::string(text.substr(i, used));
      screen.back().push_back(cell);
      i += used;
    }
  }
  // A line feed at the end of the capture has opened one row too many. Only that one goes; other
  // blank rows keep the row numbers right.
  if (screen.size() > 1 && screen.back().empty()) screen.pop_back();
  return screen;
}

TermCell CellAt(const TermScreen& screen, int x, int y) {
  if (y < 1 || y > static_cast<int>(screen.size())) return TermCell{};
  const auto& row = screen[static_cast<size_t>(y - 1)];
  if (x < 1 || x > static_cast<int>(row.size())) return TermCell{};
  return row[static_cast<size_t>(x - 1)];
}

bool TmuxSession::Available() { return RunCapture("command -v tmux >/dev/null 2>&1 && echo yes") == "yes\n"; }

TmuxSession::TmuxSession(const std::string& command, const Options& options) {
  char pattern[] = "/tmp/folix-tmux-XXXXXX";
  // On failure work_ and socket_ stay empty and started_ false, which the destructor relies on to
  // leave tmux and the file system alone.
  if (mkdtemp(pattern) == nullptr) return;
  work_ = pattern;
  socket_ = work_ + "/socket";
  const char* term = TerminfoExists("tmux-256color") ? "tmux-256color" : "screen";
  // The program's own script: its environment, its pid, then the program.
  std::ofstream run(work_ + "/run.sh");
  run << "cd " << ShellQuote(std::filesystem::absolute(options.dir).string()) << " || exit 127\n"
      << "export TERM=" << term << " LANG=C.UTF-8\nunset LC_ALL\n";
  for (const std::string& e : options.env) {
    // Splits at the first '=', so A=b=c exports A as b=c. An entry without '=' is skipped.
    const size_t eq = e.find('=');
    if (eq != std::string::npos) run << "export " << e.substr(0, eq) << "=" << ShellQuote(e.substr(eq + 1)) << "\n";
  }
  // exec keeps the shell's process id, so the number written just before it is the program's own.
  run << "echo $$ > " << ShellQuote(work_ + "/pid") << "\nexec " << command << "\n";
  run.close();
  // The pane's script: runs it, keeps its exit code, stays open.
  // A Ctrl-C meant for the program must not end this script too: it traps
  // SIGINT (a handler, so the program still gets the default disposition).
  std::ofstream outer(work_ + "/outer.sh");
  // The code is written under another name and then renamed, so WaitForExit, which polls for
  // "exit", never reads a half-written file. A program ended by a signal shows as 128 plus its
  // number, 143 for SIGTERM.
  outer << "trap : INT QUIT\n/bin/sh " << ShellQuote(work_ + "/run.sh") << "\necho $? > " << ShellQuote(work_ + "/exit.tmp")
        << " && mv " << ShellQuote(work_ + "/exit.tmp") << " " << ShellQuote(work_ + "/exit") << "\nexec sleep 100000\n";
  outer.close();
  Tmux({"new-session", "-d", "-s", "main", "-x", std::to_string(options.width), "-y",
        std::to_string(options.height), "/bin/sh " + work_ + "/outer.sh"});
  // Tells only that the session exists, not that the program has come up.
  started_ = RunCapture("tmux -S " + ShellQuote(socket_) + " has-session -t main 2>/dev/null && echo yes") == "yes\n";
}

TmuxSession::~TmuxSession() {
  // The server goes first, while its socket in work_ can still be reached.
  if (!socket_.empty()) Tmux({"kill-server"});
  if (!work_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
  }
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
  // Errors are discarded, so a failed tmux command looks like one that printed nothing.
  std::string command = "tmux -u -f /dev/null -S " + ShellQuote(socket_);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  return RunCapture(command + " 2>/dev/null");
}

void TmuxSession::Keys(std::initializer_list<std::string> keys) {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

// With -l tmux doesn't look up key names: "Enter" is typed as five letters.
void TmuxSession::Text(const std::string& text) { Tmux({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::Paste(const std::string& text) {
  // The "--" lets the text begin with a dash.
  Tmux({"set-buffer", "-b", "test-paste", "--", text});
  Tmux({"paste-buffer", "-p", "-d", "-b", "test-paste", "-t", "main"});
}

void TmuxSession::Resize(int width, int height) {
  Tmux({"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxSession::Screen() { return Tmux({"capture-pane", "-p", "-t", "main"}); }

int TmuxSession::CursorRow() {
  const std::string y = Tmux({"display-message", "-p", "-t", "main", "#{cursor_y}"});
  // tmux counts rows from 0. The digit test keeps std::stoi from throwing on empty or odd output.
  return y.empty() || y[0] < '0' || y[0] > '9' ? -1 : std::stoi(y) + 1;
}

TermScreen TmuxSession::Cells() { return ParseCapture(Tmux({"capture-pane", "-p", "-e", "-t", "main"})); }

bool TmuxSession::WaitUntil(const std::function<bool(const std::string&)>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Looks before checking the time, so even a timeout of 0 tests the screen once.
    if (done(Screen())) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitFor(const std::string& text, int timeout_ms) {
  return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout_ms);
}

std::string TmuxSession::ReadSmallFile(const std::string& name) const {
  std::ifstream in(work_ + "/" + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TmuxSession::WaitForExit(int* code, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const std::string text = ReadSmallFile("exit");
    // Empty also stands for a file not there yet. On a timeout *code is left as it was.
    if (!text.empty()) {
      *code = std::atoi(text.c_str());
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int TmuxSession::Pid() {
  const std::string text = ReadSmallFile("pid");
  return text.empty() ? -1 : std::atoi(text.c_str());
}

void TmuxSession::Signal(int sig) {
  const int pid = Pid();
  // kill with 0 or -1 would signal a whole process group or every process it may reach, so an
  // unknown pid sends nothing.
  if (pid > 0) kill(pid, sig);
}

}  // namespace folix
