// Finding the clients whose name begins with given characters through the
// name index instead of reading the whole data file.
//
// The name index keys each client by the first characters of its name
// (NameKey), so the entries whose key begins with the leading characters
// of a name search are the candidates: every client the search can match
// is among them, once the index is known to hold every client in use. That
// takes three things: the database was closed in order and nothing touched
// it since (close_mark.h), no writer can come beside the reader (it holds
// the shared lock), and the index has as many entries as the data file has
// clients in use (a rebuild leaves a client whose RefNo an earlier one has
// out of every index, and the search must still find it).
#ifndef FOLIX_STORE_NAME_PREFIX_WALK_H_
#define FOLIX_STORE_NAME_PREFIX_WALK_H_

#include <string>
#include <string_view>
#include <vector>

#include "store/client_walk.h"
#include "store/database_files.h"
#include "store/store_status.h"

namespace folix {

// Visits by record number the clients in use of database `base` (open for
// reading in `files`) whose name key begins with one of `key_prefixes`
// (NameKey forms), taking the record numbers from the name index read
// whole. `*walked` is false, with nothing visited, when the index cannot be
// trusted to hold them all (see above) or cannot be read whole, or its tree
// is damaged: the caller reads the data file instead. A failure of the
// data file ends the walk with its status, as WalkClientsByRecord's does.
StoreStatus WalkClientsByNamePrefix(const DatabaseFiles& files, std::string_view base,
                                    const std::vector<std::string>& key_prefixes,
                                    const ClientVisit& visit, bool* walked);

}  // namespace folix

#endif  // FOLIX_STORE_NAME_PREFIX_WALK_H_
