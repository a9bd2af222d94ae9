// The terminal platform over terminfo.
#include "platform/terminal_platform.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/cp437.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_signals.h"

namespace folix {

namespace {

// Runs a full-screen program on a real terminal through ncurses. Start takes the terminal over and
// Stop gives it back; in between, Present compares the virtual screen with a copy of what was last
// drawn and redraws the cells that differ. Input goes through ReadInput into the key decoder and
// on to the type-ahead, from which NextKeyByte hands out bytes, and the waiting loops also look at
// the signal notes. SuspendScreen and ResumeScreen enclose a time when other output owns the
// terminal, during which Present does nothing.
constexpr int kEscapeDelayMs = 25;
constexpr char kTooSmallNotice[] = "FOLIX needs a terminal of at least 80 x 25 - please enlarge it";

// The terminal that is running now, for the exit hook.
TerminalPlatform* active_terminal = nullptr;

// Registered with atexit, so that std::exit called from elsewhere still restores the terminal.
// After an ordinary Stop the pointer is null and nothing happens.
void StopActiveTerminal() {
  if (active_terminal != nullptr) active_terminal->Stop();
}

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
  // A terminal that cannot move its cursor (TERM=dumb) would get the
  // screen as one run of text: refused as an unknown type is.
  if (!writer_.Load(error)) {
    RemoveTerminalSignals();
    return false;
  }
  SetTerminalModes();
  SetUpColors();
  BuildGlyphs();
  alternate_screen_ = writer_.HasAlternateScreen();
  decoder_ = KeyDecoder(TerminfoKeySequences());
  writer_.ReadSize(true);
  writer_.Enter();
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
    // holding the program's last screen, the cursor on the bottom line
    // (where Leave puts it).
    writer_.ClearAll();
  }
  if (!suspended_) {
    SetBracketedPaste(false);
    writer_.Leave();
    RestoreShellModes();
  }
  suspended_ = false;
  writer_.Unload();
  RemoveTerminalSignals();
  std::fflush(stdout);
  if (active_terminal == this) active_terminal = nullptr;
}

// Ctrl-C stays a signal; the keys that would kill, stop or freeze the
// program are off; line ends go out as they are written.
void TerminalPlatform::SetTerminalModes() {
  struct termios t;
  have_modes_ = tcgetattr(STDIN_FILENO, &t) == 0;
  if (!have_modes_) return;
  shell_modes_ = t;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  t.c_lflag |= ISIG | NOFLSH;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
  program_modes_ = t;
}

void TerminalPlatform::RestoreShellModes() {
  if (have_modes_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes_);
}

void TerminalPlatform::SetUpColors() {
  const bool no_color = std::getenv("NO_COLOR") != nullptr && *std::getenv("NO_COLOR") != '\0';
  color_mode_ = ChooseColorMode(writer_.HasColors(), writer_.Colors(), writer_.ColorPairs(), no_color);
  for (int attr = 0; attr < 256; ++attr) {
    const CellStyle s = StyleForAttribute(static_cast<uint8_t>(attr), color_mode_);
    CellLook& look = looks_[attr];
    look = CellLook{};
    look.fg = s.fg;
    look.bg = s.bg;
    look.bold = s.bold;
    look.reverse = s.reverse;
    look.blink = s.blink;
    blanks_[attr] = s.blank;
  }
}

void TerminalPlatform::BuildGlyphs() {
  for (int b = 0; b < 256; ++b) {
    const TerminalGlyph glyph = charset_.Glyph(static_cast<uint8_t>(b));
    glyph_kind_[b] = glyph.kind;
    glyph_drawn_[b] = false;
    switch (glyph.kind) {
      case TerminalGlyph::kText: {
        std::string utf8;
        AppendUtf8(glyph.ch, &utf8);
        glyph_text_[b] = charset_.IsUtf8() ? utf8 : charset_.EncodeText(utf8);
        break;
      }
      case TerminalGlyph::kLineDrawing: {
        // The terminal's own line drawing (terminfo acsc), or an ASCII
        // stand-in where it has none.
        bool drawn = false;
        glyph_text_[b] = writer_.LineDrawing(static_cast<char>(glyph.ch), &drawn);
        glyph_drawn_[b] = drawn;
        break;
      }
      case TerminalGlyph::kBlock: glyph_text_[b] = " "; break;
      case TerminalGlyph::kMissing: glyph_text_[b] = "?"; break;
    }
  }
}

bool TerminalPlatform::TooSmall() const {
  return writer_.Rows() < kScreenRows || writer_.Columns() < kScreenColumns;
}

void TerminalPlatform::DrawCell(int x, int y) {
  const int offset = CellOffset(x, y);
  const uint8_t attr = VideoMemory[offset + 1];
  const uint8_t b = VideoMemory[offset];
  CellLook look = looks_[attr];
  if (blanks_[attr]) {
    writer_.Put(y - 1, x - 1, " ", look);
    return;
  }
  if (glyph_kind_[b] == TerminalGlyph::kBlock) look.reverse = !look.reverse;
  look.line_drawing = glyph_drawn_[b];
  writer_.Put(y - 1, x - 1, glyph_text_[b], look);
}

