// Running a command or a shell from the utility menu.
#include "utility/execute_dos.h"

#include <string>

#include "input/messages.h"
#include "screen/boxes.h"
#include "platform/dos_exec.h"
#include "screen/keyboard.h"
#include "base/strings.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "records/top_line.h"
#include "utility/database_commands.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

// Opens the current database again after the child, which may have changed
// its files (folixdb from the shell). The special search keeps its
// position. A database that cannot be opened again (its files gone, or
// another program holding it) has been reported, and none is open.
void ReopenAfterChild(int32_t search_pos) {
  OpenCurrentDatabase(DatabaseName, false);
  if (DatabaseIsOpen()) LastSearchPos = search_pos;
}

}  // namespace

void ExecuteDos() {
  const bool top_line = TopLineInUse;
  if (top_line) TopLineOff();
  ClrScr();
  // The current database is closed while the child runs: written back
  // whole and no longer locked, so the child may copy, check or change it
  // (folixdb from the shell) and nothing the program held is written over
  // what it did.
  const bool open = DatabaseIsOpen();
  const int32_t search_pos = LastSearchPos;
  if (open) CloseCurrentDatabase();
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
                        {true, "", "Press any key to return to FOLIX... "});
  }
  if (top_line) TopLineOn();
  if (open) ReopenAfterChild(search_pos);
  if (error != 0) {
    ShowHelpLine("Dos Error: " + IntToStrRight(error, 0) + " Press any key to continue... ");
    WaitKey();
  }
}

}  // namespace folix
