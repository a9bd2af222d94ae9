// Running a command or a shell from the utility menu.
#include "utility/execute_dos.h"

#include <string>

#include "input/messages.h"
#include "screen/boxes.h"
#include "platform/dos_exec.h"
#include "screen/keyboard.h"
#include "base/strings.h"
#include "platform/video.h"
#include "records/top_line.h"
#include "utility/utility_state.h"

namespace folix {

void ExecuteDos() {
  const bool top_line = TopLineInUse;
  if (top_line) TopLineOff();
  ClrScr();
  int error = 0;
  const bool shell = IsBlank(DosCommand);
  if (shell) {
    const char kBanner[] = "Type EXIT to return to FOLIX.";
    WriteAt(1, 1, kBanner);
    GotoXY(1, 1);
    SetCursor(true);
    error = ExecCommand(" ", nullptr, {true, std::string(kBanner) + "\r\n", ""});
    SetCursor(false);
  } else {
    error = ExecCommand("/C" + DosCommand, nullptr,
                        {true, "", "\r\nPress any key to return to FOLIX... "});
  }
  if (top_line) TopLineOn();
  if (error != 0) {
    ShowHelpLine("Dos Error: " + IntToStrRight(error, 0) + " Press any key to continue... ");
    WaitKey();
  }
}

}  // namespace folix
