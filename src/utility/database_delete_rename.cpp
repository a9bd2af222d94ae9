// The delete and rename screens of the utility menu.
#include "utility/database_delete_rename.h"

#include <cstdint>
#include <string>
#include <vector>

#include "input/field_editor.h"
#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "screen/keyboard.h"
#include "screen/picklist.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "store/database_files.h"
#include "utility/database_commands.h"

namespace folix {

namespace {

// Shows `text` centred on the message line in the error colour, without a
// bell, for the error delay.
void Flash(const std::string& text) { ShowNotice(text, kAlignCentre, false, ErrorDelay); }

// The first row of the work window cleared and headed `title` + the name of
// the database open ("none" once the current one was deleted); the help
// line `help`.
void ShowTitle(const std::string& title, const char* help) {
  SelectColor("Normal");
  GotoXY(1, 1);
  ClrEol();
  WriteAt(17, 1, title + (DatabaseIsOpen() ? DatabaseName : std::string("none")));
  ShowHelpLine(help);
}

// The base name of a picked file: its name up to the last dot, uncut, so
// that it names exactly the files FilesOfBase finds (whatever their case).
std::string BaseOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// True when `base` is the current database.
bool IsCurrent(const std::string& base) { return DatabaseIsOpen() && SameDosName(base, DatabaseName); }

// Lets the user pick a database file. False when none exists ("DFE") or the
// user left with Esc; the list's box is removed then.
bool ChooseDatabase(std::string& chosen) {
  bool none_found = false;
  const bool box_on_screen = !PickRedraw;
  PickFile("*.DB*", DatabaseName + ".DBC", chosen, none_found);
  if (none_found) {
    if (box_on_screen) CloseBox();
    ShowCodedMessage("DFE");
    return false;
  }
  if (PickEscaped) {
    CloseBox();
    return false;
  }
  return true;
}

// Holds database `base` exclusively for a delete or rename, so that no
// other program opens it between the question and the end of the work:
// the current database through its own open files, any other through
// `hold`. False, with "DIU" shown, when another program has it open.
bool HoldDatabase(const std::string& base, DatabaseHold& hold) {
  if (IsCurrent(base)) return true;
  if (hold.Take(base, FileLock::kExclusive) != kIoSharingViolation) return true;
  ShowCodedMessage("DIU");
  return false;
}

// Closes the current database `base` and takes over its lock in `hold`;
// false, with "DIU", when another program came in between.
bool HandOverCurrent(const std::string& base, DatabaseHold& hold) {
  CloseCurrentDatabase();
  return HoldDatabase(base, hold);
}

// Reads one key with AskChar(`default_answer`); upper-cased, an extended
// key read whole and given as 0.
uint8_t AskUpper(uint8_t default_answer) {
  uint8_t key = AskChar(default_answer);
  if (key == keys::kExtended) {
    ReadKey();
    return 0;
  }
  return UpperCaseChar(key);
}

// Asks for the new name in its box until one is free or the user leaves
// with Esc (EscPressed).
void AskNewName(const std::string& old_base, std::string& new_name) {
  MenuColors = false;
  ClearBoxHeader();
  DrawBox(20, 11, 60, 12, kDoubleLine, false);
  for (;;) {
    ErrorShown = false;
    EscPressed = false;
    DisplayOnly = false;
    MustEnter = true;
    ClearOnType = true;
    EditField(21, 10, old_base + " is to be renamed to: ", "FFFFFFFF", new_name);
    if (EscPressed) break;
    if (BaseRenameCollides(old_base, new_name)) ShowCodedMessage("DAE");
    if (!ErrorShown) break;
  }
  CloseBox();
}

// Renames database `old_base` (held in `hold` unless it is the current
// one) to `new_name`, closing the current database first when it is the one
// and opening it again afterwards. Tells the user how it went.
void RenameDatabase(const std::string& old_base, const std::string& new_name, DatabaseHold& hold) {
  const bool current = IsCurrent(old_base);
  const std::string current_name = DatabaseName;
  if (current) {
    Flash("Current database file selected!");
    if (!HandOverCurrent(old_base, hold)) {
      OpenCurrentDatabase(current_name, false);
      return;
    }
  }
  ErrorShown = false;
  const RenameOutcome outcome = RenameBaseFiles(old_base, new_name);
  hold.Release();
  const bool renamed = outcome.result == 0;
  if (renamed) {
    if (current) OpenCurrentDatabase(new_name, false);
    if (!ErrorShown) Flash("Database " + old_base + " has been renamed to: " + new_name);
    return;
  }
  if (outcome.target_taken) {
    ShowCodedMessage("DAE");
  } else if (outcome.rolled_back) {
    Flash("Database " + old_base + " could not be renamed, it keeps its name!");
  } else {
    Flash("Rename of " + old_base + " failed half way, check its files!");
  }
  if (current) OpenCurrentDatabase(current_name, false);
}

}  // namespace

void DatabaseDelete() {
  PickRedraw = true;
  for (;;) {
    ShowTitle("Delete a Database, current database: ",
              "Choose the database you wish to delete, press ENTER, ESC to exit");
    std::string chosen;
    if (!ChooseDatabase(chosen)) return;
    const std::string base = BaseOf(chosen);
    DatabaseHold hold;  // from the question until the files are gone
    PickRedraw = false;
    if (!HoldDatabase(base, hold)) continue;
    const bool current = IsCurrent(base);
    if (current) Flash("Current database file selected!");
    ShowHelpLine("Confirm delete of " + base + " (Y/N)? ");
    const uint8_t answer = AskUpper('N');
    if (answer != 'Y') continue;
    WriteChar('Y');
    if (current && !HandOverCurrent(base, hold)) continue;
    EraseDatabaseFiles(base);
    hold.Release();
    Flash("Database " + base + " has been deleted!");
    CloseBox();
    PaintBackground(BackgroundPattern);
    PickRedraw = true;
  }
}

void DatabaseRename() {
  std::string new_name(8, ' ');
  PickRedraw = true;
  for (;;) {
    ShowTitle("Rename a Database, current database: ",
              "Choose the database you wish to rename, press ENTER, ESC to exit");
    std::string chosen;
    if (!ChooseDatabase(chosen)) return;
    const std::string old_base = BaseOf(chosen);
    DatabaseHold hold;  // from the question until the files are renamed
    PickRedraw = false;
    if (!HoldDatabase(old_base, hold)) continue;
    AskNewName(old_base, new_name);
    if (EscPressed) continue;
    RenameDatabase(old_base, new_name, hold);
    CloseBox();
    PaintBackground(BackgroundPattern);
    PickRedraw = true;
  }
}

}  // namespace folix
