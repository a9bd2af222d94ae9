// Storing, changing and deleting a client with its three keys.
#include "store/client_store.h"

#include <string>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "engine/index_update.h"
#include "store/store_guard.h"

namespace folix {

// Carries out insert, modify, delete and find on a client's record together with its index
// entries, each operation run inside Guarded. Insert and Modify settle the RefNo first, then write
// the record, then its keys; Delete drops the keys before it frees the record. Engine calls report
// through the global EngineOk, so it is read straight after a call and set again before the next
// step.
bool CanonicalRefNo(const ClientRecord& record, std::string* ref_no) {
  uint32_t n = 0;
  if (!ParseRefNo(record.RefNo.View(), &n) || n < 1 || n > kMaxRefNo) {
    return false;
  }
  *ref_no = RefNoText(n);
  return true;
}

namespace {

// True when some entry of the RefNo index has `ref_no`; `owner` receives
// the record number it points to.
bool RefNoInUse(IndexTree& ref_index, const std::string& ref_no,
                int32_t* owner) {
  std::string key = ref_no;
  int32_t ref = 0;
  FindExact(ref_index, ref, key);
  // The outcome of the search is in EngineOk; owner stays as it was when no entry matches.
  if (EngineOk) *owner = ref;
  return EngineOk;
}

bool AddKey(IndexTree& index, std::string key, int32_t rec_no) {
  InsertKey(index, rec_no, key);
  return EngineOk;
}

// Returns nothing, unlike AddKey: the callers go on whatever RemoveKey leaves in EngineOk.
void DropKey(IndexTree& index, std::string key, int32_t rec_no) {
  RemoveKey(index, rec_no, key);
}

bool InFile(const RecordFile& data, int32_t rec_no) {
  // Records count from 1 and RecordCount itself is already outside: with a count of 10, numbers 1
  // to 9 pass.
  return rec_no >= 1 && rec_no < RecordCount(data);
}

// The operations themselves; the public calls run them guarded.

// Stores `record` as a client in use: its RefNo checked (1..65535, stored
// form, no other client has it), Link 0, written into record `*rec_no` when
// that is taken off the chain of freed records, else into the first freed
// record or at the end of the file; then its three keys.
StoreOutcome Store(const DatabaseFiles& files, ClientRecord* record, int32_t* rec_no,
                   bool own_record) {
  std::string ref_no;
  if (!CanonicalRefNo(*record, &ref_no)) return StoreOutcome::kRefNoOutOfRange;
  int32_t owner = 0;
  if (RefNoInUse(files.ref_index, ref_no, &owner)) {
    return StoreOutcome::kDuplicateRefNo;
  }
  record->RefNo.Set(ref_no);
  record->SetLink(0);
  EngineOk = true;
  int32_t n = 0;
  if (own_record && TakeFreedRecord(files.data, *rec_no)) {
    n = *rec_no;
    WriteRecord(files.data, n, record);
  } else {
    NewRecord(files.data, n, record);
  }
  *rec_no = n;
  ClientKeys keys = KeysOf(*record);
  bool ok = AddKey(files.ref_index, keys.ref_no, n);
  ok = AddKey(files.name_index, keys.name, n) && ok;
  ok = AddKey(files.date_index, keys.date, n) && ok;
  return ok ? StoreOutcome::kDone : StoreOutcome::kStoreFailed;
}

StoreOutcome Modify(const DatabaseFiles& files, const ClientRecord& old_record,
                    ClientRecord* record, int32_t rec_no) {
  if (!InFile(files.data, rec_no)) return StoreOutcome::kNotFound;
  bool ref_changed = record->RefNo.View() != old_record.RefNo.View();
  if (ref_changed) {
    std::string ref_no;
    if (!CanonicalRefNo(*record, &ref_no)) return StoreOutcome::kRefNoOutOfRange;
    record->RefNo.Set(ref_no);
    // Compared again in stored form: "12   " typed over "   12" differs as text but is the same
    // key, and a search would find this very client as a duplicate.
    ref_changed = ref_no != old_record.RefNo.View();
    int32_t owner = 0;
    if (ref_changed && RefNoInUse(files.ref_index, ref_no, &owner)) {
      record->RefNo = old_record.RefNo;
      return StoreOutcome::kDuplicateRefNo;
    }
  }
  EngineOk = true;
  WriteRecord(files.data, rec_no, record);
  // The old keys are looked up in the indexes, so old_record must hold the client as it was last
  // stored.
  ClientKeys old_keys = KeysOf(old_record);
  ClientKeys keys = KeysOf(*record);
  bool ok = true;
  if (ref_changed) {
    DropKey(files.ref_index, old_keys.ref_no, rec_no);
    ok = AddKey(files.ref_index, keys.ref_no, rec_no) && ok;
  }
  if (record->EntryDate.View() != old_record.EntryDate.View()) {
    DropKey(files.date_index, old_keys.date, rec_no);
    ok = AddKey(files.date_index, keys.date, rec_no) && ok;
  }
  if (record->Name.View() != old_record.Name.View()) {
    DropKey(files.name_index, old_keys.name, rec_no);
    ok = AddKey(files.name_index, keys.name, rec_no) && ok;
  }
  EngineOk = ok;
  return ok ? StoreOutcome::kDone : StoreOutcome::kStoreFailed;
}

StoreOutcome Delete(const DatabaseFiles& files, int32_t rec_no, ClientRecord* record) {
  if (!InFile(files.data, rec_no)) return StoreOutcome::kNotFound;
  ClientRecord stored;
  ReadRecord(files.data, rec_no, &stored);
  if (!IsClientInUse(stored)) return StoreOutcome::kNotFound;
  ClientKeys keys = KeysOf(stored);
  // The RefNo entry only when it is this record's.
  RemoveOwnKey(files.ref_index, rec_no, keys.ref_no);
  DropKey(files.name_index, keys.name, rec_no);
  DropKey(files.date_index, keys.date, rec_no);
  stored.SetLink(files.data.FirstFree);
  FreeRecord(files.data, rec_no);
  WriteRecord(files.data, rec_no, &stored);
  if (record != nullptr) *record = stored;
  EngineOk = true;
  return StoreOutcome::kDone;
}

StoreOutcome Find(const DatabaseFiles& files, uint32_t ref_no, ClientRecord* record,
                  int32_t* rec_no) {
  int32_t owner = 0;
  // The range test comes first because RefNoText gives more than five characters from 100000 on.
  // InFile keeps an index entry with a bad record number from being read.
  if (ref_no < 1 || ref_no > kMaxRefNo ||
      !RefNoInUse(files.ref_index, RefNoText(ref_no), &owner) ||
      !InFile(files.data, owner)) {
    return StoreOutcome::kNotFound;
  }
  ReadRecord(files.data, owner, record);
  // By now the caller's record is overwritten even though the answer is kNotFound; rec_no is not.
  if (!IsClientInUse(*record)) return StoreOutcome::kNotFound;
  *rec_no = owner;
  return StoreOutcome::kDone;
}

}  // namespace

StoreStatus InsertClient(const DatabaseFiles& files, ClientRecord* record, int32_t* rec_no) {
  return Guarded(files, [&] { return Store(files, record, rec_no, false); });
}

StoreStatus RestoreClient(const DatabaseFiles& files, ClientRecord* record, int32_t* rec_no) {
  return Guarded(files, [&] { return Store(files, record, rec_no, true); });
}

StoreStatus ModifyClient(const DatabaseFiles& files, const ClientRecord& old_record,
                         ClientRecord* record, int32_t rec_no) {
  return Guarded(files, [&] { return Modify(files, old_record, record, rec_no); });
}

StoreStatus DeleteClient(const DatabaseFiles& files, int32_t rec_no, ClientRecord* record) {
  return Guarded(files, [&] { return Delete(files, rec_no, record); });
}

StoreStatus FindClientByRefNo(const DatabaseFiles& files, uint32_t ref_no,
                              ClientRecord* record, int32_t* rec_no) {
  return Guarded(files, [&] { return Find(files, ref_no, record, rec_no); });
}

// The last key of the RefNo index holds the highest RefNo.
uint32_t HighestRefNo(const DatabaseFiles& files) {
  // From a reset cursor one step back reaches the last entry; the index's earlier position is
  // lost.
  ResetCursor(files.ref_index);
  int32_t ref = 0;
  std::string key;
  StepPrev(files.ref_index, ref, key);
  uint32_t n = 0;
  const bool found = EngineOk && ParseRefNo(key, &n);
  // An empty index is an ordinary case with the result 0, so its failed step must not leave
  // EngineOk false.
  EngineOk = true;
  return found ? n : 0;
}

uint32_t FreeRefNo(const DatabaseFiles& files) {
  const uint32_t highest = HighestRefNo(files);
  if (highest < kMaxRefNo) return highest + 1;
  // The keys come in numeric order (right-aligned): the first gap is the
  // lowest free number. A key that is no number is passed over.
  ResetCursor(files.ref_index);
  uint32_t free = 1;
  int32_t ref = 0;
  std::string key;
  for (StepNext(files.ref_index, ref, key); EngineOk && free <= kMaxRefNo;
       StepNext(files.ref_index, ref, key)) {
    uint32_t n = 0;
    if (!ParseRefNo(key, &n) || n < free) continue;
    if (n > free) break;
    ++free;
  }
  EngineOk = true;
  return free <= kMaxRefNo ? free : 0;
}

}  // namespace folix
