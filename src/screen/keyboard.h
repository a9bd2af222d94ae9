// The cursor, the bell and the key-reading helpers.
#ifndef FOLIX_SCREEN_KEYBOARD_H_
#define FOLIX_SCREEN_KEYBOARD_H_

#include <cstdint>

namespace folix {

// Shows (a full block) or hides the text cursor.
void SetCursor(bool on);

// Sounds the speaker at 220 Hz for 200 milliseconds, then silences it.
void Beep();

// Shows the cursor, waits for one key without echo, hides the cursor and
// returns the key. An extended key returns 0; the caller reads its scan code
// with a plain ReadKey.
uint8_t ReadKeyShown();

// Waits for any key (ReadKeyShown, result discarded). An extended key's scan
// code stays unread.
void WaitKey();

// Writes `default_answer` at the cursor, moves the cursor back onto it and
// reads a key with ReadKeyShown: Enter (13) gives `default_answer`, any
// other key itself (not upper-cased).
uint8_t AskChar(uint8_t default_answer);

}  // namespace folix

#endif  // FOLIX_SCREEN_KEYBOARD_H_
