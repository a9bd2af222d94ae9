// Walking the clients in an order.
#include "store/client_walk.h"

#include <algorithm>
#include <string>
#include <vector>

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

// Entries read ahead of the visits, and records read in one transfer.
constexpr size_t kWindowEntries = 16384;
constexpr int32_t kRunRecords = 256;
// Records between two wanted ones that are read along rather than skipped.
constexpr int32_t kGapRecords = 64;

// The clients of one window of index entries: the records the entries
// point to, read in record-number order in runs of nearby records, so that
// a walk costs a transfer per run instead of one per client.
class RecordWindow {
 public:
  // Reads the records of `refs` (those inside the file) into the window.
  void Read(RecordFile& data, const std::vector<int32_t>& refs) {
    records_.resize(refs.size());
    order_.resize(refs.size());
    for (size_t i = 0; i < refs.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&refs](size_t a, size_t b) { return refs[a] < refs[b]; });
    size_t at = 0;
    while (at < order_.size() && refs[order_[at]] < 1) ++at;
    while (at < order_.size() && refs[order_[at]] < RecordCount(data)) {
      const int32_t first = refs[order_[at]];
      size_t end = at + 1;  // the wanted records this run covers
      while (end < order_.size() && refs[order_[end]] < RecordCount(data) &&
             refs[order_[end]] - refs[order_[end - 1]] <= kGapRecords &&
             refs[order_[end]] - first < kRunRecords) {
        ++end;
      }
      const int32_t count = refs[order_[end - 1]] - first + 1;
      run_.resize(static_cast<size_t>(count));
      ReadRecordRun(data, first, count, run_.data());
      for (size_t k = at; k < end; ++k) records_[order_[k]] = run_[static_cast<size_t>(refs[order_[k]] - first)];
      at = end;
    }
  }
  const ClientRecord& Record(size_t i) const { return records_[i]; }

 private:
  std::vector<ClientRecord> records_;
  std::vector<size_t> order_;
  std::vector<ClientRecord> run_;
};

// The entries of `index` from its first, each with the client it reaches.
// The entries are taken a window at a time and the window's records read
// before its visits.
StoreOutcome WalkIndex(const DatabaseFiles& files, IndexTree& index, const ClientVisit& visit,
                       const StrayEntry& stray) {
  RecordWindow window;
  std::vector<int32_t> refs;
  int32_t ref = 0;
  std::string key;
  ResetCursor(index);
  bool more = true;
  while (more) {
    refs.clear();
    for (StepNext(index, ref, key); EngineOk; StepNext(index, ref, key)) {
      refs.push_back(ref);
      if (refs.size() == kWindowEntries) break;
    }
    more = EngineOk;
    window.Read(files.data, refs);
    for (size_t i = 0; i < refs.size(); ++i) {
      if (refs[i] >= 1 && refs[i] < RecordCount(files.data) && IsClientInUse(window.Record(i))) {
        if (!visit(window.Record(i), refs[i])) {
          EngineOk = true;
          return StoreOutcome::kDone;
        }
        continue;
      }
      if (stray) stray(refs[i]);
    }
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
