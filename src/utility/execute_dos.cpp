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
#include "store/database_files.h"
#include "store/store_guard.h"
#include "utility/database_commands.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

// Opens the current database again from its files after the child, which
// may have changed them (folixdb from the shell): nothing the program held
// is written over them. The program held nothing unwritten: the files were
// flushed before the child. The special search keeps its position.
void ReopenAfterChild() {
  const int32_t search_pos = LastSearchPos;
  ForgetDatabaseFiles(CurrentDatabaseFiles());
  OpenCurrentDatabase(DatabaseName, false);
  if (DatabaseIsOpen()) LastSearchPos = search_pos;
}

}  // namespace

void ExecuteDos() {
  const bool top_line = TopLineInUse;
  if (top_line) TopLineOff();
  ClrScr();
  // The child may copy or read the current database: it finds it on disk
  // as the program holds it.
  const bool open = DatabaseIsOpen();
  if (open) FlushDatabaseFiles(CurrentDatabaseFiles());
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
  if (open && error == 0) ReopenAfterChild();
  if (error != 0) {
    ShowHelpLine("Dos Error: " + IntToStrRight(error, 0) + " Press any key to continue... ");
    WaitKey();
  }
}

}  // namespace folix
