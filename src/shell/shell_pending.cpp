// Temporary bodies for the services the shell calls that are still being
// built elsewhere: the program defaults, the current database, the opening
// screen and the top line. Each does the least the shell needs; whoever lands
// the real one deletes its body here (an archive link does not report the
// second definition, so please look).
#include "engine/engine_error.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/platform.h"
#include "shell/database.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "utility/startup_init.h"

namespace folix {

// Start-up initialisation: the colours, the boxes, the work window below the
// top line, the break and terminate handlers, the engine's hook.
void StartupInit() {
  ReadColorsFile();
  ExplodeBoxes = true;
  ShutdownHook = Shutdown;
  SavedBreakVector = GetBreakVector();
  SetBreakVector(CtrlBreakHandler);
  SetTerminateHandler(Shutdown);
  TopLineInUse = true;  // the top line's rows, without its clock
  MessageRow = 24;
  ResetWorkWindow();
  SelectColor("Normal");
  SetCursor(false);
}

// The current database: always open, named by the defaults.
std::string DatabaseName = "CLIENTS";
uint8_t ChangeCount = 0;
bool DatabaseIsOpen() { return true; }
void CloseDatabase() {}
void OpeningScreen(char) {}
void OpenCommandLineDatabase(std::string_view) {}

}  // namespace folix
