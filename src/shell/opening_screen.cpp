// The opening screen: the "Welcome to FOLIX" menu, choosing an existing
// database with the file picker, creating a new one, and the database named
// on the command line.
#include "shell/opening_screen.h"

#include <string>

#include "base/state_reset.h"
#include "base/strings.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "platform/dos_file.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/picklist.h"
#include "shell/database.h"
#include "shell/shutdown.h"
#include "utility/defaults.h"

namespace folix {

uint8_t OpeningEntry;

namespace {
const bool started = StartState(ResetOpeningScreenState);  // the start values

// The opening menu; returns the hot letter chosen: 'U' or 'S'. Quit and Esc
// end the program.
char OpeningMenu() {
  BoxHeader = "Welcome to FOLIX";
  AddPickItem("Use existing database");
  AddPickItem("Start a new database");
  AddPickItem("        Quit");
  ShowHelpLine("Choose with the arrow keys or the capital letter, press ENTER");
  int entry = OpeningEntry;
  char choice = PickList(28, 11, 50, 14, kSolidBox, true, entry, PickRedraw);
  OpeningEntry = static_cast<uint8_t>(entry);
  CloseBox();
  if (choice == 'Q' || PickEscaped) Shutdown();
  return choice;
}

// The title on row 1 of the work window.
void ShowTitle() {
  GotoXY(1, 1);
  ClrEol();
  GotoXY(28, 1);
  WriteText("Select Starting Database");
}

// Offers the data files of the working directory until one opens. Returns
// 'S' when there is none (creation follows), 'E' when the user escaped,
// else 'U' with the database open.
char ChooseDatabase() {
  do {
    ShowHelpLine("Select database using arrow keys, press ENTER, ESC to return to opening screen");
    std::string chosen;
    bool none_found = false;
    PickFile("*.DBC", DatabaseName + ".DBC", chosen, none_found);
    DatabaseName = FileNamePart(chosen, kNamePart);
    if (PickEscaped) {
      CloseBox();
      EscPressed = true;
      return 'E';
    }
    EscPressed = false;
    if (none_found) {
      EngineOk = true;
      ShowCodedMessage("DFE");
      PickRedraw = false;
      return 'S';
    }
    OpenDatabase(DatabaseName, false);
    if (EngineOk) CloseBox();
    PickRedraw = false;
  } while (!EngineOk);
  return 'U';
}

// Asks for the name of a new database until one is created or the user
// escapes (EscPressed set).
void CreateDatabase() {
  DatabaseName = DefaultDatabaseName();
  ClearBoxHeader();
  MenuColors = false;
  DrawBox(20, 11, 63, 12, kDoubleLine, false);
  do {
    ShowHelpLine("Enter database to create, press ENTER, ESC to return to opening screen");
    DisplayOnly = false;
    ClearOnType = true;
    MustEnter = true;
    EscPressed = false;
    EditField(21, 10, "Please enter new database name: ", "FFFFFFFF", DatabaseName);
    if (EscPressed) {
      CloseBox();
      return;
    }
    OpenDatabase(DatabaseName, true);
  } while (!EngineOk);
  CloseBox();
}

}  // namespace

void OpeningScreen(char mode) {
  PickRedraw = true;
  DatabaseName = DefaultDatabaseName();
  if (mode == ' ') mode = OpeningMenu();
  ShowTitle();
  if (mode == 'U') mode = ChooseDatabase();
  if (mode == 'S') CreateDatabase();
  // Backed out: the title goes with the picker or the dialogue.
  if (EscPressed) PaintBackground(BackgroundPattern);
}

void OpenCommandLineDatabase(std::string_view argument) {
  if (UpperCase(argument) == "D") {
    DatabaseName = DefaultDatabaseName();
  } else {
    DatabaseName = UpperCase(FileNamePart(argument, kNamePart)).substr(0, 12);
  }
  OpenDatabase(DatabaseName, false);
  // A database another program has open is no reason to create one: the
  // opening screen follows instead.
  if (!EngineOk && EngineError != kIoSharingViolation) OpeningScreen('S');
}

void ResetOpeningScreenState() { OpeningEntry = 1; }

}  // namespace folix
