// The option picker: a one-line control whose value the user cycles with
// the space bar or picks by its key letter, used by the list parameter
// screen and the program defaults screen.
#ifndef FOLIX_LISTING_OPTION_PICKER_H_
#define FOLIX_LISTING_OPTION_PICKER_H_

#include <cstdint>
#include <string_view>

namespace folix {

// What a picker chooses, with its entries (value: name, key letters):
//   kPickDateFormat  0 "MM-DD-YY" M, 1 "DD-MM-YY" D, 2 "YY-MM-DD" Y
//   kPickDevice      0 "Screen " S, 1 "Printer" P, 2 "File   " F (followed
//                    by ShownFileName)
//   kPickSort        0 "Name   " N, 1 "RefNo  " R, 2 "Date   " D or E,
//                    3 "Deleted" (offered only with AllowDeleted)
//   kPickRefNoFill   0 "Spaces" S, 1 "Zeros " Z
//   kPickFormat      0 "Line  " L, 1 "Label1" 1, 2 "Label2" 2, 3 "DefFmt" D
enum PickerKind : int {
  kPickDateFormat = 0,
  kPickDevice = 1,
  kPickSort = 2,
  kPickRefNoFill = 3,
  kPickFormat = 4,
};

// Writes `label` at (col, row) of the work window and the entry of
// `current` after it in the inverse colour, with the help line "Use SPACE
// BAR to display next option" (the sort picker adds ", ENTER to enter
// range" while ShowRangeHint is set and the value is no "Deleted"). With
// DisplayOnly set it only draws. Otherwise Space shows the next entry, a
// key letter its entry, until Enter, Esc, Up or Down. Returns the value
// shown at the end (also after Esc), sets PickerExitKey (Enter, Esc, 0 for
// an arrow, a blank when only drawn) and moves SelectedParameter one back
// for Up, one on for Down, to a blank otherwise. A value the kind does not
// have counts as its first entry.
uint8_t OptionPicker(int col, int row, uint8_t current, std::string_view label, int kind);

}  // namespace folix

#endif  // FOLIX_LISTING_OPTION_PICKER_H_
