// The terminal's screen through terminfo, written in one buffer.
#include "platform/terminal_writer.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace folix {

namespace {

// The buffer tputs writes into (padding included).
std::string* tputs_target = nullptr;

// tputs takes a plain function without a context argument, so the buffer reaches it through
// tputs_target, which Emit sets just around the call.
int PutToTarget(int c) {
  tputs_target->push_back(static_cast<char>(c));
  return c;
}

// The string capability `name` of the loaded entry; empty when it has none.
std::string StringCap(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // terminfo answers null for a capability the entry lacks and -1 for a name that is no string
  // capability; both become empty, which Emit skips.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

int NumberCap(const char* name) {
  const int value = tigetnum(const_cast<char*>(name));
  return value > 0 ? value : 0;
}

bool FlagCap(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// A positive number in the environment variable `name`, else 0.
int EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The whole value must be a number from 1 to 9999: "80x", "-5" and "10000" all give 0, and the
  // caller keeps the size it had.
  return *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// What a line drawing letter looks like in plain ASCII.
char StandInFor(char letter) {
  switch (letter) {
    case 'q': case 's': case 'o': case 'p': case 'r': return '-';
    case 'x': return '|';
    case 'a': return ':';
    case 'h': case 'i': case '0': case 'g': return '#';
    case 'f': return '\'';
    case '~': return 'o';
    case 'y': case ',': return '<';
    case 'z': case '+': return '>';
    case '.': return 'v';
    case '-': return '^';
    case '{': return '*';
    case '|': return '!';
    case '}': return 'f';
    default: return '+';  // corners, tees, crossings, the diamond
  }
}

}  // namespace

TerminalWriter::~TerminalWriter() { Unload(); }

bool TerminalWriter::Load(std::string* error) {
  Unload();
  const char* term = std::getenv("TERM");
  const std::string name = term != nullptr ? term : "";
  int status = 0;
  // With a status pointer setupterm returns its failure; given null it would print a message and
  // end the program.
  if (name.empty() || setupterm(name.c_str(), fd_, &status) != 0) {
    *error = "cannot use the terminal type \"" + name + "\"";
    return false;
  }
  loaded_ = true;
  // The colour strings made so far belong to the entry loaded before and would be wrong for a new
  // one.
  setaf_for_.clear();
  setab_for_.clear();
  cup_ = StringCap("cup");
  if (cup_.empty()) {
    Unload();
    *error = "cannot use the terminal type \"" + name + "\": it cannot move the cursor";
    return false;
  }
  colors_ = NumberCap("colors");
  pairs_ = NumberCap("pairs");
  auto_margin_ = FlagCap("am");
  margin_glitch_ = FlagCap("xenl");
  entry_rows_ = NumberCap("lines");
  entry_columns_ = NumberCap("cols");
  clear_ = StringCap("clear");
  sgr0_ = StringCap("sgr0");
  bold_ = StringCap("bold");
  rev_ = StringCap("rev");
  blink_ = StringCap("blink");
  setaf_ = StringCap("setaf");
  setab_ = StringCap("setab");
  op_ = StringCap("op");
  smacs_ = StringCap("smacs");
  rmacs_ = StringCap("rmacs");
  enacs_ = StringCap("enacs");
  acsc_ = StringCap("acsc");
  smkx_ = StringCap("smkx");
  rmkx_ = StringCap("rmkx");
  enter_ca_ = StringCap("smcup");
  exit_ca_ = StringCap("rmcup");
  civis_ = StringCap("civis");
  cnorm_ = StringCap("cnorm");
  cvvis_ = StringCap("cvvis");
  rmam_ = StringCap("rmam");
  smam_ = StringCap("smam");
  el_ = StringCap("el");
  bel_ = StringCap("bel");
  cr_ = StringCap("cr");
  return true;
}

void TerminalWriter::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  if (cur_term != nullptr) del_curterm(cur_term);
}

bool TerminalWriter::HasColors() const {
  return colors_ > 0 && pairs_ > 0 && !setaf_.empty() && !setab_.empty();
}

// Each source overrides or fills in the one before: a window of 24 rows with LINES=30 gives 30
// when the environment counts, and a size of 0 falls back to the entry, then to 24 x 80. The cell
// grid is rebuilt at the end because At computes its index from columns_.
void TerminalWriter::ReadSize(bool from_environment) {
  int height = 0, width = 0;
  struct winsize ws;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0) {
    height = ws.ws_row;
    width = ws.ws_col;
  }
  if (from_environment) {
    if (const int n = EnvironmentNumber("LINES")) height = n;
    if (const int n = EnvironmentNumber("COLUMNS")) width = n;
  }
  if (height <= 0) height = entry_rows_ > 0 ? entry_rows_ : 24;
  if (width <= 0) width = entry_columns_ > 0 ? entry_columns_ : 80;
  rows_ = height;
  columns_ = width;
  ForgetCells(false);
}

