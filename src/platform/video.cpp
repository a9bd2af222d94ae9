// The virtual text screen and its window model.
#include "platform/video.h"

#include <cstring>

#include "base/state_reset.h"
#include "platform/platform.h"

namespace folix {

uint8_t VideoMemory[kScreenBytes];
TextWindowState TextWindow;

namespace {

const bool registered = RegisterEarlyStateReset(ResetVideo);

bool OnScreen(int x, int y) {
  return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows;
}

// Both edges belong to the window, hence the 1: columns 10 to 20 are 11 wide.
int WindowWidth() { return TextWindow.right - TextWindow.left + 1; }
int WindowHeight() { return TextWindow.bottom - TextWindow.top + 1; }

// Blanks screen row y from column x1 to x2 in attr.
void BlankSpan(int y, int x1, int x2, uint8_t attr) {
  for (int x = x1; x <= x2; ++x) PokeCell(x, y, ' ', attr);
}

// Moves the window's rows up one and blanks its bottom row.
void ScrollWindowUp() {
  const TextWindowState& w = TextWindow;
  const int bytes = WindowWidth() * 2;
  // Going from the top down, each row is copied before the next step overwrites it. Only the
  // window's columns move, two bytes a cell, so the screen beside it stays as it was.
  for (int y = w.top; y < w.bottom; ++y) {
    std::memmove(&VideoMemory[CellOffset(w.left, y)],
                 &VideoMemory[CellOffset(w.left, y + 1)], bytes);
  }
  BlankSpan(w.bottom, w.left, w.right, w.attr);
}

// Goes to the next line of the window, scrolling at the bottom.
void NewLine() {
  if (TextWindow.cursor_y < WindowHeight()) {
    ++TextWindow.cursor_y;
  } else {
    // The cursor stays on the bottom row, which is now blank.
    ScrollWindowUp();
  }
}

}  // namespace

void ResetVideo() {
  TextWindow = TextWindowState{};
  for (int i = 0; i < kScreenBytes; i += 2) {
    VideoMemory[i] = ' ';
    VideoMemory[i + 1] = 0x07;
  }
}

void PokeCell(int x, int y, uint8_t ch, uint8_t attr) {
  if (!OnScreen(x, y)) return;
  VideoMemory[CellOffset(x, y)] = ch;
  VideoMemory[CellOffset(x, y) + 1] = attr;
}

uint8_t PeekChar(int x, int y) {
  return OnScreen(x, y) ? VideoMemory[CellOffset(x, y)] : 0;
}

uint8_t PeekAttr(int x, int y) {
  return OnScreen(x, y) ? VideoMemory[CellOffset(x, y) + 1] : 0;
}

// Only the bounds and the cursor change; the cells and the current attribute stay.
void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 ||
      y1 > y2) {
    return;
  }
  TextWindow.left = x1;
  TextWindow.top = y1;
  TextWindow.right = x2;
  TextWindow.bottom = y2;
  TextWindow.cursor_x = 1;
  TextWindow.cursor_y = 1;
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight()) return;
  TextWindow.cursor_x = x;
  TextWindow.cursor_y = y;
}

int WhereX() { return TextWindow.cursor_x; }
int WhereY() { return TextWindow.cursor_y; }

void TextColor(int fg) {
  // Keeps the background and drops the old foreground and blink. From 0x1F, colour 0x14 gives
  // 0x10, then 0x14, then 0x94 with the blink bit.
  uint8_t a = TextWindow.attr & 0x70;
  a |= static_cast<uint8_t>(fg & 0x0F);
  if (fg & 0x10) a |= 0x80;  // the blink bit
  TextWindow.attr = a;
}

void TextBackground(int bg) {
  // 0x8F keeps blink and foreground; the colour is cut to three bits, so 9 acts as 1 and turns
  // 0x07 into 0x17.
  TextWindow.attr = static_cast<uint8_t>((TextWindow.attr & 0x8F) | ((bg & 7) << 4));
}

void SetTextAttr(uint8_t attr) { TextWindow.attr = attr; }
uint8_t GetTextAttr() { return TextWindow.attr; }
void LowVideo() { TextWindow.attr &= static_cast<uint8_t>(~0x08); }

void ClrScr() {
  for (int y = TextWindow.top; y <= TextWindow.bottom; ++y) {
    BlankSpan(y, TextWindow.left, TextWindow.right, TextWindow.attr);
  }
  TextWindow.cursor_x = 1;
  TextWindow.cursor_y = 1;
}

void ClrEol() {
  // Window and cursor both count from 1, so one is taken off their sum: top 5 and cursor row 3
  // mean screen row 7.
  const int y = TextWindow.top + TextWindow.cursor_y - 1;
  BlankSpan(y, TextWindow.left + TextWindow.cursor_x - 1, TextWindow.right,
            TextWindow.attr);
}

void WriteChar(uint8_t ch) {
  PokeCell(TextWindow.left + TextWindow.cursor_x - 1,
           TextWindow.top + TextWindow.cursor_y - 1, ch, TextWindow.attr);
  // The wrap comes right after the last column is written, not before the next character. Filling
  // the bottom right cell therefore scrolls the window at once; PokeCell can fill it without that.
  if (TextWindow.cursor_x < WindowWidth()) {
    ++TextWindow.cursor_x;
  } else {
    TextWindow.cursor_x = 1;
    NewLine();
  }
}

void WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void WriteLineBreak() {
  // After text that exactly filled a row the cursor is already on the next one, so a break here
  // leaves an empty row.
  TextWindow.cursor_x = 1;
  NewLine();
}

void WriteAt(int x, int y, std::string_view text) {
  // A position outside the window is ignored, and the text then goes where the cursor already was.
  GotoXY(x, y);
  WriteText(text);
}

void SetCursorVisible(bool on) { TextWindow.cursor_visible = on; }

std::string ScreenRowText(int y) {
  std::string row;
  // A row off the screen gives an empty string, not 80 blanks.
  if (y < 1 || y > kScreenRows) return row;
  row.reserve(kScreenColumns);
  for (int x = 1; x <= kScreenColumns; ++x) row.push_back(static_cast<char>(PeekChar(x, y)));
  return row;
}

}  // namespace folix