void TerminalPlatform::ShowCursor() {
  const TextWindowState& w = TextWindow;
  const int x = std::clamp(w.left + w.cursor_x - 1, 1, kScreenColumns);
  const int y = std::clamp(w.top + w.cursor_y - 1, 1, kScreenRows);
  const int wanted = w.cursor_visible ? 1 : 0;
  // Visible, the cursor is a block where the terminal has one, as the
  // program sets it.
  writer_.SetCursor(y - 1, x - 1, wanted == 1 ? 2 : 0);
  cursor_state_ = wanted;
}

void TerminalPlatform::Present() {
  if (!started_ || suspended_) return;
  if (TooSmall()) {
    if (!notice_shown_) {
      writer_.ClearAll();
      writer_.PutText(0, 0, kTooSmallNotice);
      writer_.SetCursor(-1, -1, 0);
      cursor_state_ = 0;
      notice_shown_ = true;
      shown_valid_ = false;
    }
    writer_.Flush();
    return;
  }
  if (notice_shown_) {
    writer_.ClearAll();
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
  writer_.Flush();
}

// A stop request: the terminal is given back as for a DOS command, the
// program stops, and when it is continued it takes the terminal again and
// draws the whole screen.
void TerminalPlatform::HandleStop() {
  if (!started_ || suspended_) return;  // while the shell has it, a stop is the system's own
  SuspendScreen();
  raise(SIGTSTP);
  ResumeScreen();
}

void TerminalPlatform::HandleResize() {
  writer_.ReadSize(false);
  writer_.ClearAll();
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
  writer_.Flush();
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
    if (TakeSignalStop()) HandleStop();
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
  // A read takes at most 256 bytes, so longer input needs several rounds; the limit of 64 ends the
  // loop even if input keeps coming.
  for (int reads = 0; reads < 64; ++reads) {  // what a read leaves behind, too
    type_ahead_.Clear();
    ReadInput(0);
    if (!type_ahead_.HasByte()) break;
  }
  for (int tries = 0; decoder_.Pending() && tries < 4; ++tries) ReadInput(kEscapeDelayMs);
  type_ahead_.Clear();
}

void TerminalPlatform::Bell() {
  if (started_ && !suspended_) writer_.Bell();
}

int64_t TerminalPlatform::MonotonicMs() { return ClockMs(CLOCK_MONOTONIC); }

LocalTime TerminalPlatform::Now() { return SystemLocalTime(); }

void TerminalPlatform::Sleep(int ms) {
  const int64_t deadline = MonotonicMs() + std::max(0, ms);
  for (;;) {
    if (TakeSignalBreak()) inband_break_ = true;
    if (inband_break_ || SignalTerminate()) return;
    if (TakeSignalStop()) HandleStop();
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
  if (have_modes_) tcgetattr(STDIN_FILENO, &program_modes_);
  writer_.Leave();
  RestoreShellModes();
  // While the shell has the terminal (a DOS command runs, or a stop), a
  // stop request stops the program as the system does, the command with
  // it, unless the program was started with stop requests ignored.
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(SIGTSTP, nullptr, &stop_action_);
  if (stop_action_.sa_handler != SIG_IGN) sigaction(SIGTSTP, &plain, nullptr);
  suspended_ = true;
}

void TerminalPlatform::ResumeScreen() {
  if (!started_ || !suspended_) return;
  suspended_ = false;
  sigaction(SIGTSTP, &stop_action_, nullptr);
  if (have_modes_) tcsetattr(STDIN_FILENO, TCSANOW, &program_modes_);
  writer_.Enter();
  SetBracketedPaste(true);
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
  std::fflush(stdout);
  writer_.ClearNow();
}

void TerminalPlatform::ToLastRowHandedOver() {
  if (!started_) return;
  std::fflush(stdout);
  writer_.ToBottomLineNow();
}

// Reads one key in raw mode; the rest of a key's sequence (arrows, function
// keys) is read with it, so that none of it is left for the program.
void TerminalPlatform::WaitKeyHandedOver() {
  struct termios saved;
  const bool have_modes = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_modes) {
    struct termios raw = saved;
    // With ISIG off, Ctrl-C counts as the awaited key instead of raising a signal.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char buffer[64];
  for (;;) {
    if (SignalTerminate()) break;
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    // The wake pipe is not watched here, so the timeout makes the loop look at the terminate note
    // at least every 200 ms.
    const int ready = poll(&fd, 1, 200);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      NoteTerminate();  // the terminal is gone
      break;
    }
    // Discards further bytes until the terminal has been silent for 25 ms.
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
