// Framed boxes, the patterned background and the screen save stack.
//
// A screen puts a box up with DrawBox, which first pushes a copy of the whole
// screen, and takes it away with CloseBox, which pops that copy back. Boxes
// therefore nest like a stack. The bottom copy, pushed once at start-up, is
// the screen as the program found it; Shutdown pops everything down to it.
//
// Text positions that screens use are relative to the work window: columns
// 1-80, rows 2-25 while the top line is shown (TopLineInUse), rows 1-25
// otherwise. Box coordinates are absolute screen coordinates. Every call here
// that changes the window leaves the work window active when it returns.
#ifndef FOLIX_SCREEN_BOXES_H_
#define FOLIX_SCREEN_BOXES_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video.h"

namespace folix {

inline constexpr int kMaxSaveDepth = 10;

// One full-screen copy of the video memory.
using ScreenCopy = std::array<uint8_t, kScreenBytes>;

// The segment the text video memory had on the PC: 0xB800 (colour adapter)
// or 0xB000 (monochrome mode 7). Kept for the record; the virtual screen
// (VideoMemory) is always used.
extern uint16_t VideoSegment;

// Slots 1..SaveDepth hold the pushed screen copies, newest last; slot 0
// stands for the video memory itself and stays empty.
extern std::array<std::unique_ptr<ScreenCopy>, kMaxSaveDepth + 1> ScreenSaveStack;
extern uint8_t SaveDepth;  // copies on the stack, 0-10

// The text the next DrawBox centres on its top edge. " " (one space) and the
// empty string draw no header.
extern std::string BoxHeader;
// Sets BoxHeader to " ": the next box gets no header. (Assigning the
// one-character literal directly trips a false -Wrestrict of g++ 12 under
// the sanitizers.)
void ClearBoxHeader();
// Box interiors use InsideColor instead of NormalColor. Pick lists set it
// true, the main screens false before they draw; DrawBox never resets it.
extern bool MenuColors;
// Boxes open in two steps (a smaller frame first, 30 ms, then the full one;
// without the 30 ms while a key is typed ahead).
extern bool ExplodeBoxes;
// Screen row 1 holds the status line and the work window starts at row 2.
extern bool TopLineInUse;
// Row of the message line within the work window: 25, or 24 while the top
// line is in use (screen row 25 in both cases).
extern uint8_t MessageRow;

// Box styles: single line, double line, solid block.
enum BoxStyle : int { kSingleLine = 0, kDoubleLine = 1, kSolidBox = 2 };

// Start-up initialisation of the kit: VideoSegment, an empty save stack,
// NextPickItem 1, TopLineInUse false, ColorMenuMode false, MessageRow 25.
// Frees any copies still held.
void InitScreenKit();

// Pushes a copy of the whole screen. At a depth of 10 (a caller error the
// program never commits) the push is only counted, so that the matching
// RestoreScreen stays paired; the screen is not copied.
void SaveScreen();

// Pops the newest copy back onto the screen and frees it; while the top line
// is in use screen row 1 keeps what the clock shows now. With an empty stack
// nothing happens.
void RestoreScreen();

// The name under which screens remove the box they opened: RestoreScreen.
void CloseBox();

// Saves the screen, then draws a box of `style` (0, 1 or 2; other values
// draw as 0) whose interior is columns x1..x2-1 and rows y1..y2-1 (screen
// coordinates) and whose frame runs one cell outside it: columns x1-1 and x2,
// rows y1-1 and y2. With `shadow`, two blank columns right of the frame and
// one blank row below it, offset one row down and two columns right, in the
// background colour ShadowColor.fg. BoxHeader (unless " " or empty) is
// written centred on the top edge in HeaderColor. The interior is cleared in
// InsideColor when MenuColors is set, else NormalColor, which stays current.
// Requires x1 >= 2, y1 >= 2, x2 > x1, y2 > y1 (and x2 <= 78, y2 <= 24 with a
// shadow); cells that would fall off the screen are not drawn. On return the
// work window is active and exactly one copy more is on the stack.
void DrawBox(int x1, int y1, int x2, int y2, int style, bool shadow);

// Clears the active window in the current attribute, then fills every cell
// of screen rows 1 (2 while the top line is in use) to 24 with `ch` in
// NormalColor. Row 25 keeps what the clearing left there.
void PaintBackground(uint8_t ch);

// Stores `attr` as the attribute of the cell at column x, row y (screen
// coordinates); the character stays. Off-screen cells are ignored.
void PutAttribute(int x, int y, uint8_t attr);

// Makes the work window the active window (cursor at its top-left).
void ResetWorkWindow();
// The screen row of the work window's first row: 2 while the top line is in
// use, else 1.
int WorkWindowTop();

// Frees the save stack and puts every flag and value of the kit back to its
// start (BoxHeader " ", MenuColors false, ExplodeBoxes false) (for tests).
void ResetScreenKitState();

}  // namespace folix

#endif  // FOLIX_SCREEN_BOXES_H_
