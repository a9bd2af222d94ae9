// The fatal error screen of the interactive program: the "Index Engine
// Error" box over the bottom of the screen.
//
// It beeps, draws a box of bright white on black with a double frame on
// screen columns 5-75, rows 18-23 (everything else on the screen stays as
// it was) and writes four lines into it:
//
//   Error <code>[: <text>]
//    File: <file name>
//    Record: <record>
//    Press any key to begin shutdown...
//
// then waits for a key. Afterwards the whole screen is the window and row 24
// is cleared in the low-intensity colour, ready for the shutdown.
#ifndef FOLIX_SCREEN_ERROR_BOX_H_
#define FOLIX_SCREEN_ERROR_BOX_H_

#include <cstdint>
#include <string_view>

namespace folix {

// Shows the box for `code` with its `text` (may be empty: then only the
// number), the file involved and the record number, and waits for a key.
void ShowFatalErrorBox(int code, std::string_view text, std::string_view file_name,
                       int32_t record);

}  // namespace folix

#endif  // FOLIX_SCREEN_ERROR_BOX_H_
