// Adding the clients of another database through the one store path.
#include "store/merge_clients.h"

namespace folix {

MergeOutcome MergeClients(const DatabaseFiles& files, OtherDatabase& other,
                          const MergeHooks& hooks) {
  MergeOutcome outcome;
  const int32_t last = OtherRecordCount(other) - 1;
  ClientRecord record;
  for (int32_t i = 1; i <= last; ++i) {
    outcome.read = ReadOtherClient(other, i, &record);
    if (!outcome.read.Done()) break;
    if (!IsClientInUse(record)) continue;  // deleted, or never written
    int32_t rec_no = 0;
    const StoreStatus stored = InsertClient(files, &record, &rec_no);
    if (stored.Failed()) {
      outcome.store = stored;
      return outcome;  // the files are closed
    }
    if (stored.Done()) {
      if (++outcome.inserted % kMergeFlushEvery == 0) {
        outcome.store = FlushDatabaseFiles(files);
        if (outcome.store.Failed()) return outcome;
        if (hooks.flushed) hooks.flushed(outcome.inserted);
      }
      continue;
    }
    if (stored == StoreOutcome::kDuplicateRefNo) {
      ++outcome.duplicates;
    } else {
      ++outcome.refused;
    }
    if (hooks.refused && !hooks.refused(record, i, stored)) {
      outcome.stopped = true;
      break;
    }
  }
  outcome.store = FlushDatabaseFiles(files);
  if (!outcome.store.Failed() && hooks.flushed) hooks.flushed(outcome.inserted);
  return outcome;
}

}  // namespace folix
