// The option picker: a one-line control whose value the user cycles with
// the space bar, used by the list parameter screen and the defaults screen.
//
// The picker writes its label and the name of the current entry (in the
// inverse colour) behind it; the space bar steps to the next entry, a key
// letter of the kind picks an entry directly, Enter, Esc, Up and Down end
// it. The kinds and their entries (value: name, key letters):
//
//   0 date format    0 "MM-DD-YY" M, 1 "DD-MM-YY" D, 2 "YY-MM-DD" Y
//   1 output device  0 "Screen " S, 1 "Printer" P, 2 "File   " F
//   2 sort field     0 "Name   " N, 1 "RefNo  " R, 2 "Date   " D E,
//                    3 "Deleted" (offered only with AllowDeleted)
//   3 RefNo fill     0 "Spaces" S, 1 "Zeros " Z
//   4 output format  0 "Line  " L, 1 "Label1" 1, 2 "Label2" 2, 3 "DefFmt" D
//
// The switches and results it shares with its callers (AllowDeleted,
// ShowRangeHint, PickerExitKey, ShownFileName, SelectedParameter) are the
// list settings of listing/list_settings.h.
#ifndef FOLIX_LISTING_OPTION_PICKER_H_
#define FOLIX_LISTING_OPTION_PICKER_H_

#include <cstdint>
#include <string_view>

namespace folix {

// The picker kinds.
enum PickerKind : int {
  kPickDateFormat = 0,
  kPickDevice = 1,
  kPickSort = 2,
  kPickRefNoFill = 3,
  kPickFormat = 4,
};

// The number of entries the picker of `kind` cycles through (the sort
// field's "Deleted" counted only with AllowDeleted); 0 for an unknown kind.
int PickerEntryCount(int kind);

// Runs the picker at (col, row) of the work window with `label` in front
// and `current` as the starting value (a value outside the kind's entries
// starts at 0). Shows "Use SPACE BAR to display next option" on the message
// line while it runs. The device picker writes " " + ShownFileName behind
// "File   " (12 blanks behind the other entries); the sort picker continues
// the message line with ", ENTER to enter range" when ShowRangeHint is set
// and the value is not "Deleted". With DisplayOnly (field_editor.h) it only
// draws and returns. Ends on Enter, Esc, Up or Down, with PickerExitKey
// that key (0 for an arrow, a blank in display-only mode); Up decrements
// SelectedParameter, Down increments it, any other ending makes it a blank.
// Clears the message line and returns the value shown, also after Esc; the
// normal colour is current.
uint8_t OptionPicker(int col, int row, uint8_t current, std::string_view label, int kind);

}  // namespace folix

#endif  // FOLIX_LISTING_OPTION_PICKER_H_
