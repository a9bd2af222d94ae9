// Walking the clients in an order.
#include "store/client_walk.h"

#include <string>

#include "engine/index_search.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// The records of the data file whose Link is 0 (`in_use`) or not, by
// record number; a record never written (all zero bytes) is neither.
StoreOutcome WalkFile(const DatabaseFiles& files, bool in_use, const ClientVisit& visit) {
  ClientRecord record;
  for (int32_t n = 1; n < RecordCount(files.data); ++n) {
    ReadRecord(files.data, n, &record);
    if (IsNeverWritten(record) || (record.Link() == 0) != in_use) continue;
    if (!visit(record, n)) break;
  }
  return StoreOutcome::kDone;
}

// The entries of `index` from its first, each with the client it reaches.
StoreOutcome WalkIndex(const DatabaseFiles& files, IndexTree& index, const ClientVisit& visit,
                       const StrayEntry& stray) {
  ClientRecord record;
  int32_t ref = 0;
  std::string key;
  ResetCursor(index);
  for (StepNext(index, ref, key); EngineOk; StepNext(index, ref, key)) {
    if (ref >= 1 && ref < RecordCount(files.data)) {
      ReadRecord(files.data, ref, &record);
      if (IsClientInUse(record)) {
        if (!visit(record, ref)) break;
        continue;
      }
    }
    if (stray) stray(ref);
  }
  EngineOk = true;
  return StoreOutcome::kDone;
}

}  // namespace

StoreStatus WalkClients(const DatabaseFiles& files, SortOrder order, const ClientVisit& visit,
                        const StrayEntry& stray) {
  return Guarded(files, [&] {
    IndexTree* index = SortIndexOf(files, order);
    if (index == nullptr) return WalkFile(files, false, visit);
    return WalkIndex(files, *index, visit, stray);
  });
}

StoreStatus WalkClientsByRecord(const DatabaseFiles& files, const ClientVisit& visit) {
  return Guarded(files, [&] { return WalkFile(files, true, visit); });
}

}  // namespace folix
