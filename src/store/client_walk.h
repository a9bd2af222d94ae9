// Walking the clients of a database in an order: the export of the
// command-line tool and the lists walk this way.
//
// A walk by name, RefNo or entry date follows the order's index from its
// first entry; an entry that points to no client in use (a stale index) is
// handed to `stray` and the walk goes on. The walk of the deleted records
// and the walk of the clients by record number read the data file from
// record 1 on. `visit` may stop the walk by returning false; it must not
// change the database (a walk through an index reads the records of the
// next few thousand entries before it visits them).
#ifndef FOLIX_STORE_CLIENT_WALK_H_
#define FOLIX_STORE_CLIENT_WALK_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "store/client_record.h"
#include "store/database_files.h"
#include "store/database_survey.h"
#include "store/sort_order.h"
#include "store/store_status.h"

namespace folix {

using ClientVisit = std::function<bool(const ClientRecord& record, int32_t rec_no)>;
using StrayEntry = std::function<void(int32_t rec_no)>;

// Visits the clients of `files` in `order`: name, RefNo and entry date
// through their index, the deleted records by record number. A failure on
// a file ends the walk with its status (the files closed then).
StoreStatus WalkClients(const DatabaseFiles& files, SortOrder order, const ClientVisit& visit,
                        const StrayEntry& stray = nullptr);

// Visits the clients of `entries` (a survey's, database_survey.h) in their
// order, reading ahead as an index walk does; an entry whose record is no
// longer a client in use (a writer beside the reader deleted it since) is
// passed over.
StoreStatus WalkSurveyEntries(const DatabaseFiles& files, const std::vector<SurveyEntry>& entries,
                              const ClientVisit& visit);

// Visits every client in use by record number.
StoreStatus WalkClientsByRecord(const DatabaseFiles& files, const ClientVisit& visit);

}  // namespace folix

#endif  // FOLIX_STORE_CLIENT_WALK_H_
