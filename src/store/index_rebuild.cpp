// Building the three index files of a database again from its data file.
#include "store/index_rebuild.h"

#include <string>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "engine/index_update.h"

namespace folix {
namespace {

void AddKey(IndexTree& index, std::string key, int32_t rec_no) {
  InsertKey(index, rec_no, key);
}

}  // namespace

RebuildOutcome RebuildIndexFiles(const DatabaseFiles& files,
                                 std::string_view base) {
  RebuildOutcome outcome;
  EngineOk = true;
  CreateIndexFiles(files, base, /*temporary=*/true);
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
  InstallRebuiltIndexes(files, base);
  EngineOk = true;
  return outcome;
}

}  // namespace folix
