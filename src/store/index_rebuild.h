// Building the three index files of a database again from its data file.
//
// The data file is the authority: every record whose Link is 0 is a client
// in use and gets its three keys again, visited in record-number order. A
// record whose RefNo is already in the new RefNo index (a second client
// with the same RefNo) gets no key in any index and is reported, so that
// the user can correct it; of several records with one RefNo the one with
// the lowest record number keeps its keys.
#ifndef FOLIX_STORE_INDEX_REBUILD_H_
#define FOLIX_STORE_INDEX_REBUILD_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/client_record.h"
#include "store/database_files.h"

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
};

// Closes the three indexes of `files` (when open), builds them anew under
// temporary names from the data file, which must be open, and only when all
// three are complete writes them to disk and renames them over the index
// files of database `base` (InstallRebuiltIndexes), the handles open on
// them. A rebuild that fails part way leaves the old index files as they
// were. A failure on a file comes back in `status` (store_status.h).
RebuildOutcome RebuildIndexFiles(const DatabaseFiles& files,
                                 std::string_view base);

}  // namespace folix

#endif  // FOLIX_STORE_INDEX_REBUILD_H_
