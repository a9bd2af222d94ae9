// Adding the clients of another database, one by one or as one batch.
#include "store/merge_clients.h"

#include <optional>

#include "store/bulk_store.h"

namespace folix {

namespace {

// Brings what was stored so far to disk: the records and keys a batch still
// holds first, then the four files.
StoreStatus FlushMerge(const DatabaseFiles& files, std::optional<BulkStore>& batch) {
  if (batch) {
    const StoreStatus held = batch->Flush();
    if (held.Failed()) return held;
  }
  return FlushDatabaseFiles(files);
}

}  // namespace

MergeOutcome MergeClients(const DatabaseFiles& files, OtherDatabase& other,
                          const MergeHooks& hooks) {
  MergeOutcome outcome;
  std::optional<BulkStore> batch;
  if (BulkStore::Fits(files)) batch.emplace(files);
  const int32_t last = OtherRecordCount(other) - 1;
  ProgressSteps steps(hooks.progress);
  ClientRecord record;
  for (int32_t i = 1; i <= last; ++i) {
    if (!steps.GoOn(i, last)) {
      outcome.stopped = true;
      break;
    }
    // Records of zeros were never clients: passed over in whole blocks.
    if (const int32_t written = NextWrittenRecord(other, i, steps.Next()); written != i) {
      i = written - 1;
      continue;
    }
    outcome.read = ReadOtherClient(other, i, &record);
    if (!outcome.read.Done()) break;
    if (!IsClientInUse(record)) continue;  // deleted
    const std::optional<RecordFault> fault = DamageOf(record);
    if (fault) {
      ++outcome.damaged;
      if (hooks.damaged && !hooks.damaged(i, *fault)) {
        outcome.stopped = true;
        break;
      }
      continue;
    }
    int32_t rec_no = 0;
    const StoreStatus stored =
        batch ? batch->Insert(&record, &rec_no) : InsertClient(files, &record, &rec_no);
    if (stored.Failed()) {
      outcome.store = stored;
      return outcome;  // the files are closed
    }
    if (stored.Done()) {
      if (++outcome.inserted % kMergeFlushEvery == 0) {
        outcome.store = FlushMerge(files, batch);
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
  outcome.store = FlushMerge(files, batch);
  if (!outcome.store.Failed() && hooks.flushed) hooks.flushed(outcome.inserted);
  return outcome;
}

}  // namespace folix
