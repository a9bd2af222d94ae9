// The one orderly way out of the program and the Ctrl-Break handler.
#ifndef FOLIX_SHELL_SHUTDOWN_H_
#define FOLIX_SHELL_SHUTDOWN_H_

#include <cstdint>

#include "screen/platform.h"

namespace folix {

// The cursor found at program start: its column, and its row minus one.
extern uint8_t StartColumn;
extern uint8_t StartRow;
// The Ctrl-Break vector found at start-up (saved by StartupInit), put back by
// Shutdown.
extern InterruptHandler SavedBreakVector;

// Ends the program; never returns to its caller. Closes the database, shows
// "Shutting Down!" on the message line for the error delay, switches the top
// line off, puts the saved Ctrl-Break vector back, pops the screen save stack
// down to the screen as found at start-up, puts the cursor back at
// (StartColumn, StartRow), shows it and ends with exit code 0. A Shutdown
// entered while one is running (Ctrl-Break or a terminate request during the
// notice) returns at once and lets the running one finish.
[[noreturn]] void Shutdown();

// The Ctrl-Break handler: shows "CTRL-BREAK pressed, Program Abort! " with a
// bell for the error delay, then Shutdown.
void CtrlBreakHandler();

// Forgets the start position, the saved vector and the shutdown guard (for
// tests).
void ResetShutdownState();

}  // namespace folix

#endif  // FOLIX_SHELL_SHUTDOWN_H_
