// The message line: help lines, timed notices and coded error messages.
//
// Every screen talks to the user through the bottom row of the screen
// (screen row 25, row `MessageRow` of the work window). A help line stays
// until the line is written again; a timed notice covers the line for a
// while and then gives back, cell for cell, what the row showed before; a
// coded error message turns a three-letter code into its fixed text, shows
// it as a timed notice with a beep and sets `ErrorShown`, which callers
// clear before an operation and test after it.
//
// Texts longer than 80 characters are cut to 80. Nothing here ever writes
// outside screen row 25, and the message line never scrolls the screen.
#ifndef FOLIX_INPUT_MESSAGES_H_
#define FOLIX_INPUT_MESSAGES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "input/message_codes.h"
#include "input/printer_state.h"

namespace folix {

// Milliseconds that error messages and most notices stay up (1500 with the
// built-in defaults).
extern uint16_t ErrorDelay;
// Milliseconds of the notices "Record inserted!", "Record modified!",
// "Record deleted!" and "Record unchanged!" (500 with the built-in defaults).
extern uint16_t NoticeDelay;
// Set by every coded message; cleared by callers (and by the field editor
// before every key).
extern bool ErrorShown;
// Set when the code "DRN" is shown; the entry form reads and clears it.
extern bool DuplicateRefNo;

// Alignment of ShowNotice.
enum NoticeAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// The prefix in front of every coded message's text.
inline constexpr char kErrorPrefix[] = "*** Error *** ";

// Clears the message line and writes `text` (at most 80 characters are used)
// at its column 1 in the normal colour. The cursor is left right after the
// text (on column 80 for an 80-character text), so that a caller can read an
// answer there; the normal colour stays current. An empty text just clears
// the line.
void ShowHelpLine(std::string_view text);

// Writes `text` (cut to 80 characters) on the message line in the error
// colour: left (0), centred (1: column 40 - length/2) or right (2: column
// 80 - length); the rest of the line is cleared in the colour that was
// current. With `bell` it beeps first. With a non-zero `delay` it waits that
// many milliseconds and then puts the 80 cells of screen row 25 back as they
// were; with 0 the text stays. Ends with the cursor at column 1 of the
// message line and the normal colour current.
void ShowNotice(std::string_view text, int align, bool bell, uint16_t delay);

// The text of a message code: only the first three characters of `code`
// count, upper-cased ("mod" and "Modify" both give "MOD"). A code outside
// the table gives "Unknown message code " followed by the three characters.
std::string MessageText(std::string_view code);

// Shows "*** Error *** " + MessageText(code) centred, with a beep, for
// ErrorDelay milliseconds, then gives the line back and drops the keys
// typed ahead meanwhile: they were meant for a screen the error changed
// (timed notices keep them). "PRT" clears PrinterReady, "DRN" sets
// DuplicateRefNo; every code sets ErrorShown. The code is checked when the
// program is compiled (message_codes.h).
void ShowCodedMessage(MessageCode code);
// The same with `detail` (code page 437) after the text, as the reason the
// system gave: "*** Error *** Cannot open database file! Permission denied".
void ShowCodedMessage(MessageCode code, std::string_view detail);

// The delays back to 1500 and 500 ms, ErrorShown and DuplicateRefNo false
// (for tests).
void ResetMessageState();

}  // namespace folix

#endif  // FOLIX_INPUT_MESSAGES_H_
