// Storing many clients at once, the indexes built at the end.
#include "store/bulk_store.h"

#include <string>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// Each new client passes through Store under Guarded: its RefNo is checked against a table in
// memory, its record goes to the appender and its keys are set aside. A record may thus have its
// number while it is still only in memory. Flush writes the held records before it adds their
// keys, so that no key is stored ahead of its record.
constexpr size_t kRunRecords = 64;

}  // namespace

int32_t RecordAppender::Add(const ClientRecord& record) {
  int32_t n = 0;
  if (data_.FirstFree != -1) {
    NewRecord(data_, n, &record);  // a freed record first
    return n;
  }
  n = AllocateRecord(data_);
  // The run is written as one block from run_first_, so its numbers must have no gap: with 10..12
  // held, a 20 sends those three out first.
  if (!run_.empty() && n != run_first_ + static_cast<int32_t>(run_.size())) Flush();
  if (run_.empty()) run_first_ = n;
  run_.push_back(record);
  if (run_.size() == kRunRecords) Flush();
  return n;
}

void RecordAppender::Flush() {
  if (run_.empty()) return;
  WriteRecordRun(data_, run_first_, static_cast<int32_t>(run_.size()), run_.data());
  run_.clear();
}

bool BulkStore::Fits(const DatabaseFiles& files) {
  return files.ref_index.Root == 0 && files.name_index.Root == 0 && files.date_index.Root == 0;
}

BulkStore::BulkStore(const DatabaseFiles& files)
    : files_(files), records_(files.data), taken_(kMaxRefNo + 1, false) {
  if (Fits(files)) return;
  // The RefNos of the clients there are taken.
  int32_t ref = 0;
  std::string key;
  ResetCursor(files.ref_index);
  for (StepNext(files.ref_index, ref, key); EngineOk; StepNext(files.ref_index, ref, key)) {
    uint32_t number = 0;
    if (ParseRefNo(key, &number) && number <= kMaxRefNo) taken_[number] = true;
  }
  // The loop ends when StepNext clears EngineOk; the flag is set again so that this end does not
  // count as a failure.
  EngineOk = true;
}

StoreStatus BulkStore::Insert(ClientRecord* record, int32_t* rec_no) {
  return Guarded(files_, [&] { return Store(record, rec_no); });
}

StoreOutcome BulkStore::Store(ClientRecord* record, int32_t* rec_no) {
  std::string ref_no;
  if (!CanonicalRefNo(*record, &ref_no)) return StoreOutcome::kRefNoOutOfRange;
  uint32_t number = 0;
  // Cannot fail: CanonicalRefNo has just produced this text, so the number is 1..65535 and within
  // taken_.
  ParseRefNo(ref_no, &number);
  if (taken_[number]) return StoreOutcome::kDuplicateRefNo;
  taken_[number] = true;
  record->RefNo.Set(ref_no);
  record->SetLink(0);
  EngineOk = true;
  *rec_no = records_.Add(*record);
  keys_.Add(*record, *rec_no);
  return StoreOutcome::kDone;
}

StoreStatus BulkStore::Flush() {
  return Guarded(files_, [&] {
    records_.Flush();
    BuildClientIndexes(files_, keys_);  // no RefNo twice: the batch refuses them
    // The keys must go, or the next Flush would add them again; taken_ stays, so their RefNos are
    // still refused.
    keys_ = ClientKeySet{};
    EngineOk = true;
    return StoreOutcome::kDone;
  });
}

StoreStatus BulkStore::Finish() { return Flush(); }

}  // namespace folix
