// The one orderly way out of the program and the Ctrl-Break handler.
#include "shell/shutdown.h"

#include "base/state_reset.h"
#include "input/messages.h"
#include "listing/list_output.h"
#include "platform/video.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "shell/database.h"

namespace folix {

uint8_t StartColumn = 1;
uint8_t StartRow = 0;
InterruptHandler SavedBreakVector = nullptr;
std::vector<std::string> ExitNotes;

namespace {

const bool registered = RegisterStateReset(ResetShutdownState);

bool shutdown_running = false;

// Columns 1-80, rows 2-25: the window of the shutdown notices.
void NoticeWindow() { Window(1, 2, kScreenColumns, kScreenRows); }

}  // namespace

bool ShutdownRunning() { return shutdown_running; }

void Shutdown() {
  if (shutdown_running) return;
  shutdown_running = true;
  // A list cut short by a fatal error or a hang-up keeps the lines it wrote:
  // its file is written out and closed, its print job ended.
  CloseListOutput();
  CloseDatabase();
  NoticeWindow();
  ShowNotice("Shutting Down!", kAlignCentre, false, ErrorDelay);
  if (TopLineInUse) TopLineOff();
  SetBreakVector(SavedBreakVector);
  while (SaveDepth > 0) RestoreScreen();
  Window(1, 1, kScreenColumns, kScreenRows);
  GotoXY(StartColumn, StartRow);
  SetCursor(true);
  ExitProgram(0);
}

void CtrlBreakHandler() {
  if (shutdown_running) return;
  NoticeWindow();
  SelectColor("Normal");
  SetCursor(false);
  ShowNotice("CTRL-BREAK pressed, Program Abort! ", kAlignCentre, true, ErrorDelay);
  Shutdown();
}

void ResetShutdownState() {
  StartColumn = 1;
  StartRow = 0;
  SavedBreakVector = nullptr;
  ExitNotes.clear();
  shutdown_running = false;
}

}  // namespace folix
