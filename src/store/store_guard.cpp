// The store's guard: which failures come back, and closing what failed.
#include "store/store_guard.h"

#include "base/state_reset.h"
#include "engine/index_file.h"

namespace folix {

bool FatalOnCurrentDatabase = false;

namespace {

const bool registered = RegisterStateReset(ResetStoreState);

}  // namespace

void ForgetDatabaseFiles(const DatabaseFiles& files) {
  EndSoundSession(files);
  ForgetIndex(files.ref_index);
  ForgetIndex(files.date_index);
  ForgetIndex(files.name_index);
  ClearRecordFile(files.data);
}

void ResetStoreState() { FatalOnCurrentDatabase = false; }

}  // namespace folix
