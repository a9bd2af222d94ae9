// Building the three index files of a database again from its data file.
#include "store/index_rebuild.h"

#include <string>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "engine/index_update.h"
#include "store/store_guard.h"

namespace folix {
namespace {

void AddKey(IndexTree& index, std::string key, int32_t rec_no) {
  InsertKey(index, rec_no, key);
}

// The rebuild itself; RebuildIndexFiles runs it guarded.
StoreStatus Rebuild(const DatabaseFiles& files, std::string_view base, RebuildOutcome& outcome) {
  EngineOk = true;
  const StoreStatus created = CreateIndexFiles(files, base, /*temporary=*/true);
  if (!created.Done()) return created;
  ClientRecord record;
  const int32_t total = RecordCount(files.data);
  for (int32_t n = 1; n < total; ++n) {
    ReadRecord(files.data, n, &record);
    if (!IsClientInUse(record)) continue;  // deleted, or never written
    ClientKeys keys = KeysOf(record);
    int32_t ref = n;
    std::string key = keys.ref_no;
    FindExact(files.ref_index, ref, key);
    if (EngineOk) {
      outcome.duplicates.push_back(RebuildDuplicate{n, record});
      continue;
    }
    AddKey(files.ref_index, keys.ref_no, n);
    AddKey(files.name_index, keys.name, n);
    AddKey(files.date_index, keys.date, n);
    ++outcome.indexed;
  }
  const StoreStatus installed = InstallRebuiltIndexes(files, base);
  if (!installed.Done()) return installed;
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
