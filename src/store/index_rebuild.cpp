// Building the three index files of a database again from its data file.
#include "store/index_rebuild.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_error.h"
#include "engine/index_build.h"
#include "store/store_guard.h"

namespace folix {
namespace {

// The rebuild itself; RebuildIndexFiles runs it guarded.
StoreStatus Rebuild(const DatabaseFiles& files, std::string_view base, RebuildOutcome& outcome) {
  EngineOk = true;
  const StoreStatus created = CreateIndexFiles(files, base);
  if (!created.Done()) return created;
  std::vector<IndexEntry> refs, names, dates;
  ClientRecord record;
  const int32_t total = RecordCount(files.data);
  for (int32_t n = 1; n < total; ++n) {
    ReadRecord(files.data, n, &record);
    if (record.Link() != 0) continue;  // deleted
    ClientKeys keys = KeysOf(record);
    refs.push_back({std::move(keys.ref_no), n});
    names.push_back({std::move(keys.name), n});
    dates.push_back({std::move(keys.date), n});
  }
  // Of the records with one RefNo the lowest record number keeps its keys;
  // the others get none.
  std::vector<IndexEntry> taken;
  BuildIndex(files.ref_index, refs, &taken);
  std::vector<int32_t> left_out;
  for (const IndexEntry& e : taken) left_out.push_back(e.ref);
  std::sort(left_out.begin(), left_out.end());
  const auto left_out_of = [&left_out](const IndexEntry& e) {
    return std::binary_search(left_out.begin(), left_out.end(), e.ref);
  };
  names.erase(std::remove_if(names.begin(), names.end(), left_out_of), names.end());
  dates.erase(std::remove_if(dates.begin(), dates.end(), left_out_of), dates.end());
  BuildIndex(files.name_index, names);
  BuildIndex(files.date_index, dates);
  for (int32_t n : left_out) {
    ReadRecord(files.data, n, &record);
    outcome.duplicates.push_back(RebuildDuplicate{n, record});
  }
  outcome.indexed = static_cast<int32_t>(refs.size());
  EngineOk = true;
  return StoreOutcome::kDone;
}

}  // namespace

RebuildOutcome RebuildIndexFiles(const DatabaseFiles& files, std::string_view base) {
  RebuildOutcome outcome;
  outcome.status = Guarded(files, [&] { return Rebuild(files, base, outcome); });
  if (outcome.status.Failed()) EngineOk = false;
  return outcome;
}

}  // namespace folix
