// The current database: opening, creating, the flush rhythm and closing.
#include "shell/database.h"

#include "base/state_reset.h"
#include "engine/engine_error.h"
#include "input/messages.h"
#include "platform/files.h"
#include "records/overwrite_question.h"
#include "records/top_line.h"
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
  if (!OpenAndRepairCurrent(name)) {
    // The data file's refusal is in EngineError (32: in use by another).
    if (EngineError == kIoSharingViolation) {
      ShowCodedMessage("DIU");
    } else {
      ShowCodedMessage("OPF");
    }
    EngineOk = false;
    return;
  }
  EngineOk = true;
}

// Creates the four empty files of a new database; the NoteChange that
// follows flushes them at once.
void CreateNew(const std::string& name) {
  if (DatabaseInUse(name)) {
    ShowCodedMessage("DIU");
    EngineOk = false;
    return;
  }
  const bool existed = NameExists(DataFileName(name));
  if (!MayOverwriteDatabase(name)) {
    EngineOk = false;
    return;
  }
  // A database that was not there when asked is created only as a new one.
  CreateDatabaseFiles(CurrentDatabaseFiles(), name, existed ? CreateMode::kReplace : CreateMode::kNew);
  if (!EngineOk) {
    // The data file could not be created; nothing else was touched.
    if (EngineError == kIoSharingViolation) {
      ShowCodedMessage("DIU");
    } else {
      ShowCodedMessage("CRF");
    }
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
