// The terminal's screen written through its terminfo entry.
//
// The writer knows what the terminal shows (each cell's text and look, the
// cursor's place and the look in force) and writes only what a change
// needs: a cursor motion where the next cell is not where the cursor
// stands, the look where it differs, the cell's text. What it writes waits
// in one buffer and goes to the terminal in one write at Flush, so that a
// screen arrives whole, not line by line.
//
// Looks: the terminal's colours (setaf, setab) by ANSI number, bold,
// reverse video, blink and its line drawing (smacs, rmacs, the letters of
// acsc; where the terminal has no line drawing for a letter, an ASCII
// stand-in is written instead: + for corners and crossings, - and | for
// lines, : for the shades, # for blocks). A look that switches an
// attribute off starts from sgr0.
//
// The cell at the bottom right corner of the terminal is written with the
// automatic margin switched off (rmam, smam) where the terminal wraps at
// the margin and would scroll there; a terminal that can do neither keeps
// what the corner showed.
#ifndef FOLIX_PLATFORM_TERMINAL_WRITER_H_
#define FOLIX_PLATFORM_TERMINAL_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

// How a cell looks: colours by ANSI number (-1: the terminal's own, as in
// monochrome), attributes, and whether its text is a line drawing letter.
struct CellLook {
  int fg = -1, bg = -1;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool line_drawing = false;
  bool operator==(const CellLook&) const = default;
};

class TerminalWriter {
 public:
  // Writes to `fd` (standard output unless a test asks for another).
  explicit TerminalWriter(int fd = 1) : fd_(fd) {}
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Reads the terminfo entry of TERM for the terminal. False, with the
  // reason in `error`, when the type is unknown or it cannot move the
  // cursor (TERM=dumb).
  bool Load(std::string* error);
  // Forgets the entry (harmless when none is loaded).
  void Unload();

  // What the entry says.
  bool HasColors() const;
  int Colors() const { return colors_; }
  int ColorPairs() const { return pairs_; }
  bool HasAlternateScreen() const { return !enter_ca_.empty(); }

  // The terminal's size: the window's (TIOCGWINSZ), else the entry's;
  // LINES and COLUMNS in the environment take precedence at the first
  // call, as they do for the screen library.
  void ReadSize(bool from_environment);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Takes the screen: the alternate screen where there is one, line
  // drawing enabled, the keypad in application mode, attributes off, the
  // screen cleared, the cursor hidden.
  void Enter();
  // Gives it back: attributes and colours off, the cursor visible on the
  // bottom line, the keypad in its normal mode, the alternate screen left.
  // Written at once.
  void Leave();
  // Clears the whole terminal in the terminal's own colours.
  void ClearAll();

  // Writes `text` (one cell wide) at row `y`, column `x` (from 0) in `look`
  // unless the cell shows it already.
  void Put(int y, int x, std::string_view text, const CellLook& look);
  // Writes `text` (one cell per byte, plain ASCII) from row `y`, column `x`
  // in the terminal's own look, cut at the right margin.
  void PutText(int y, int x, std::string_view text);
  // Places the cursor, visible (`shape` 1 normal, 2 a block where the
  // terminal has one) or hidden (0).
  void SetCursor(int y, int x, int shape);
  // Rings the bell, at once.
  void Bell();
  // Writes what waits.
  void Flush();
  // While the terminal is handed over (after Leave): clears it, or puts the
  // cursor at the start of its bottom line and clears that line, at once.
  void ClearNow();
  void ToBottomLineNow();
  // The text (as the terminal's set takes it) that stands in for the line
  // drawing `letter` (the VT100 letter, 'q' a horizontal line), and
  // whether it is drawn with the terminal's line drawing.
  std::string LineDrawing(char letter, bool* drawn) const;

 private:
  // What a cell shows: its text (at most 4 bytes; none: unknown) and look.
  struct Shown {
    char text[4];
    uint8_t length;
    int8_t fg, bg;
    uint8_t flags;
    bool operator==(const Shown&) const = default;
  };
  static Shown ShownAs(std::string_view text, const CellLook& look);
  void Emit(const std::string& capability);
  void MoveTo(int y, int x);
  void SetLook(const CellLook& look);
  // Sends the terminal back to its plain look and colours, and knows it.
  void ResetLook();
  // The colour capability `cap` for `color`, made once.
  const std::string& ColorCap(const std::string& cap, std::vector<std::string>* made, int color);
  // Forgets what the cells show (after a clear or a resize).
  void ForgetCells(bool cleared);
  Shown& At(int y, int x) { return cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)]; }

  int fd_;
  bool loaded_ = false;
  int colors_ = 0, pairs_ = 0;
  bool auto_margin_ = false, margin_glitch_ = false;
  int entry_rows_ = 0, entry_columns_ = 0;
  std::string cup_, clear_, sgr0_, bold_, rev_, blink_, setaf_, setab_, op_;
  std::string smacs_, rmacs_, enacs_, acsc_, smkx_, rmkx_, enter_ca_, exit_ca_;
  std::string civis_, cnorm_, cvvis_, rmam_, smam_, el_, bel_, cr_;
  std::vector<std::string> setaf_for_, setab_for_;  // by colour number

  int rows_ = 0, columns_ = 0;
  std::vector<Shown> cells_;
  int cursor_y_ = -1, cursor_x_ = -1;  // -1: unknown
  bool look_known_ = false;
  CellLook look_;
  int cursor_shape_ = -1;  // -1: unknown
  std::string out_;
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_WRITER_H_
