// Finding clients by the first characters of their name through the name
// index.
#include "store/name_prefix_walk.h"

#include <algorithm>
#include <cstdint>

#include "engine/index_image.h"
#include "store/close_mark.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// Candidates this close together are read in one transfer with the records
// between them: a system call costs about what copying 8 records does.
constexpr int32_t kGapRecords = 8;
// The longest run read in one transfer.
constexpr int32_t kRunRecords = 256;

// The record numbers of the name index's entries whose key begins with one
// of `key_prefixes`, ascending and each once; false when the index is not
// known to hold every client in use of `files`.
bool NameCandidates(const DatabaseFiles& files, std::string_view base,
                    const std::vector<std::string>& key_prefixes, std::vector<int32_t>* out) {
  if (!files.data.IsOpen || files.data.file.lock != FileLock::kShared || !files.name_index.IsOpen ||
      !ClosedInOrder(base)) {
    return false;
  }
  IndexImage image;
  if (!image.Read(files.name_index)) return false;
  const int64_t entries = image.VisitPages([&](const IndexPage& page) {
    for (int i = 1; i <= page.ItemCount; ++i) {
      const IndexItem& item = ItemOf(page, i);
      for (const std::string& prefix : key_prefixes) {
        if (!KeyOf(item).starts_with(prefix)) continue;
        const int32_t ref = item.DataRef;  // a copy: the packed item leaves it unaligned
        out->push_back(ref);
        break;
      }
    }
  });
  if (entries < 0 || entries != UsedCount(files.data)) return false;
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
  return true;
}

// Visits the clients in use among `refs` (ascending), reading each run of
// close candidates in one transfer; numbers outside the file are passed
// over.
StoreOutcome VisitCandidates(RecordFile& data, const std::vector<int32_t>& refs, const ClientVisit& visit) {
  std::vector<ClientRecord> run;
  size_t at = std::lower_bound(refs.begin(), refs.end(), 1) - refs.begin();
  while (at < refs.size() && refs[at] < RecordCount(data)) {
    const int32_t first = refs[at];
    size_t end = at + 1;
    while (end < refs.size() && refs[end] < RecordCount(data) && refs[end] - refs[end - 1] <= kGapRecords + 1 &&
           refs[end] - first < kRunRecords) {
      ++end;
    }
    const int32_t count = refs[end - 1] - first + 1;
    run.resize(static_cast<size_t>(count));
    ReadRecordRun(data, first, count, run.data());
    for (size_t k = at; k < end; ++k) {
      const ClientRecord& record = run[static_cast<size_t>(refs[k] - first)];
      if (IsClientInUse(record) && !visit(record, refs[k])) return StoreOutcome::kDone;
    }
    at = end;
  }
  return StoreOutcome::kDone;
}

}  // namespace

StoreStatus WalkClientsByNamePrefix(const DatabaseFiles& files, std::string_view base,
                                    const std::vector<std::string>& key_prefixes,
                                    const ClientVisit& visit, bool* walked) {
  std::vector<int32_t> candidates;
  *walked = NameCandidates(files, base, key_prefixes, &candidates);
  if (!*walked) return StoreOutcome::kDone;
  return Guarded(files, [&] { return VisitCandidates(files.data, candidates, visit); });
}

}  // namespace folix
