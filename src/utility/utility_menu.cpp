// The utility menu and its two questions.
#include "utility/utility_menu.h"

#include <cstdint>
#include <string>

#include "engine/data_file.h"
#include "input/messages.h"
#include "store/database_files.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/picklist.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "records/top_line.h"
#include "utility/add_database.h"
#include "utility/backup_database.h"
#include "utility/color_menu.h"
#include "utility/database_delete_rename.h"
#include "utility/defaults_screen.h"
#include "utility/execute_dos.h"
#include "utility/rebuild_indexes.h"
#include "utility/special_search.h"
#include "utility/undelete_record.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

// Writes `text` at screen column `x`, screen row `y`, wherever the work
// window starts.
void WriteAtScreen(int x, int y, const char* text) { WriteAt(x, y - WorkWindowTop() + 1, text); }

// Draws a one-row question box headed `header` with `question` inside.
void OpenQuestionBox(const char* header, int x1, int x2, const char* question) {
  ShowHelpLine("Press ESC to return to Utility Menu");
  BoxHeader = header;
  MenuColors = false;
  DrawBox(x1, 11, x2, 12, kDoubleLine, false);
  WriteAtScreen(x1 + 1, 11, question);
}

// Reads keys until one of `answers` or Esc; an extended key is no answer.
// With `ask` the key is read with AskChar(`default_answer`), else with
// ReadKeyShown. Returns the answer upper-cased.
uint8_t ReadAnswer(const char* answers, bool ask, uint8_t default_answer) {
  for (;;) {
    const int column = WhereX(), row = WhereY();
    uint8_t key = ask ? AskChar(default_answer) : ReadKeyShown();
    if (key == keys::kExtended) {
      ReadKey();
      GotoXY(column, row);
      continue;
    }
    key = UpperCaseChar(key);
    if (key == keys::kEsc) return key;
    for (const char* a = answers; *a != 0; ++a) {
      if (key == static_cast<uint8_t>(*a)) return key;
    }
    GotoXY(column, row);
  }
}

// Entry 3: colours or program defaults, again and again until Esc. The last
// answer is offered as the default while the menu stays open.
void ChangeDefaults(uint8_t& last_answer) {
  for (;;) {
    OpenQuestionBox("Change Default Parameters", 20, 62, "Change (C)olors or (P)rogram defaults: ");
    const uint8_t answer = ReadAnswer("CP", true, last_answer);
    CloseBox();
    if (answer == keys::kEsc) return;
    if (answer == 'P') {
      DefaultsScreen();
    } else {
      ColorMenu();
    }
    last_answer = answer;
    PaintBackground(BackgroundPattern);
    ShowStatusLine();
  }
}

// Entry 4: the delete or the rename screen.
void DeleteOrRename() {
  OpenQuestionBox("Delete or Rename a Database", 22, 58, "(D)elete or (R)ename a database? ");
  const uint8_t answer = ReadAnswer("DR", false, 0);
  CloseBox();
  if (answer == 'D') DatabaseDelete();
  if (answer == 'R') DatabaseRename();
}

// Runs the function of a menu choice.
void ActOn(char choice, uint8_t& last_answer) {
  switch (choice) {
    case '1':
      do {
        AddDatabase();
      } while (!PickEscaped);
      break;
    case '2':
      BackupDatabase();
      break;
    case '3':
      ChangeDefaults(last_answer);
      break;
    case '4':
      DeleteOrRename();
      break;
    case '5':
      RebuildIndexes();
      break;
    case '6':
      SpecialSearch();
      break;
    case '7':
      UndeleteRecord();
      break;
    case '8':
      ExecuteDos();
      break;
    default:
      break;
  }
}

// Shows the menu and takes a choice; Esc gives 0. The special search is
// refused over the menu while no record is in use.
char ChooseEntry() {
  AddPickItem("1 - Add another database to current database");
  AddPickItem("2 - Backup and compress current database");
  AddPickItem("3 - Change default parameters");
  AddPickItem("4 - Delete or Rename a database");
  AddPickItem("5 - Rebuild index files for current database");
  AddPickItem("6 - Special Search");
  AddPickItem("7 - Undelete a previously deleted record");
  AddPickItem("8 - Execute Dos");
  PaintBackground(BackgroundPattern);
  ShowStatusLine();
  ShowHelpLine("Press ESC to exit Utility Menu");
  BoxHeader = "Utility Menu for " + DatabaseName;
  PickRedraw = true;
  for (;;) {
    int current = UtilityMenuEntry;
    const char choice = PickList(15, 8, 65, 16, kSolidBox, true, current, PickRedraw);
    UtilityMenuEntry = static_cast<uint8_t>(current);
    if (PickEscaped) {
      CloseBox();
      return 0;
    }
    if (choice == '6' && UsedCount(ClientData) <= 0) {
      ShowCodedMessage("EMT");
      PickRedraw = false;
      continue;
    }
    CloseBox();
    return choice;
  }
}

}  // namespace

void UtilityMenu() {
  uint8_t last_answer = ' ';
  for (;;) {
    const char choice = ChooseEntry();
    if (choice == 0) return;
    ActOn(choice, last_answer);
    if (!DatabaseIsOpen()) return;  // deleted (entry 4): back to the main menu
  }
}

}  // namespace folix
