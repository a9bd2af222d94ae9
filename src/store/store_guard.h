// The guard every store operation runs in (see store_status.h): an engine
// failure comes back as a status with the database's files closed, except
// for the program's current database where the program asks for the
// engine's fatal way.
#ifndef FOLIX_STORE_STORE_GUARD_H_
#define FOLIX_STORE_STORE_GUARD_H_

#include "engine/engine_error.h"
#include "store/database_files.h"
#include "store/store_status.h"

namespace folix {

// When true, a failure on the program-wide current database goes the
// engine's fatal way (FatalReportHook, ShutdownHook, end of the program)
// instead of coming back. The interactive program sets it at start-up;
// false by default and after ResetStoreState.
extern bool FatalOnCurrentDatabase;

// Closes the four files of `files` without writing anything the engine
// still holds for them.
void ForgetDatabaseFiles(const DatabaseFiles& files);

// Runs `body` (returning a StoreStatus or StoreOutcome) so that an engine
// failure on any file comes back as a status with `files` closed (see the
// file comment); for the current database under FatalOnCurrentDatabase the
// failure stays fatal.
template <class Body>
StoreStatus Guarded(const DatabaseFiles& files, Body&& body) {
  if (FatalOnCurrentDatabase && &files.data == &ClientData) return body();
  EngineFailureScope scope;
  try {
    return body();
  } catch (const EngineFailure& failure) {
    ForgetDatabaseFiles(files);
    return FailureStatus(failure.report);
  }
}

// FatalOnCurrentDatabase back to false (for tests).
void ResetStoreState();

}  // namespace folix

#endif  // FOLIX_STORE_STORE_GUARD_H_
