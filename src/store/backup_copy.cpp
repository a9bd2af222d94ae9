// Writing the compressed copy of a database.
#include "store/backup_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "engine/index_update.h"
#include "platform/dos_dir.h"
#include "store/client_record.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// One key of the copy and the record it leads to.
struct CopyKey {
  std::string key;
  int32_t rec_no;
  bool operator<(const CopyKey& other) const {
    return key != other.key ? key < other.key : rec_no < other.rec_no;
  }
};

// The keys of the copy's three indexes, gathered while the records are
// copied, so that each index is filled in key order: every insertion then
// lands on the page the one before it used, which the page buffer still
// holds.
struct CopyKeys {
  std::vector<CopyKey> ref, date, name;

  void Add(const ClientRecord& record, int32_t rec_no) {
    ClientKeys keys = KeysOf(record);
    ref.push_back({std::move(keys.ref_no), rec_no});
    date.push_back({std::move(keys.date), rec_no});
    name.push_back({std::move(keys.name), rec_no});
  }

  // Leaves out of all three the keys of every record whose RefNo an
  // earlier record has (the lowest record number keeps its keys, as in a
  // rebuild).
  void DropDuplicateRefNos() {
    std::sort(ref.begin(), ref.end());
    std::vector<bool> dropped;
    for (size_t i = 1; i < ref.size(); ++i) {
      if (ref[i].key != ref[i - 1].key) continue;
      const auto n = static_cast<size_t>(ref[i].rec_no);
      if (dropped.size() <= n) dropped.resize(n + 1, false);
      dropped[n] = true;
    }
    if (dropped.empty()) return;
    auto is_dropped = [&](const CopyKey& k) {
      const auto n = static_cast<size_t>(k.rec_no);
      return n < dropped.size() && dropped[n];
    };
    for (std::vector<CopyKey>* keys : {&ref, &date, &name}) {
      keys->erase(std::remove_if(keys->begin(), keys->end(), is_dropped), keys->end());
    }
  }
};

// Inserts `keys` into `index` in key order.
void FillIndex(IndexTree& index, std::vector<CopyKey>& keys) {
  std::sort(keys.begin(), keys.end());
  for (CopyKey& k : keys) InsertKey(index, k.rec_no, k.key);
}

// Erases the four files of database `base` (those that are there).
void RemoveCopy(std::string_view base) {
  for (const std::string& name : {DataFileName(base), RefIndexFileName(base), DateIndexFileName(base),
                                  NameIndexFileName(base)}) {
    EraseDosFile(name);
  }
}

}  // namespace

BackupOutcome WriteBackupCopy(const DatabaseFiles& source, std::string_view base) {
  BackupOutcome outcome;
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  const DatabaseFiles copy{data, ref_index, date_index, name_index};
  outcome.status = CreateDatabaseFiles(copy, base);
  if (outcome.status.refused) return outcome;
  if (outcome.status.Done()) {
    outcome.status = Guarded(copy, [&]() -> StoreStatus {
      CopyKeys keys;
      ClientRecord record;
      const int32_t total = RecordCount(source.data);
      for (int32_t n = 1; n < total; ++n) {
        ReadRecord(source.data, n, &record);
        if (!IsClientInUse(record)) continue;  // deleted, or never written
        int32_t copy_no = 0;
        NewRecord(data, copy_no, &record);
        keys.Add(record, copy_no);
        ++outcome.copied;
      }
      keys.DropDuplicateRefNos();
      FillIndex(ref_index, keys.ref);
      FillIndex(name_index, keys.name);
      FillIndex(date_index, keys.date);
      EngineOk = true;
      CloseIndexFile(ref_index);
      CloseIndexFile(date_index);
      CloseIndexFile(name_index);
      CloseDataFile(data);
      return StoreOutcome::kDone;
    });
  }
  EngineOk = true;
  if (!outcome.status.Done()) {
    ForgetDatabaseFiles(copy);
    RemoveCopy(base);
    outcome.copied = 0;
  }
  return outcome;
}

}  // namespace folix
