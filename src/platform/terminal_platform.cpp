// The terminal platform over ncursesw.
#include "platform/terminal_platform.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_keys.h"
#include "platform/terminal_signals.h"

namespace folix {

namespace {

constexpr int kEscapeDelayMs = 25;
constexpr char kTooSmallNotice[] = "FOLIX needs a terminal of at least 80 x 25 - please enlarge it";

// The terminal that is running now, for the exit hook.
TerminalPlatform* active_terminal = nullptr;

void StopActiveTerminal() {
  if (active_terminal != nullptr) active_terminal->Stop();
}

// True when the terminal in use has the terminfo string `name`.
bool HasCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// True when the terminal in use (terminfo) can switch to an alternate screen.
bool HasAlternateScreen() { return HasCapability("smcup"); }

int64_t ClockMs(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalPlatform::~TerminalPlatform() { Stop(); }

bool TerminalPlatform::Start(std::string* error) {
  if (started_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "the standard input and output must be a terminal";
    return false;
  }
  charset_ = UseLocaleCharset();
  if (!InstallTerminalSignals()) {
    *error = std::string("cannot set up signal handling: ") + std::strerror(errno);
    return false;
  }
  SCREEN* sp = newterm(nullptr, stdout, stdin);
  if (sp == nullptr) {
    const char* term = std::getenv("TERM");
    *error = std::string("cannot use the terminal type \"") + (term != nullptr ? term : "") + "\"";
    RemoveTerminalSignals();
    return false;
  }
  // A terminal that cannot move its cursor (TERM=dumb) would get the
  // screen as one run of text: refused as an unknown type is.
  if (!HasCapability("cup")) {
    endwin();
    delscreen(sp);
    const char* term = std::getenv("TERM");
    *error = std::string("cannot use the terminal type \"") + (term != nullptr ? term : "") +
             "\": it cannot move the cursor";
    RemoveTerminalSignals();
    return false;
  }
  screen_ = sp;
  set_term(sp);
  SetTerminalModes();
  SetUpColors();
  alternate_screen_ = HasAlternateScreen();
  decoder_ = KeyDecoder(TerminfoKeySequences());
  curs_set(0);
  cursor_state_ = 0;
  shown_valid_ = false;
  started_ = true;
  SetBracketedPaste(true);
  static bool hook_registered = false;
  if (!hook_registered) hook_registered = std::atexit(StopActiveTerminal) == 0;
  active_terminal = this;
  return true;
}

void TerminalPlatform::Stop() {
  if (!started_) return;
  started_ = false;
  if (!suspended_ && !alternate_screen_) {
    // Nothing brings the user's screen back: leave it empty rather than
    // holding the program's last screen, the cursor on the bottom line.
    attrset(A_NORMAL);
    clear();
    move(LINES - 1, 0);
    refresh();
  }
  if (!suspended_) {
    SetBracketedPaste(false);
    endwin();
  }
  suspended_ = false;
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  RemoveTerminalSignals();
  std::fflush(stdout);
  if (active_terminal == this) active_terminal = nullptr;
}

// Keys arrive byte by byte, unechoed and untranslated; Ctrl-C stays a
// signal; the keys that would kill, stop or freeze the program are off.
void TerminalPlatform::SetTerminalModes() {
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  struct termios t;
  if (tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  def_prog_mode();
}

void TerminalPlatform::SetUpColors() {
  const bool no_color = std::getenv("NO_COLOR") != nullptr && *std::getenv("NO_COLOR") != '\0';
  if (has_colors() && !no_color) start_color();
  color_mode_ = ChooseColorMode(has_colors(), COLORS, COLOR_PAIRS, no_color);
  if (color_mode_ == ColorMode::kMonochrome) return;
  for (int attr = 0; attr < 128; ++attr) {
    const CellStyle s = StyleForAttribute(static_cast<uint8_t>(attr), color_mode_);
    init_pair(static_cast<short>(s.pair), static_cast<short>(s.fg), static_cast<short>(s.bg));
  }
}

bool TerminalPlatform::TooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

void TerminalPlatform::DrawCell(int x, int y) {
  const int offset = CellOffset(x, y);
  const CellStyle s = StyleForAttribute(VideoMemory[offset + 1], color_mode_);
  const TerminalGlyph glyph = s.blank ? TerminalGlyph{} : charset_.Glyph(VideoMemory[offset]);
  attr_t attrs = A_NORMAL;
  if (s.bold) attrs |= A_BOLD;
  if (s.reverse) attrs |= A_REVERSE;
  if (s.blink) attrs |= A_BLINK;
  if (glyph.kind == TerminalGlyph::kLineDrawing) {
    // The terminal's own line drawing (terminfo acsc), or the screen
    // library's ASCII stand-in where it has none.
    mvaddch(y - 1, x - 1, NCURSES_ACS(static_cast<char>(glyph.ch)) | attrs | COLOR_PAIR(s.pair));
    return;
  }
  if (glyph.kind == TerminalGlyph::kBlock) attrs ^= A_REVERSE;
  wchar_t text[2] = {static_cast<wchar_t>(glyph.ch), 0};
  cchar_t cell;
  setcchar(&cell, text, attrs, static_cast<short>(s.pair), nullptr);
  mvadd_wch(y - 1, x - 1, &cell);
}

void TerminalPlatform::ShowCursor() {
  const TextWindowState& w = TextWindow;
  const int x = std::clamp(w.left + w.cursor_x - 1, 1, kScreenColumns);
  const int y = std::clamp(w.top + w.cursor_y - 1, 1, kScreenRows);
  const int wanted = w.cursor_visible ? 1 : 0;
  if (wanted != cursor_state_) {
    if (wanted == 1) {
      if (curs_set(2) == ERR) curs_set(1);  // a block, as the program sets it
    } else {
      curs_set(0);
    }
    cursor_state_ = wanted;
  }
  move(y - 1, x - 1);
}

void TerminalPlatform::Present() {
  if (!started_ || suspended_) return;
  if (TooSmall()) {
    if (!notice_shown_) {
      erase();
      mvaddnstr(0, 0, kTooSmallNotice, COLS);
      curs_set(0);
      cursor_state_ = 0;
      notice_shown_ = true;
      shown_valid_ = false;
    }
    refresh();
    return;
  }
  if (notice_shown_) {
    erase();
    notice_shown_ = false;
  }
  for (int y = 1; y <= kScreenRows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      const int o = CellOffset(x, y);
      if (shown_valid_ && shown_[o] == VideoMemory[o] && shown_[o + 1] == VideoMemory[o + 1]) continue;
      DrawCell(x, y);
    }
  }
  std::memcpy(shown_.data(), VideoMemory, kScreenBytes);
  shown_valid_ = true;
  ShowCursor();
  refresh();
}

void TerminalPlatform::HandleResize() {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  clear();
  shown_valid_ = false;
  notice_shown_ = false;
  cursor_state_ = -1;
  Present();
}

void TerminalPlatform::ReadInput(int timeout_ms) {
  int wait = timeout_ms;
  if (decoder_.Pending()) {
    const int esc_left = static_cast<int>(std::max<int64_t>(0, last_input_ms_ + kEscapeDelayMs - MonotonicMs()));
    wait = wait < 0 ? esc_left : std::min(wait, esc_left);
  }
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  if (poll(fds, 2, wait) > 0) {
    if (fds[1].revents != 0) DrainWakeFd();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[256];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.Feed(charset_.DecodeInput(std::string_view(buffer, static_cast<size_t>(n))));
        last_input_ms_ = MonotonicMs();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        NoteTerminate();  // the terminal is gone
      }
    }
  }
  if (decoder_.Pending() && MonotonicMs() >= last_input_ms_ + kEscapeDelayMs) decoder_.Flush();
  if (decoder_.TakeBreak()) inband_break_ = true;
  // Keys typed while the notice to enlarge the terminal shows (or while it
  // is too small to show the screen) were typed blind: they must not answer
  // a question the user never saw.
  const bool blind = notice_shown_;
  if (!suspended_ && TakeSignalResize()) HandleResize();
  if (!suspended_ && (blind || TooSmall())) {
    bool any = false;
    std::string text;
    while (decoder_.TakeByte() >= 0) any = true;
    while (decoder_.TakePaste(&text)) any = true;
    if (any) Bell();
    return;
  }
  // The keys go into the type-ahead in order; a paste's mark takes one
  // place, and its text waits beside it, or is lost with it.
  std::string keys;
  int lost = 0;
  for (int byte = decoder_.TakeByte(); byte >= 0; byte = decoder_.TakeByte()) {
    keys.push_back(static_cast<char>(byte));
    if (byte != keys::kExtended) continue;
    const int scan = decoder_.TakeByte();
    if (scan == keys::kPasteMark) {
      keys.pop_back();
      lost += type_ahead_.Push(keys);
      keys.clear();
      std::string text;
      decoder_.TakePaste(&text);
      lost += type_ahead_.PushPaste(std::move(text));
      continue;
    }
    if (scan >= 0) keys.push_back(static_cast<char>(scan));
    // The three bytes of a character the code page lacks.
    for (int k = 0; scan == keys::kUncoded && k < 3; ++k) {
      const int b = decoder_.TakeByte();
      if (b >= 0) keys.push_back(static_cast<char>(b));
    }
  }
  lost += type_ahead_.Push(keys);
  if (lost > 0) Bell();
}

bool TerminalPlatform::TakePaste(std::string* text) { return type_ahead_.TakePaste(text); }

void TerminalPlatform::SetBracketedPaste(bool on) {
  std::fflush(stdout);
  const char* mode = on ? "\x1b[?2004h" : "\x1b[?2004l";
  for (size_t done = 0, size = std::strlen(mode); done < size;) {
    const ssize_t n = write(STDOUT_FILENO, mode + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

int TerminalPlatform::NextKeyByte(int timeout_ms) {
  const int64_t deadline = timeout_ms < 0 ? -1 : MonotonicMs() + timeout_ms;
  for (;;) {
    if (type_ahead_.HasByte()) return type_ahead_.TakeByte();
    if (TakeSignalBreak()) inband_break_ = true;
    if (inband_break_ || SignalTerminate()) return -1;
    if (TakeSignalResize()) HandleResize();
    const int64_t now = MonotonicMs();
    if (deadline >= 0 && now >= deadline) {
      ReadInput(0);
      return type_ahead_.TakeByte();
    }
    ReadInput(deadline < 0 ? -1 : static_cast<int>(deadline - now));
  }
}

bool TerminalPlatform::KeyWaiting() {
  if (!type_ahead_.HasByte()) ReadInput(0);
  return type_ahead_.HasByte();
}

// Everything the terminal has sent so far goes, an unfinished escape
// sequence included once its escape delay has run out, so that the rest of
// a sequence cannot arrive later as plain keys.
void TerminalPlatform::DropTypeAhead() {
  for (int reads = 0; reads < 64; ++reads) {  // what a read leaves behind, too
    type_ahead_.Clear();
    ReadInput(0);
    if (!type_ahead_.HasByte()) break;
  }
  for (int tries = 0; decoder_.Pending() && tries < 4; ++tries) ReadInput(kEscapeDelayMs);
  type_ahead_.Clear();
}

void TerminalPlatform::Bell() {
  if (started_ && !suspended_) beep();
}

int64_t TerminalPlatform::MonotonicMs() { return ClockMs(CLOCK_MONOTONIC); }

LocalTime TerminalPlatform::Now() { return SystemLocalTime(); }

void TerminalPlatform::Sleep(int ms) {
  const int64_t deadline = MonotonicMs() + std::max(0, ms);
  for (;;) {
    if (TakeSignalBreak()) inband_break_ = true;
    if (inband_break_ || SignalTerminate()) return;
    if (TakeSignalResize()) HandleResize();
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return;
    struct pollfd fd = {WakeFd(), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) > 0) DrainWakeFd();
  }
}

bool TerminalPlatform::TakeBreakNote() {
  if (TakeSignalBreak()) inband_break_ = true;
  const bool noted = inband_break_;
  inband_break_ = false;
  return noted;
}

bool TerminalPlatform::TerminateRequested() { return SignalTerminate(); }

void TerminalPlatform::SuspendScreen() {
  if (!started_ || suspended_) return;
  SetBracketedPaste(false);
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalPlatform::ResumeScreen() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  SetBracketedPaste(true);
  clearok(curscr, TRUE);
  shown_valid_ = false;
  cursor_state_ = -1;
  if (TakeSignalResize()) {
    HandleResize();
  } else {
    Present();
  }
}

void TerminalPlatform::WriteHandedOver(std::string_view utf8) {
  std::fflush(stdout);
  const std::string encoded = charset_.EncodeText(utf8);
  std::string_view text(encoded);
  while (!text.empty()) {
    const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void TerminalPlatform::ClearHandedOver() {
  if (!started_) return;
  char* clear = tigetstr(const_cast<char*>("clear"));
  if (clear == nullptr || clear == reinterpret_cast<char*>(-1)) return;
  std::fflush(stdout);
  putp(clear);
  std::fflush(stdout);
}

void TerminalPlatform::ToLastRowHandedOver() {
  if (!started_) return;
  struct winsize ws;
  const int rows = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 ? ws.ws_row : kScreenRows;
  char* move = tigetstr(const_cast<char*>("cup"));
  char* clear = tigetstr(const_cast<char*>("el"));
  std::fflush(stdout);
  if (move != nullptr && move != reinterpret_cast<char*>(-1)) putp(tiparm(move, rows - 1, 0));
  if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) putp(clear);
  std::fflush(stdout);
}

// Reads one key in raw mode; the rest of a key's sequence (arrows, function
// keys) is read with it, so that none of it is left for the program.
void TerminalPlatform::WaitKeyHandedOver() {
  struct termios saved;
  const bool have_modes = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_modes) {
    struct termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char buffer[64];
  for (;;) {
    if (SignalTerminate()) break;
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, 200);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      NoteTerminate();  // the terminal is gone
      break;
    }
    while (poll(&fd, 1, kEscapeDelayMs) > 0 && read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    break;
  }
  if (have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void TerminalPlatform::Exit(int code) {
  Stop();
  std::exit(ExitCodeAfter(code));
}

int ExitCodeAfter(int code) {
  // The orderly shutdown a signal asked for ends as a shell reports a
  // command the signal ended, so that a script can tell.
  return code == 0 && TerminateSignal() != 0 ? 128 + TerminateSignal() : code;
}

int RunOnTerminal(int argc, char** argv, int (*program)(int, char**), std::string_view name) {
  TerminalPlatform terminal;
  std::string error;
  if (!terminal.Start(&error)) {
    std::string shown(name);
    if (shown.empty()) shown = argc > 0 && argv[0] != nullptr ? argv[0] : "folix";
    std::fprintf(stderr, "%s: %s\n", shown.c_str(), error.c_str());
    return 1;
  }
  Platform* previous = InstallPlatform(&terminal);
  int code = 0;
  try {
    code = program(argc, argv);
  } catch (...) {
    terminal.Stop();
    InstallPlatform(previous);
    throw;
  }
  terminal.Stop();
  InstallPlatform(previous);
  return ExitCodeAfter(code);
}

}  // namespace folix
