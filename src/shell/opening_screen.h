// The opening screen: choosing or creating the database to work on.
#ifndef FOLIX_SHELL_OPENING_SCREEN_H_
#define FOLIX_SHELL_OPENING_SCREEN_H_

#include <cstdint>
#include <string_view>

namespace folix {

// The opening menu entry selected last, 1..3; 1 at start-up.
extern uint8_t OpeningEntry;

// Mode ' ' shows the menu "Welcome to FOLIX" (Use existing database, Start a
// new database, Quit); mode 'S' goes straight to creating a new database.
// Returns with a database open, or with EscPressed set when the user backed
// out of choosing or creating (the background then painted afresh, without
// the title "Select Starting Database"). Quit, and Esc in the menu, end the
// program through Shutdown.
void OpeningScreen(char mode);

// The command-line argument of start-up: "D" (any case) opens the default
// database of the defaults; anything else names a database by the file-name
// part of the argument (no directory, no extension), upper-cased, at most 12
// characters. When that database cannot be opened ("OPF" was shown) the
// create dialogue of the opening screen follows; when another program has it
// open ("DIU" was shown) the caller's opening screen follows.
void OpenCommandLineDatabase(std::string_view argument);

// OpeningEntry back to 1 (for tests).
void ResetOpeningScreenState();

}  // namespace folix

#endif  // FOLIX_SHELL_OPENING_SCREEN_H_
