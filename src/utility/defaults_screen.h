// The defaults screen: "Change Default Parameters" of the utility menu.
//
// Edits the ten settings of the defaults record (utility/defaults.h) on a
// working copy, one numbered line each: company name, database name, the
// two message delays, date format, sort field, RefNo leading fill, list
// output format, list output device (with the list file name) and the DOS
// command. The user types a digit (or Down for the first) to work on a
// setting; Up and Down move between settings; Enter at the prompt asks
// "(S)ave changes, (U)se for this session, (C)ancel or ESC to exit: ".
#ifndef FOLIX_UTILITY_DEFAULTS_SCREEN_H_
#define FOLIX_UTILITY_DEFAULTS_SCREEN_H_

#include <cstdint>

namespace folix {

// Runs the defaults screen until the user saves, uses or leaves:
//   S  writes the working copy as "Folix.def" (a new file renamed over the
//      old one), then makes it the defaults record and applies it
//      (ApplyDefaults): "New defaults saved!". A file that cannot be written
//      shows so, changes neither the file nor the running settings, and
//      asks the question again (U still uses the changes for the run).
//   U  makes the working copy the defaults record and applies it, the file
//      unchanged: "New defaults set for this session only!".
//   C  puts the defaults record back into the working copy and shows every
//      field again: "New defaults cancelled!".
//   Esc (at the prompt or the question) leaves; the working copy is lost.
// Text settings are typed with the field editor, choices with the option
// picker. The delays are numbers of up to 5 digits; a value above 65535 is
// stored as 65535, the largest the file can hold.
void DefaultsScreen();

}  // namespace folix

#endif  // FOLIX_UTILITY_DEFAULTS_SCREEN_H_
