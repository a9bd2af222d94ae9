// The current database: opening, creating, the flush rhythm and closing.
#include "shell/database.h"

#include <cstring>
#include <string>

#include "base/cp437.h"
#include "base/state_reset.h"
#include "engine/engine_error.h"
#include "input/messages.h"
#include "platform/dos_file.h"
#include "platform/files.h"
#include "records/overwrite_question.h"
#include "records/top_line.h"
#include "shell/database_repair.h"
#include "shell/shutdown.h"
#include "store/database_files.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

const bool registered = RegisterStateReset(ResetDatabaseState);

// Why the data file could not be opened or created: the system's words
// where a system call failed ("Permission denied", "Read-only file
// system", "No space left on device"), else the engine's.
std::string FailureReason(const OpenOutcome& outcome) {
  if (LastSystemError() != 0) return std::strerror(LastSystemError());
  if (outcome.too_short) return "File is shorter than one record";
  return EngineErrorText(outcome.status.code != 0 ? outcome.status.code : EngineError);
}

// Shows message `code` with the reason, and keeps the failure for standard
// error at exit ("cannot open CLIENTS.DBC: Permission denied").
void TellFailure(MessageCode code, const char* what, const std::string& name,
                 const std::string& reason) {
  ShowCodedMessage(code, Utf8ToCp437Shown(reason));
  ExitNotes.push_back(std::string(what) + " " + Cp437ToUtf8(DataFileName(name)) + ": " + reason);
}

// Opens the four files of an existing database. Index files that cannot be
// opened are named on the message line and rebuilt; a free chain or indexes
// left stale are repaired.
void OpenExisting(const std::string& name) {
  ClearLastSystemError();
  OpenOutcome outcome;
  EngineOk = OpenAndRepairCurrent(name, &outcome);
  if (EngineOk) return;
  // The data file's refusal is in EngineError (32: in use by another).
  if (EngineError == kIoSharingViolation) {
    ShowCodedMessage("DIU");
  } else {
    TellFailure("OPF", "cannot open", name, FailureReason(outcome));
  }
}

// Why a file of database `name` that exists cannot be written, in the
// system's words; empty when each of them can (or is missing).
std::string WriteRefusal(const std::string& name) {
  for (const std::string& file : {DataFileName(name), RefIndexFileName(name),
                                  DateIndexFileName(name), NameIndexFileName(name)}) {
    const int err = WriteAccessError(file);
    if (err != 0) return Cp437ToUtf8(file) + ": " + std::strerror(err);
  }
  return "";
}

// Creates the four empty files of a new database; the NoteChange that
// follows flushes them at once. A database whose files exist but cannot be
// written is refused before the question to overwrite it: the answer could
// change nothing.
void CreateNew(const std::string& name) {
  EngineOk = false;
  if (DatabaseInUse(name)) {
    ShowCodedMessage("DIU");
    return;
  }
  const std::string refusal = WriteRefusal(name);
  if (!refusal.empty()) {
    ShowCodedMessage("CRF", Utf8ToCp437Shown(refusal));
    ExitNotes.push_back("cannot create database " + Cp437ToUtf8(name) + ": " + refusal);
    return;
  }
  const bool existed = NameExists(DataFileName(name));
  if (!MayOverwriteDatabase(name)) return;
  ClearLastSystemError();
  // A database that was not there when asked is created only as a new one.
  CreateDatabaseFiles(CurrentDatabaseFiles(), name, existed ? CreateMode::kReplace : CreateMode::kNew);
  if (!EngineOk) {
    // The data file could not be created; nothing else was touched.
    if (EngineError == kIoSharingViolation) {
      ShowCodedMessage("DIU");
    } else {
      TellFailure("CRF", "cannot create", name, FailureReason(OpenOutcome{}));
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
