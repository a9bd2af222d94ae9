// A compressed copy of a database: its clients in use, renumbered 1, 2, 3
// ... in their old order, in a new database with fresh indexes.
#ifndef FOLIX_STORE_BACKUP_COPY_H_
#define FOLIX_STORE_BACKUP_COPY_H_

#include <cstdint>
#include <string_view>

#include "store/database_files.h"
#include "store/progress_steps.h"
#include "store/store_status.h"

namespace folix {

// What WriteBackupCopy did.
struct BackupOutcome {
  // kDone; kIoError with `refused` when the copy's data file could not be
  // created (nothing was created); kIoError or kDamaged when writing the
  // copy, or reading the source, failed part way: the copy was removed.
  StoreStatus status;
  int32_t copied = 0;  // clients in the copy (0 unless done)
  // The progress hook said stop: the copy was taken away (status kDone,
  // nothing failed), an older backup of the name stays as it was.
  bool stopped = false;
};

// Requires the data file of `source` open and `base` not to name one of its
// files. Creates database `base` (replacing files of its four names), copies
// every record in use of `source` into it in record-number order, with no
// gaps and no freed records, and builds its three indexes as a rebuild does
// (a later record with a RefNo taken by an earlier one is copied but gets
// no keys). The copy is closed, everything on disk, when it returns. Only
// reads `source`: a failure on either side comes back in the status, never
// through the engine's fatal way, and leaves no half-written copy.
// `progress` hears every kProgressEvery records of `source` read
// (progress_steps.h); when it says stop, the copy is taken away as after a
// failure.
BackupOutcome WriteBackupCopy(const DatabaseFiles& source, std::string_view base,
                              const ProgressHook& progress = {});

}  // namespace folix

#endif  // FOLIX_STORE_BACKUP_COPY_H_
