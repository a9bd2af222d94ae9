// Storing many clients at once, the keys added to the indexes at the end:
// into a database without clients each index is built at once, into one
// with clients the keys go in key order.
//
// RecordAppender writes new records into a data file as NewRecord does (a
// freed record reused first, else the file grows), holding the records
// appended at the end of the file until it has a run of them to write in
// one transfer. BulkStore stores a batch of new clients with it: each
// client is checked as InsertClient checks it (the RefNo 1..65535 and not
// taken, Link 0), but its three keys are only kept, and Flush or Finish
// adds them to the three indexes in key order: built at once while an index
// is still empty (index_build.h), inserted one after the other in key order
// once it holds the keys of an earlier Flush. Until Flush or Finish nothing
// may read the database through other calls. A failure on a file
// comes back as a status with the files closed (store_status.h); the batch
// is over then.
#ifndef FOLIX_STORE_BULK_STORE_H_
#define FOLIX_STORE_BULK_STORE_H_

#include <cstdint>
#include <vector>

#include "store/client_store.h"
#include "store/database_files.h"
#include "store/index_rebuild.h"
#include "store/store_status.h"

namespace folix {

class RecordAppender {
 public:
  explicit RecordAppender(RecordFile& data) : data_(data) {}
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  // Stores `record`; its record number.
  int32_t Add(const ClientRecord& record);
  // Writes the records still held.
  void Flush();

 private:
  RecordFile& data_;
  int32_t run_first_ = 0;          // the first record of the run held
  std::vector<ClientRecord> run_;  // records to append, consecutive
};

class BulkStore {
 public:
  // True when none of the three indexes of the four open files of `files`
  // holds an entry: each is built at once.
  static bool Fits(const DatabaseFiles& files);

  // A batch into the four open files of `files`, whose indexes hold exactly
  // the keys of its clients (their RefNos are taken; an I/O error reading
  // them is fatal, as every engine read).
  explicit BulkStore(const DatabaseFiles& files);
  BulkStore(const BulkStore&) = delete;
  BulkStore& operator=(const BulkStore&) = delete;

  // As InsertClient: kRefNoOutOfRange, kDuplicateRefNo (a client of this
  // batch has it) or kDone, `rec_no` receiving the record's number.
  StoreStatus Insert(ClientRecord* record, int32_t* rec_no);

  // Writes the records still held and adds the keys kept so far to the
  // three indexes; the batch goes on. After it the files are as InsertClient
  // leaves them, ready to be brought to disk.
  StoreStatus Flush();

  // As Flush. Must be called once, last.
  StoreStatus Finish();

 private:
  StoreOutcome Store(ClientRecord* record, int32_t* rec_no);

  DatabaseFiles files_;  // the handles, by reference
  RecordAppender records_;
  std::vector<bool> taken_;  // RefNos stored so far
  ClientKeySet keys_;
};

}  // namespace folix

#endif  // FOLIX_STORE_BULK_STORE_H_
