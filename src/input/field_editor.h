// The masked field editor: the one routine through which every value is
// typed, and the display form of a RefNo.
//
// A mask is a string of mask letters (A C D F H I L M N R S Y m) and literal
// characters; the value holds one character per mask letter, in order
// ("value positions", counted from 1, count mask letters only). The editor
// writes a label, shows the value inside its mask (literals in the normal
// colour, value characters in inverse) and edits it in place with a fixed
// width overwrite model. The mask letter under the cursor decides which
// characters may be typed:
//
//   C  any character 32..176, and ß (225); others are refused with a word
//      on the message line       A  A-Z a-z ("ALP")
//   I  + - 0-9 ("INT")                L  F T f t ("LOG")
//   N R Y M D H m S  0-9 ("NUM"); a literal of the mask moves the cursor
//      forward to the group of letters it separates ("-" in a telephone
//      field jumps to the exchange, then to the number, then to the
//      extension; ":" to the extension), never back into a group before
//   F  file-name characters ("FIL"); in "FFFFFFFF.FFF" a "." jumps to the
//      extension
//
// Masks with specials: "RRRRR" (RefNo: display form, PgUp/PgDn step, Ctrl-
// End 65535, must be 1..65535), other masks starting with R (numbers stored
// right-aligned), "RNNNN.NN" (amount), date masks with four Y (stored
// YYYYMMDD, PgUp/PgDn step a day, Ctrl-End today, checked as a date),
// "NN,NN" (shown as two right-aligned numbers), masks starting with F (file
// names: upper case, blanks removed; "FFFFFFFF.FFF" stored as NAME.EXT).
//
// A paste (a terminal's bracketed paste, platform.h ReadKeyOrPaste) is
// typed text, never keys: its characters go into the field as typed ones
// do, while Esc and the other command keys of the paste do nothing (the
// paste holds none: base/field_text.h PastedFieldText). What does not fit
// (past the last value position, or refused by the mask letter) is left
// out, never spilled into the next field and without a bell; with
// PasteMovesOn a Tab or line end accepts the field and the paste goes on in
// the next one. When the paste is used up, one notice says how many of its
// characters were left out.
//
// How a field was left travels in the flags below; refusals show their coded
// message (input/messages.h) and keep the field open.
#ifndef FOLIX_INPUT_FIELD_EDITOR_H_
#define FOLIX_INPUT_FIELD_EDITOR_H_

#include <string>
#include <string_view>

#include "base/strings.h"

namespace folix {

// Set by callers before a field.
extern bool DisplayOnly;  // only draw the field and return; F1 sets it
extern bool ClearOnType;  // the next character typed at position 1 blanks the
                          // value first; the editor clears it
extern bool MustEnter;    // a blank value cannot be accepted ("MUS")
extern bool FindMode;     // Up leaves without accepting; Ctrl-Home and
                          // Ctrl-End leave and report
extern bool PasteMovesOn; // a Tab or line end of a paste leaves the field
                          // forward (a form with a next field to fill);
                          // otherwise the paste's text after it is left out
// Reported by the editor.
extern bool EscPressed;       // left with Esc, nothing stored; when already
                              // set on entry the field is only drawn.
                              // Callers clear it.
extern bool FieldAccepted;    // left by accepting: the value was checked and
                              // stored
extern bool UpPressed;        // left with Up
extern bool DownPressed;      // left with Down
extern bool F1Pressed;        // left with F1
extern bool CtrlHomePressed;  // left with Ctrl-Home (find mode only)
extern bool CtrlEndPressed;   // left with Ctrl-End (find mode only)
extern bool FieldChanged;     // an accepted value differs from the old one
                              // (trailing blanks ignored); never cleared by
                              // the editor
// Edits `value` at (col, row) of the work window after `label`. The value is
// taken as one character per mask letter: a shorter value is filled up with
// blanks, a longer one is cut. Returns when the field is left: accepted
// (Enter, Down, F1, Up outside find mode, typing or moving past the end),
// with Esc, with Up in find mode, or with Ctrl-Home or Ctrl-End in find
// mode. Only an accepted value is stored into `value`, in its stored form
// (see the masks above). With DisplayOnly or EscPressed set on entry the
// field is only drawn. Leaves the field drawn in its final form and the
// caller's colour current.
void EditField(int col, int row, std::string_view label, std::string_view mask,
               std::string& value);

// Draws `value` over `mask` from (col, row) of the work window: literals in
// the normal colour, one value character per mask letter in the inverse
// colour (blanks where the value is short). Unless DisplayOnly (or the
// field stands on the message line itself), writes the cursor's value
// position as a number at column 78 of the message line (cleared to its end
// first). Leaves the text cursor on the cell of value
// position `cursor` (just after the field when past its end) and the caller's
// colour current.
void DrawField(int col, int row, std::string_view mask, std::string_view value,
               int cursor);

// Every flag above back to false (for tests).
void ResetFieldEditorState();

// Forgets what is left of a paste (a form that ends before its fields took
// the whole paste).
void DropPaste();

}  // namespace folix

#endif  // FOLIX_INPUT_FIELD_EDITOR_H_
