// Storing a batch of new clients, the indexes built at the end.
#include "store/bulk_store.h"

#include <string>
#include <utility>

#include "engine/engine_error.h"
#include "store/store_guard.h"

namespace folix {

namespace {

constexpr size_t kRunRecords = 64;

}  // namespace

bool BulkStore::Fits(const DatabaseFiles& files) {
  return files.ref_index.Root == 0 && files.name_index.Root == 0 && files.date_index.Root == 0;
}

BulkStore::BulkStore(const DatabaseFiles& files) : files_(files), taken_(kMaxRefNo + 1, false) {}

StoreStatus BulkStore::Insert(ClientRecord* record, int32_t* rec_no) {
  return Guarded(files_, [&] { return Store(record, rec_no); });
}

StoreOutcome BulkStore::Store(ClientRecord* record, int32_t* rec_no) {
  std::string ref_no;
  if (!CanonicalRefNo(*record, &ref_no)) return StoreOutcome::kRefNoOutOfRange;
  uint32_t number = 0;
  ParseRefNo(ref_no, &number);
  if (taken_[number]) return StoreOutcome::kDuplicateRefNo;
  taken_[number] = true;
  record->RefNo.Set(ref_no);
  record->SetLink(0);
  EngineOk = true;
  int32_t n = 0;
  if (files_.data.FirstFree != -1) {
    NewRecord(files_.data, n, record);  // a freed record first
  } else {
    n = AllocateRecord(files_.data);
    if (!run_.empty() && n != run_first_ + static_cast<int32_t>(run_.size())) WriteRun();
    if (run_.empty()) run_first_ = n;
    run_.push_back(*record);
    if (run_.size() == kRunRecords) WriteRun();
  }
  *rec_no = n;
  ClientKeys keys = KeysOf(*record);
  refs_.push_back({std::move(keys.ref_no), n});
  names_.push_back({std::move(keys.name), n});
  dates_.push_back({std::move(keys.date), n});
  return StoreOutcome::kDone;
}

void BulkStore::WriteRun() {
  if (run_.empty()) return;
  WriteRecordRun(files_.data, run_first_, static_cast<int32_t>(run_.size()), run_.data());
  run_.clear();
}

StoreStatus BulkStore::Finish() {
  return Guarded(files_, [&] {
    WriteRun();
    BuildIndex(files_.ref_index, refs_);
    BuildIndex(files_.name_index, names_);
    BuildIndex(files_.date_index, dates_);
    EngineOk = true;
    return StoreOutcome::kDone;
  });
}

}  // namespace folix
