// The current database: opening, creating, the flush rhythm and closing.
#include "shell/database.h"

#include "base/state_reset.h"
#include "engine/engine_error.h"
#include "input/messages.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/top_line.h"
#include "screen/keyboard.h"
#include "shell/database_repair.h"
#include "store/database_files.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

const bool registered = RegisterStateReset(ResetDatabaseState);

// Opens the four files of an existing database. Index files that cannot be
// opened are named on the message line and rebuilt; a free chain or indexes
// left stale are repaired.
void OpenExisting(const std::string& name) {
  OpenOutcome outcome = OpenDatabaseFiles(CurrentDatabaseFiles(), name);
  if (!outcome.data_opened) {
    ShowCodedMessage(outcome.in_use ? "DIU" : "OPF");
    EngineOk = false;
    return;
  }
  if (!outcome.ref_opened) ShowCodedMessage("OPR");
  if (!outcome.date_opened) ShowCodedMessage("OPD");
  if (!outcome.name_opened) ShowCodedMessage("OPN");
  bool indexes_missing = !(outcome.ref_opened && outcome.date_opened && outcome.name_opened);
  RepairStaleDatabase(indexes_missing);
  EngineOk = true;
}

// Asks before a new database replaces an existing one; true to go on.
bool MayOverwrite(const std::string& name) {
  if (!FileExists(DataFileName(name))) return true;
  ShowHelpLine("Database file exists, do you wish to overwrite (Y/N)? ");
  uint8_t key = ReadKeyShown();
  if (key == keys::kExtended) ReadKey();  // an extended key is no answer
  ShowHelpLine("");
  return key == 'Y' || key == 'y';
}

// Creates the four empty files of a new database; the NoteChange that
// follows flushes them at once.
void CreateNew(const std::string& name) {
  if (DatabaseInUse(name)) {
    ShowCodedMessage("DIU");
    EngineOk = false;
    return;
  }
  if (!MayOverwrite(name)) {
    EngineOk = false;
    return;
  }
  CreateDatabaseFiles(CurrentDatabaseFiles(), name);
  if (!EngineOk) {
    // The data file could not be created; nothing else was touched.
    ShowCodedMessage(EngineError == kIoSharingViolation ? "DIU" : "CRF");
    EngineOk = false;
    return;
  }
  ChangeCount = 4;
}

}  // namespace

void OpenDatabase(std::string_view name, bool create) {
  std::string base(name);
  DatabaseName = base;  // the rebuild of the index files works on it
  if (create) {
    CreateNew(base);
  } else {
    OpenExisting(base);
  }
  // A database that did not open has nothing to count or flush.
  if (!EngineOk) return;
  NoteChange();
  LastSearchPos = 0;
}

void CloseDatabase() { CloseDatabaseFiles(CurrentDatabaseFiles()); }

void ResetDatabaseState() {
  ResetDatabaseFilesState();
  DatabaseName.clear();
  ChangeCount = 0;
}

}  // namespace folix
