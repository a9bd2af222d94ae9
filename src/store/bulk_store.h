// Storing a batch of new clients into a database without clients, the
// indexes built at the end.
//
// Each client is checked and stored as InsertClient stores it (the RefNo
// 1..65535 and not taken, Link 0, a freed record reused first, else the
// file grows), but its three keys are only kept; Finish builds the three
// indexes from them at once (index_build.h). Records appended at the end of
// the file are written in runs of consecutive records. Until Finish nothing
// may read the database through other calls.
#ifndef FOLIX_STORE_BULK_STORE_H_
#define FOLIX_STORE_BULK_STORE_H_

#include <cstdint>
#include <vector>

#include "engine/index_build.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/store_status.h"

namespace folix {

class BulkStore {
 public:
  // True when the four open files of `files` can take a batch: none of the
  // three indexes holds an entry.
  static bool Fits(const DatabaseFiles& files);

  // Requires Fits(files).
  explicit BulkStore(const DatabaseFiles& files);
  BulkStore(const BulkStore&) = delete;
  BulkStore& operator=(const BulkStore&) = delete;

  // As InsertClient: kRefNoOutOfRange, kDuplicateRefNo (a client of this
  // batch has it) or kDone, `rec_no` receiving the record's number.
  StoreStatus Insert(ClientRecord* record, int32_t* rec_no);

  // Writes the records still held and builds the three indexes. Must be
  // called once, last.
  StoreStatus Finish();

 private:
  StoreOutcome Store(ClientRecord* record, int32_t* rec_no);
  void WriteRun();

  DatabaseFiles files_;  // the handles, by reference
  std::vector<bool> taken_;  // RefNos stored so far
  std::vector<IndexEntry> refs_, names_, dates_;
  int32_t run_first_ = 0;          // the first record of the run held
  std::vector<ClientRecord> run_;  // records to append, consecutive
};

}  // namespace folix

#endif  // FOLIX_STORE_BULK_STORE_H_
