// Adding every client of another database to a database, without screens.
//
// The clients in use of the other database (IsClientInUse), in record-number
// order, each get a new record number here, the three keys and the RefNo
// checks. Deleted records are left out. Each record is looked over as the
// check does (record_faults.h): a damaged one is handed to the caller and
// left out, never stored. A client whose RefNo is taken or out of range is
// refused and handed to the caller, who lists it or stops.
//
// Into a database without clients (BulkStore::Fits, as an import) the
// clients go as one batch (bulk_store.h): the records appended in runs, the
// keys kept and added to the indexes in key order at each flush, the first
// thousand built at once. Otherwise each goes through the one store path
// (InsertClient). Both refuse the same clients: the first client with a
// RefNo is stored, every later one is a duplicate.
//
// Flushing: the four files are brought to disk after every
// kMergeFlushEvery inserted clients and once at the end, instead of after
// every fifth change, so that a large merge does not wait on thousands of
// disk commits. A crash in between loses at most the clients since the last
// flush (in a batch, the records appended since are in the data file
// without keys): on the next open the repair rebuilds the free chain and the
// indexes from the data file (the data file is the authority on which
// records are in use), and the other database is never written, so adding
// it again stores the clients that were lost and refuses the others as
// duplicate RefNos.
#ifndef FOLIX_RECORDS_MERGE_CLIENTS_H_
#define FOLIX_RECORDS_MERGE_CLIENTS_H_

#include <cstdint>
#include <functional>

#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/other_database.h"
#include "store/progress_steps.h"
#include "store/record_faults.h"

namespace folix {

inline constexpr int32_t kMergeFlushEvery = 1000;

struct MergeHooks {
  // A client of record `rec_no` of the other database that was not stored,
  // and why (kDuplicateRefNo, kRefNoOutOfRange, kStoreFailed). Returns false
  // to stop adding. None: go on.
  std::function<bool(const ClientRecord& record, int32_t rec_no, StoreOutcome why)> refused;
  // A record of `rec_no` of the other database that is damaged (its first
  // fault, record_faults.h): it is left out, never stored. Returns false to
  // stop adding. None: go on.
  std::function<bool(int32_t rec_no, const RecordFault& fault)> damaged;
  // After each flush, with the number of clients inserted so far.
  std::function<void(int32_t inserted)> flushed;
  // Every kProgressEvery records of the other database (progress_steps.h),
  // with the record number reached and the last one. Returns false to stop
  // adding (between two clients; what was stored stays and is flushed).
  ProgressHook progress;
};

struct MergeOutcome {
  int32_t inserted = 0;    // clients stored
  int32_t duplicates = 0;  // refused: their RefNo was taken
  int32_t refused = 0;     // refused otherwise (RefNo out of range, store failed)
  int32_t damaged = 0;     // left out: the record is damaged
  bool stopped = false;    // a hook asked to stop
  StoreStatus read;        // kDone, or the read of `other` that failed
  StoreStatus store;       // kDone, or the failure that closed `files`
};

// Adds the clients in use of `other` (open) to `files` (open, writable).
// Records of zeros (never clients) are passed over in whole blocks, a hole
// of a sparse file unread. Stops early when a hook says so, a read of `other` fails
// (`read`), or `files` meet an engine failure and are closed (`store`);
// what was inserted until then stays, and unless `files` were closed they
// are flushed at the end in every case.
MergeOutcome MergeClients(const DatabaseFiles& files, OtherDatabase& other,
                          const MergeHooks& hooks);

}  // namespace folix

#endif  // FOLIX_RECORDS_MERGE_CLIENTS_H_
