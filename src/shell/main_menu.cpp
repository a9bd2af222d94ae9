// The main menu and the main loop.
#include "shell/main_menu.h"

#include "base/state_reset.h"
#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "listing/list_parameters.h"
#include "platform/platform.h"
#include "records/insert_modify.h"
#include "records/scan_screen.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/picklist.h"
#include "shell/database.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "store/database_files.h"
#include "utility/utility_menu.h"

namespace folix {

int MainMenuEntry;

namespace {

const bool started = StartState(ResetMainMenuState);  // the start values

// True when the current database holds no record in use.
bool DatabaseEmpty() { return UsedCount(ClientData) == 0; }

// Entry 2: the list parameter screen, again and again until the user leaves
// it with Esc.
void RunListing() { RunListParameters(); }


// Shows the six entries in their box and takes a choice; returns once the
// user chose an entry that can run. Esc asks whether to end the program.
char ChooseEntry() {
  BoxHeader = "Main Menu for " + DatabaseName;
  PickRedraw = true;
  AddPickItem("1 - Add one or more records to database");
  AddPickItem("2 - List records sorted by Name, RefNo or EntryDate");
  AddPickItem("3 - Restart program");
  AddPickItem("4 - Scan database to View, Modify, Delete or Print records");
  AddPickItem("5 - Utility Menu");
  AddPickItem("0 - Exit program ( Quit )");
  char choice = 0;
  do {
    choice = PickList(8, 9, 72, 15, kSolidBox, true, MainMenuEntry, PickRedraw);
    if (PickEscaped) {
      ClearBoxHeader();
      MenuColors = false;
      DrawBox(14, 11, 70, 12, kDoubleLine, false);
      WriteAt(15, 10, "You pressed escape, do you really want to exit (Y/N)? ");
      const uint8_t key = ReadKeyShown();
      if (key == keys::kExtended) ReadKey();  // an extended key is no answer
      if (UpperCaseChar(key) == 'Y') Shutdown();
      CloseBox();
    }
    ErrorShown = false;
    if (!PickEscaped && (choice == '2' || choice == '4') && DatabaseEmpty()) {
      ShowCodedMessage("EMT");
    }
    PickRedraw = false;
  } while (PickEscaped || ErrorShown);
  CloseBox();
  return choice;
}

// Runs the screen of a main menu choice.
void ActOn(char choice) {
  switch (choice) {
    case '0':
      Shutdown();
      break;
    case '1':
      AddRecords();
      break;
    case '2':
      RunListing();
      break;
    case '3':
      CloseDatabase();
      break;
    case '4':
      ScanScreen();
      break;
    case '5':
      UtilityMenu();
      break;
    default:
      break;
  }
}

}  // namespace

void MainMenu() {
  StatusLineHook = ShowStatusLine;  // the list screen shows it too
  for (;;) {
    while (!DatabaseIsOpen()) {
      OpeningScreen(' ');
      MainMenuEntry = 1;
    }
    ShowStatusLine();
    ShowHelpLine("");
    ActOn(ChooseEntry());
    PaintBackground(BackgroundPattern);
  }
}

void ResetMainMenuState() { MainMenuEntry = 1; }

}  // namespace folix
