// Walking the clients in an order.
#include "store/client_walk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/index_search.h"
#include "store/record_window.h"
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

// Entries read ahead of the visits.
size_t WindowEntries(const RecordFile& data) {
  return RecordWindow::ReadsMapped(data) ? kMappedWindowRecords : 16384;
}

// The entries of `index` from its first, each with the client it reaches.
// The entries are taken a window at a time and the window's records read
// before its visits.
StoreOutcome WalkIndex(const DatabaseFiles& files, IndexTree& index, const ClientVisit& visit,
                       const StrayEntry& stray) {
  RecordWindow window;
  const size_t window_entries = WindowEntries(files.data);
  std::vector<int32_t> refs;
  ResetCursor(index);
  bool more = true;
  while (more) {
    refs.clear();
    StepNextRefs(index, window_entries, &refs);
    more = EngineOk;
    window.Read(files.data, refs);
    for (size_t i = 0; i < refs.size(); ++i) {
      if (refs[i] >= 1 && refs[i] < RecordCount(files.data)) {
        const ClientRecord& record = window.Record(i);
        if (IsClientInUse(record)) {
          if (!visit(record, refs[i])) {
            EngineOk = true;
            return StoreOutcome::kDone;
          }
          continue;
        }
      }
      if (stray) stray(refs[i]);
    }
  }
  EngineOk = true;
  return StoreOutcome::kDone;
}

// The clients of `entries`, a window at a time.
StoreOutcome WalkEntries(const DatabaseFiles& files, const std::vector<SurveyEntry>& entries,
                         const ClientVisit& visit) {
  RecordWindow window;
  const size_t window_entries = WindowEntries(files.data);
  std::vector<int32_t> refs;
  for (size_t at = 0; at < entries.size(); at += refs.size()) {
    refs.clear();
    for (size_t i = at; i < entries.size() && refs.size() < window_entries; ++i) {
      refs.push_back(entries[i].rec_no);
    }
    window.Read(files.data, refs);
    for (size_t i = 0; i < refs.size(); ++i) {
      if (refs[i] < 1 || refs[i] >= RecordCount(files.data)) continue;
      // A client the writer beside us deleted since the survey is passed over.
      const ClientRecord& record = window.Record(i);
      if (!IsClientInUse(record)) continue;
      if (!visit(record, refs[i])) return StoreOutcome::kDone;
    }
  }
  return StoreOutcome::kDone;
}

}  // namespace

StoreStatus WalkSurveyEntries(const DatabaseFiles& files, const std::vector<SurveyEntry>& entries,
                              const ClientVisit& visit) {
  return Guarded(files, [&] { return WalkEntries(files, entries, visit); });
}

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
