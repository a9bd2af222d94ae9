// Building the three index files of a database again from its data file.
//
// The data file is the authority: every record whose Link is 0 is a client
// in use and gets its three keys again. The keys are collected in one pass
// over the data file and each index is built at once (index_build.h). A
// record whose RefNo a record with a lower number has (a second client with
// the same RefNo) gets no key in any index and is reported, so that the
// user can correct it.
#ifndef FOLIX_STORE_INDEX_REBUILD_H_
#define FOLIX_STORE_INDEX_REBUILD_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/index_build.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/progress_steps.h"

namespace folix {

// A record left out of the indexes because its RefNo was taken.
struct RebuildDuplicate {
  int32_t rec_no;
  ClientRecord record;
};

struct RebuildOutcome {
  int32_t indexed = 0;  // records in use that got their keys
  std::vector<RebuildDuplicate> duplicates;
  StoreStatus status;  // kDone, or the failure (the four files closed then)
  // The progress hook said stop: the index files were not touched (status
  // kDone, nothing indexed).
  bool stopped = false;
};

// The keys of clients gathered for building the three indexes at once.
struct ClientKeySet {
  std::vector<IndexEntry> ref, date, name;
  // Adds the three keys of `record`, stored as record `rec_no`.
  void Add(const ClientRecord& record, int32_t rec_no);
  // Makes room for `count` records' keys at once.
  void Reserve(size_t count);
};

// Adds `keys` to the three indexes of `files` (BuildIndex: built at once
// into an index that holds no entry yet, else inserted in key order). Of
// the records with one RefNo the lowest record number keeps its keys (or
// none, when the index has the RefNo already) and the others get none:
// their record numbers come back, ascending.
std::vector<int32_t> BuildClientIndexes(const DatabaseFiles& files, ClientKeySet& keys);

// Closes the three indexes of `files` (when open), builds them anew under
// temporary names from the data file, which must be open (every client in
// use, BuildClientIndexes), and only when all three are complete writes them
// to disk and renames them over the index files of database `base`
// (InstallRebuiltIndexes), the handles open on them. A rebuild that fails
// part way (a full disk) leaves the old index files as they were and takes
// its temporary files away again; on the program's current database it then
// still ends on the engine's fatal error screen (store_guard.h), with the
// indexes closed unwritten. The duplicates are listed in record-number
// order. A failure on a file comes back in `status` (store_status.h).
// `progress` hears every kProgressEvery records of the data file read
// (progress_steps.h), all before the first index file is touched: when it
// says stop, the old index files stay open and unchanged.
RebuildOutcome RebuildIndexFiles(const DatabaseFiles& files, std::string_view base,
                                 const ProgressHook& progress = {});

}  // namespace folix

#endif  // FOLIX_STORE_INDEX_REBUILD_H_
