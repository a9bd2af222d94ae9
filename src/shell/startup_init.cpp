// The start-up initialisation: settings, start values and handlers, in the
// order the program relies on.
#include "shell/startup_init.h"

#include <cstdlib>
#include <string>

#include "base/dates.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "listing/list_format.h"
#include "listing/list_settings.h"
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

// The start values of the list format, the pick lists, the message row and
// the remembered menu entries.
void SetKitStartValues() {
  ResetListFormatState();
  PickerRecordSize = 529;
  MessageRow = 25;
  MainMenuEntry = 1;
  UtilityMenuEntry = 1;
  OpeningEntry = 1;
}

// Today's date for the top line, and the top line with its clock on.
void StartTopLine() {
  ReadToday();
  TopLineDate = FormatDate(TodayYear, TodayMonth, TodayDay, 1);
  TopLineOn();
}

// The start values of boxes, list ranges and flags, messages, the field
// editor and the backup name; no database open.
void SetWorkingStartValues() {
  ExplodeBoxes = true;
  NameRangeAll = true;
  DateRangeAny = true;
  PrinterReady = false;
  DuplicateRefNo = false;
  FindMode = false;
  ResetDatabaseState();
  LastFileChoice = 'O';
  CurrentFormatNo = '0';
  MinName.clear();
  MaxName.clear();
  MinRefNo = "    1";
  MaxRefNo = "65535";
  MinDate.assign(8, ' ');
  MaxDate.assign(8, ' ');
  BackupName.assign(8, ' ');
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

void StartupInit() {
  ReadSettings();
  SetKitStartValues();
  StartTopLine();
  SetWorkingStartValues();
  InstallHandlers();
  MarkShellPrompt();
  LoadListFormat('0');
  BlankRecord(&CurrentRecord);
  BlankRecord(&SearchRecord);
  SelectColor("Normal");
  SetCursor(false);
}

}  // namespace folix
