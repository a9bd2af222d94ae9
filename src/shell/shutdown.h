// The one orderly way out of the program and the Ctrl-Break handler.
#ifndef FOLIX_SHELL_SHUTDOWN_H_
#define FOLIX_SHELL_SHUTDOWN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace folix {

// The cursor found at program start: its column, and its row minus one.
extern uint8_t StartColumn;
extern uint8_t StartRow;
// The Ctrl-Break vector found at start-up (saved by StartupInit), put back by
// Shutdown.
extern InterruptHandler SavedBreakVector;

// What the program tells on standard error once the terminal is given
// back, one line each (UTF-8, without "folix: " and the line end): the
// failures the message line showed for a moment and that the user may need
// to act on, such as a database that could not be opened and why. Written
// by the program's entry point at exit, whatever way the program ends.
extern std::vector<std::string> ExitNotes;

// Ends the program: closes a list output still open (see CloseListOutput)
// and the database, shows "Shutting Down!" on the
// message line for the error delay, switches the top line off, puts the
// saved Ctrl-Break vector back, pops the screen save stack down to the
// screen as found at start-up, puts the cursor back at (StartColumn,
// StartRow) of the whole screen, shows it and ends with exit code 0. Returns
// only when entered while a shutdown is already running (a Ctrl-Break or a
// terminate request during the notice), letting the running one finish.
// Made the engine's fatal-error hook at start-up: a second engine error
// during the shutdown ends the program at once (the engine sees to that).
void Shutdown();

// True from the moment Shutdown starts.
bool ShutdownRunning();

// The Ctrl-Break handler: shows "CTRL-BREAK pressed, Program Abort! " with a
// bell for the error delay, then Shutdown. Does nothing while a shutdown is
// already running.
void CtrlBreakHandler();

// Forgets the start position, the saved vector, the exit notes and the
// shutdown guard (for tests).
void ResetShutdownState();

}  // namespace folix

#endif  // FOLIX_SHELL_SHUTDOWN_H_
