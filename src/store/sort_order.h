// The orders in which clients are walked: by name, by RefNo and by entry
// date, each through its index, and the deleted records, which no index
// reaches. The numbering (0..3) is that of SortField and of the defaults
// file.
//
// An order gives the index to walk and the key a record has in it, so that
// stepping, finding the place of the record on display, showing the client
// after a deleted one and the list walk all ask the same question the same
// way.
#ifndef FOLIX_STORE_SORT_ORDER_H_
#define FOLIX_STORE_SORT_ORDER_H_

#include <cstdint>
#include <string>

#include "store/client_record.h"
#include "store/database_files.h"

namespace folix {

enum class SortOrder : uint8_t { kName = 0, kRefNo = 1, kDate = 2, kDeleted = 3 };

// The order numbered `number`: 0 name, 1 RefNo, 2 entry date; any other
// number is the deleted records.
SortOrder SortOrderOf(int number);

// The index of `order` among `files`; null for the deleted records.
IndexTree* SortIndexOf(const DatabaseFiles& files, SortOrder order);

// The key `record` has in the index of `order`, exactly as the index holds
// it: NameKey of the name, the RefNo field, the entry date. Empty for the
// deleted records.
std::string SortKeyOf(const ClientRecord& record, SortOrder order);

}  // namespace folix

#endif  // FOLIX_STORE_SORT_ORDER_H_
