// Utility menu entry 8: a command or an interactive shell.
#ifndef FOLIX_UTILITY_EXECUTE_DOS_H_
#define FOLIX_UTILITY_EXECUTE_DOS_H_

namespace folix {

// Hands the terminal to the command interpreter (COMSPEC, else SHELL, else
// /bin/sh) with the top line and its clock off, and takes it back whole
// afterwards, the top line on again when it was. With a blank DosCommand
// the interpreter runs as an interactive shell after "Type EXIT to return
// to FOLIX."; otherwise it runs DosCommand (`-c`) and, once it has ended,
// "Press any key to return to FOLIX... " waits for a key on the terminal
// with the command's output still there. An interpreter that cannot be
// started gives the help line "Dos Error: " + the DOS error (2 for a
// missing one) + " Press any key to continue... " and a key wait. The child
// inherits the program's environment with its marked prompt; its exit code
// is not looked at.
void ExecuteDos();

}  // namespace folix

#endif  // FOLIX_UTILITY_EXECUTE_DOS_H_
