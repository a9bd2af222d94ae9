// The start-up initialisation: settings, start values and handlers, in the
// order the program relies on.
#include "shell/startup_init.h"

#include <cstdlib>
#include <string>

#include "base/dates.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "input/printer_state.h"
#include "lists/list_format.h"
#include "lists/list_settings.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/picklist.h"
#include "shell/database.h"
#include "shell/main_menu.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "store/client_record.h"
#include "utility/defaults.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

// Colours, then the defaults file or the built-in defaults, applied.
void ReadSettings() {
  ReadColorsFile();
  BindDefaultsFile();
  if (!ReadDefaultsFile()) SetBuiltInDefaults(&Defaults);
  ApplyDefaults();
}

// Today's date for the top line, and the top line with its clock on (the
// pause that follows switching it on is the program's, once the first screen
// is drawn).
void StartTopLine() {
  ReadToday();
  TopLineDate = FormatDate(TodayYear, TodayMonth, TodayDay, 1);
  StartTopLineClock();
}

// The orderly way out for the engine's fatal errors, Ctrl-Break, SIGTERM
// and SIGHUP.
void InstallHandlers() {
  ShutdownHook = [] { Shutdown(); };
  SavedBreakVector = GetBreakVector();
  SetBreakVector(CtrlBreakHandler);
  SetTerminateHandler([] { Shutdown(); });
}

// PROMPT of the program's environment with the program's mark appended.
void MarkShellPrompt() {
  const char* prompt = std::getenv("PROMPT");
  SetShellPrompt(std::string(prompt != nullptr ? prompt : "") + "{FOLIX} ");
}

}  // namespace

// Every subsystem's start values are written once, in its Reset...State
// function, and given at program start by the static StartState of its file
// (base/state_reset.h); start-up only applies the settings on top of them.
void StartupInit() {
  ReadSettings();
  StartTopLine();
  // The program's boxes open exploding; the kit starts without, for the
  // tools and tests that draw boxes without the program around them.
  ExplodeBoxes = true;
  InstallHandlers();
  MarkShellPrompt();
  LoadListFormat('0');
  BlankRecord(&CurrentRecord);
  BlankRecord(&SearchRecord);
  SelectColor("Normal");
  SetCursor(false);
}

}  // namespace folix
