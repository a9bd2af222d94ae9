// The list parameter screen: the sort field (also the browse order of the
// whole program) with the range of each key, the output format and the
// output device; Enter starts the list, Esc leaves.
//
//   0 - Sort field:      Name / RefNo / Date (/ Deleted), Enter: its range
//   1 - Output format:   Line / Label1 / Label2 / DefFmt, Enter on DefFmt:
//                        the list format definition
//   2 - Output device:   Screen / Printer / File, Enter on File: the name
//
// The digits, or Down at the prompt, go to a parameter; Up and Down move
// between them; Space cycles the value shown.
#ifndef FOLIX_LISTING_LIST_PARAMETERS_H_
#define FOLIX_LISTING_LIST_PARAMETERS_H_

namespace folix {

// Runs the screen once. ListAborted tells the caller how it ended: true
// after Esc at the prompt, false after a list ran, a list format
// definition ran, or Esc in the output file name box. Callers run it until
// ListAborted.
void ListParameters();

// ListParameters until the user leaves with Esc: main menu entry 2 and the
// scan screen's L.
void RunListParameters();

// Draws the status line of the current database on row 1 of the work
// window; set by the shell at start-up. Without it the row stays blank.
using ListScreenHook = void (*)();
extern ListScreenHook StatusLineHook;

}  // namespace folix

#endif  // FOLIX_LISTING_LIST_PARAMETERS_H_
