// The main menu and the main loop.
#ifndef FOLIX_SHELL_MAIN_MENU_H_
#define FOLIX_SHELL_MAIN_MENU_H_

#include <cstdint>

namespace folix {

// The main menu entry selected last, 1-6; 1 at start-up and after every visit
// to the opening screen.
extern int MainMenuEntry;

// The main loop; never returns. While no database is open the opening screen
// runs; then the main menu ("Main Menu for " + DatabaseName) dispatches to
// adding records, listing, restarting, scanning, the utility menu and
// Shutdown. Esc asks "You pressed escape, do you really want to exit (Y/N)? "
// and Y ends the program.
[[noreturn]] void MainMenu();

// MainMenuEntry back to 1 (for tests).
void ResetMainMenuState();

}  // namespace folix

#endif  // FOLIX_SHELL_MAIN_MENU_H_
