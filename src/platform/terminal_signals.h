// The signals of a terminal program, turned into notes.
//
// SIGINT (Ctrl-C, the user break) notes a break; SIGTERM and SIGHUP (the
// terminal was closed) note a terminate request; SIGWINCH notes a resize;
// SIGTSTP notes a stop request.
// The handlers only set the note and write a byte to a self-pipe, so that a
// wait in poll() on WakeFd() returns at once. SIGPIPE and SIGXFSZ are
// ignored (a printer pipe that breaks, or a file that meets the size limit
// of ulimit -f, reports an error instead of ending the program).
#ifndef FOLIX_PLATFORM_TERMINAL_SIGNALS_H_
#define FOLIX_PLATFORM_TERMINAL_SIGNALS_H_

namespace folix {

// Installs the handlers and creates the self-pipe. Returns false when the
// pipe cannot be made. Calling it again does nothing.
bool InstallTerminalSignals();
// Puts the previous handlers back and closes the pipe.
void RemoveTerminalSignals();

// The read end of the self-pipe (-1 before InstallTerminalSignals).
int WakeFd();
// Empties the self-pipe.
void DrainWakeFd();

// Takes the break note (true once per Ctrl-C; several may merge).
bool TakeSignalBreak();
// True once SIGTERM or SIGHUP arrived (stays true), or NoteTerminate ran.
bool SignalTerminate();
// The signal that asked the program to end: SIGTERM or SIGHUP (the first
// to arrive; a terminal that went away counts as SIGHUP), 0 when none did.
int TerminateSignal();
// Notes a terminate request from the program itself (the terminal is gone).
void NoteTerminate();
// Takes the note of a stop request (SIGTSTP: kill -TSTP; Ctrl-Z is off).
bool TakeSignalStop();
// Takes the resize note.
bool TakeSignalResize();

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_SIGNALS_H_