void TerminalWriter::Emit(const std::string& capability) {
  if (capability.empty()) return;
  tputs_target = &out_;
  tputs(capability.c_str(), 1, PutToTarget);
  tputs_target = nullptr;
}

// The alternate screen is entered first, so that the clear falls on it and not on the user's
// screen. Marking the cursor shape unknown makes SetCursor send the hiding sequence, and the
// position of -1 keeps it from moving the cursor.
void TerminalWriter::Enter() {
  Emit(enter_ca_);
  Emit(enacs_);
  Emit(smkx_);
  cursor_shape_ = -1;
  SetCursor(-1, -1, 0);
  ClearAll();
}

void TerminalWriter::ResetLook() {
  // An unknown look makes SetLook take its switch-off path, so sgr0 and rmacs are sent even if the
  // plain look was the last one recorded.
  look_known_ = false;
  SetLook(CellLook{});  // also ends line drawing, which sgr0 may not
  if (HasColors()) Emit(op_);
}

// The look is reset before the bottom line is erased, since many terminals erase in the current
// background. The cursor is marked unknown so that MoveTo really sends the motion. At the end
// everything known is forgotten, because others may write to the terminal before the next Enter.
void TerminalWriter::Leave() {
  ResetLook();
  cursor_y_ = cursor_x_ = -1;
  MoveTo(rows_ - 1, 0);
  if (HasColors()) Emit(el_);  // the bottom line in the terminal's colours
  cursor_shape_ = -1;
  Emit(cnorm_);
  Emit(rmkx_);
  Emit(exit_ca_);
  Emit(cr_);
  Flush();
  cursor_y_ = cursor_x_ = -1;
  look_known_ = false;
  ForgetCells(false);
}

void TerminalWriter::ClearAll() {
  ResetLook();
  Emit(clear_);
  // The clear capability also homes the cursor. Without one, neither the cursor's place nor the
  // cells are known, and each later Put writes its cell.
  cursor_y_ = cursor_x_ = clear_.empty() ? -1 : 0;
  ForgetCells(!clear_.empty());
}

// Starts from zeroed bytes so that the comparison of two cells also holds for the unused part of
// text. Longer text is cut to 4 bytes here. The flags are summed bits: bold with blink is 1 + 4 =
// 5.
TerminalWriter::Shown TerminalWriter::ShownAs(std::string_view text, const CellLook& look) {
  Shown shown{};
  shown.length = static_cast<uint8_t>(std::min<size_t>(text.size(), sizeof shown.text));
  std::memcpy(shown.text, text.data(), shown.length);
  shown.fg = static_cast<int8_t>(look.fg);
  shown.bg = static_cast<int8_t>(look.bg);
  shown.flags = static_cast<uint8_t>((look.bold ? 1 : 0) | (look.reverse ? 2 : 0) | (look.blink ? 4 : 0) |
                                     (look.line_drawing ? 8 : 0));
  return shown;
}

void TerminalWriter::ForgetCells(bool cleared) {
  // An unknown cell has length 0, so it matches no non-empty text and the next Put there is sent.
  cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_),
                cleared ? ShownAs(" ", CellLook{}) : Shown{});
}

void TerminalWriter::MoveTo(int y, int x) {
  if (y == cursor_y_ && x == cursor_x_) return;
  Emit(tiparm(cup_.c_str(), y, x));
  cursor_y_ = y;
  cursor_x_ = x;
}

// Single attributes are only switched on here; switching one off, or going back to a default
// colour, means sgr0 and building the look up again. From bold in colour 1 to plain colour 1, sgr0
// goes out, look_ becomes plain, and the colour is sent once more.
void TerminalWriter::SetLook(const CellLook& look) {
  if (look_known_ && look == look_) return;
  const bool off = !look_known_ || (look_.bold && !look.bold) || (look_.reverse && !look.reverse) ||
                   (look_.blink && !look.blink) || (look_.fg >= 0 && look.fg < 0) ||
                   (look_.bg >= 0 && look.bg < 0);
  if (off) {
    // Read before look_ is overwritten: sgr0 may leave line drawing on, and the fresh look_ claims
    // it is off.
    const bool line_drawing = !look_known_ || look_.line_drawing;
    Emit(sgr0_);
    if (line_drawing) Emit(rmacs_);
    look_ = CellLook{};
  }
  if (look.bold && !look_.bold) Emit(bold_);
  if (look.reverse && !look_.reverse) Emit(rev_);
  if (look.blink && !look_.blink) Emit(blink_);
  if (look.fg >= 0 && look.fg != look_.fg) Emit(ColorCap(setaf_, &setaf_for_, look.fg));
  if (look.bg >= 0 && look.bg != look_.bg) Emit(ColorCap(setab_, &setab_for_, look.bg));
  if (look.line_drawing != look_.line_drawing) Emit(look.line_drawing ? smacs_ : rmacs_);
  look_ = look;
  look_known_ = true;
}

