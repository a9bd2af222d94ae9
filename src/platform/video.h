// The virtual text screen and its window model.
//
// The program draws into one 80 x 25 text screen of (character, attribute)
// cells, laid out exactly as the PC's text video memory: 4000 bytes, row by
// row, the character byte (code page 437) first and the attribute second.
// Whole-screen copies, row saves and direct pokes work on `VideoMemory`.
//
// On top of it sits the window model of the PC text layer: one active window
// (screen coordinates, columns and rows counted from 1), a cursor relative to
// the window's top-left corner, a current text attribute, clearing, clearing
// to the end of the line, and character output that advances the cursor,
// wraps at the right edge and scrolls the window up at its bottom.
//
// Nothing here touches the terminal: the platform layer presents
// `VideoMemory` whenever the program waits.
#ifndef FOLIX_PLATFORM_VIDEO_H_
#define FOLIX_PLATFORM_VIDEO_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

// The text video memory. Cell (x, y) starts at byte (y-1)*160 + (x-1)*2.
extern uint8_t VideoMemory[kScreenBytes];

// The window model's state; read it through the calls below.
struct TextWindowState {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
  int cursor_x = 1, cursor_y = 1;  // relative to the window, from 1
  uint8_t attr = 0x07;             // current text attribute
  bool cursor_visible = false;     // the text cursor's visibility
};
extern TextWindowState TextWindow;

// Puts the window model and the screen back to their start: full-screen
// window, cursor at its top-left, attribute 7, all cells blank in 7.
void ResetVideo();

// Byte offset of the cell at column x, row y (screen coordinates, from 1).
constexpr int CellOffset(int x, int y) { return (y - 1) * 160 + (x - 1) * 2; }

// Direct cell access, screen coordinates. Out-of-screen cells are ignored on
// write and read as (0, 0).
void PokeCell(int x, int y, uint8_t ch, uint8_t attr);
uint8_t PeekChar(int x, int y);
uint8_t PeekAttr(int x, int y);

// Makes (x1, y1)-(x2, y2), screen coordinates, the active window and puts
// the cursor at its top-left. Invalid corners leave the window unchanged.
void Window(int x1, int y1, int x2, int y2);

// Moves the cursor to (x, y) within the active window; positions outside the
// window are ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

// Sets the foreground (0-15, 16+ blinks as on the PC: stored as bit 7) or the
// background (0-7) of the current attribute.
void TextColor(int fg);
void TextBackground(int bg);
// Sets the whole current attribute.
void SetTextAttr(uint8_t attr);
uint8_t GetTextAttr();
// Clears the intensity bit of the current foreground.
void LowVideo();

// Fills the active window with blanks in the current attribute and puts the
// cursor at its top-left.
void ClrScr();
// Blanks from the cursor to the window's right edge; the cursor stays.
void ClrEol();

// Writes one character at the cursor in the current attribute and advances
// it. Every byte is shown as its picture: 7 is the dot, 8 and 10 the
// inverse circles, 13 the note; none moves the cursor otherwise, rings or
// scrolls, so that text from a file never acts on the screen. Past the
// right edge the cursor moves to the next line; past the bottom the window
// scrolls up one line.
void WriteChar(uint8_t ch);
// Writes each byte of text with WriteChar.
void WriteText(std::string_view text);
// Ends the line the program writes: the cursor goes to column 1 of the next
// row of the window, which scrolls up one line at its bottom.
void WriteLineBreak();
// WriteText at (x, y) of the active window.
void WriteAt(int x, int y, std::string_view text);

// Shows or hides the text cursor.
void SetCursorVisible(bool on);

// The text of screen row y (1-25), 80 bytes of code page 437.
std::string ScreenRowText(int y);

}  // namespace folix

#endif  // FOLIX_PLATFORM_VIDEO_H_
