// The utility menu: the maintenance functions of the current database and
// the program, eight entries in one pick list.
//
//   1 - Add another database to current database   (1 or A)
//   2 - Backup and compress current database       (2 or B)
//   3 - Change default parameters                  (3 or C)
//   4 - Delete or Rename a database                (4 or D)
//   5 - Rebuild index files for current database   (5 or R)
//   6 - Special Search                             (6 or S)
//   7 - Undelete a previously deleted record       (7 or U)
//   8 - Execute Dos                                (8 or E)
#ifndef FOLIX_UTILITY_UTILITY_MENU_H_
#define FOLIX_UTILITY_UTILITY_MENU_H_

namespace folix {

// Requires the current database open. Shows the menu ("Utility Menu for " +
// DatabaseName) over the background and the status line, the bar on the
// entry chosen last (UtilityMenuEntry), and runs the chosen function; after
// each one the menu shows itself again. Returns on Esc, and after entry 4
// when the current database is no longer open (it was deleted). Entry 6 on
// a database without records in use shows "EMT" over the menu, which stays.
// Entry 1 runs again and again until it returns with PickEscaped. Entry 3
// asks "Change (C)olors or (P)rogram defaults: " (default: the last answer
// in this visit to the menu) until Esc; entry 4 asks "(D)elete or (R)ename a
// database? ".
void UtilityMenu();

}  // namespace folix

#endif  // FOLIX_UTILITY_UTILITY_MENU_H_
