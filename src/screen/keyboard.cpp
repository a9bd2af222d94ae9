// The cursor, the bell and the key-reading helpers.
#include "screen/keyboard.h"

#include "platform/platform.h"
#include "platform/video.h"

namespace folix {

// Key waits go through ReadKeyShown, which shows the cursor just for the wait and leaves it hidden
// afterwards, even if it was visible before.
void SetCursor(bool on) { SetCursorVisible(on); }

void Beep() {
  Sound(220);
  Delay(200);
  NoSound();
}

uint8_t ReadKeyShown() {
  SetCursor(true);
  const uint8_t key = ReadKey();
  SetCursor(false);
  return key;
}

void WaitKey() { ReadKeyShown(); }

uint8_t AskChar(uint8_t default_answer) {
  const int x = WhereX(), y = WhereY();
  WriteChar(default_answer);
  // Writing the default moved the cursor on, so it is put back over it.
  GotoXY(x, y);
  const uint8_t key = ReadKeyShown();
  return key == 13 ? default_answer : key;
}

}  // namespace folix