const std::string& TerminalWriter::ColorCap(const std::string& cap, std::vector<std::string>* made, int color) {
  // The list grows to the highest colour asked for: colour 4 first makes five entries, four still
  // empty. The returned reference holds until the list next grows, so it is used at once.
  if (made->size() <= static_cast<size_t>(color)) made->resize(static_cast<size_t>(color) + 1);
  std::string& text = (*made)[static_cast<size_t>(color)];
  if (text.empty()) text = tiparm(cap.c_str(), color);
  return text;
}

void TerminalWriter::Put(int y, int x, std::string_view text, const CellLook& look) {
  if (y < 0 || x < 0 || y >= rows_ || x >= columns_) return;
  Shown& cell = At(y, x);
  const Shown wanted = ShownAs(text, look);
  // Text over 4 bytes is recorded cut, so an equal record does not prove an equal cell, and such
  // text is written each time.
  if (text.size() <= sizeof cell.text && cell == wanted) return;
  const bool corner = y == rows_ - 1 && x == columns_ - 1 && auto_margin_;
  // With xenl the terminal holds the wrap back until the next character, so the corner can be
  // written plainly. Otherwise the cell is skipped before its record changes, which keeps the
  // record true.
  if (corner && (rmam_.empty() || smam_.empty()) && !margin_glitch_) return;
  MoveTo(y, x);
  SetLook(look);
  if (corner && !rmam_.empty() && !smam_.empty()) {
    Emit(rmam_);
    out_.append(text);
    Emit(smam_);
  } else {
    out_.append(text);
  }
  cell = wanted;
  // At the right margin the cursor's place depends on the terminal.
  if (x + 1 < columns_) {
    cursor_x_ = x + 1;
  } else {
    cursor_y_ = cursor_x_ = -1;
  }
}

void TerminalWriter::PutText(int y, int x, std::string_view text) {
  for (size_t i = 0; i < text.size() && x + static_cast<int>(i) < columns_; ++i) {
    Put(y, x + static_cast<int>(i), text.substr(i, 1), CellLook{});
  }
}

void TerminalWriter::SetCursor(int y, int x, int shape) {
  if (shape != cursor_shape_) {
    if (shape == 0) {
      Emit(civis_);
    } else if (shape == 2 && !cvvis_.empty()) {
      Emit(cvvis_);
    } else {
      Emit(cnorm_);
    }
    cursor_shape_ = shape;
  }
  // A position outside the screen changes only the visibility; Enter relies on this.
  if (y >= 0 && x >= 0 && y < rows_ && x < columns_) MoveTo(y, x);
}

void TerminalWriter::Bell() {
  Emit(bel_);
  Flush();
}

void TerminalWriter::Flush() {
  std::string_view text(out_);
  // A write may take only part: of 30 bytes with 10 taken, the remaining 20 go in the next round.
  while (!text.empty()) {
    const ssize_t n = write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal another program left non-blocking: wait until it takes
      // more.
      struct pollfd ready = {fd_, POLLOUT, 0};
      if (poll(&ready, 1, 1000) >= 0 || errno == EINTR) continue;
    }
    if (n <= 0) break;  // the terminal is gone: nothing more to show
    text.remove_prefix(static_cast<size_t>(n));
  }
  // Also dropped after a failure, so that output for a lost terminal does not pile up.
  out_.clear();
}

void TerminalWriter::ClearNow() {
  Emit(clear_);
  Flush();
}

// Asks for the window's height afresh, since it may have changed during the handover while rows_
// stayed. Rows count from 0, so a height of 25 addresses row 24.
void TerminalWriter::ToBottomLineNow() {
  int height = 0;
  struct winsize ws;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0) height = ws.ws_row;
  if (height <= 0) height = rows_ > 0 ? rows_ : 25;
  Emit(tiparm(cup_.c_str(), height - 1, 0));
  Emit(el_);
  Flush();
}

std::string TerminalWriter::LineDrawing(char letter, bool* drawn) const {
  for (size_t i = 0; i + 1 < acsc_.size(); i += 2) {
    if (acsc_[i] == letter && !smacs_.empty()) {
      *drawn = true;
      return std::string(1, acsc_[i + 1]);
    }
  }
  *drawn = false;
  return std::string(1, StandInFor(letter));
}

}  // namespace folix
