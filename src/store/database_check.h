// Verifying the four files of a client database, reporting findings
// instead of ending the program (for the command-line tool).
//
// What is verified: each file's header (its record or page size, the size
// of the file a whole number of records, the rest of the header record
// zero), the chains of freed records (links in range, no cycle, the count
// matching the header), every record either in use (Link 0) or on the
// chain, the fields of every client in use (length bytes, a RefNo from 1 to
// 65535, an entry date that exists or is blank, no control character
// (0-31, 127) in a field, which the program never stores, no RefNo twice), every
// B-tree rule of the three indexes, and that the indexes hold exactly the
// keys of the clients in use.
#ifndef FOLIX_STORE_DATABASE_CHECK_H_
#define FOLIX_STORE_DATABASE_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_status.h"

namespace folix {

struct DatabaseCheck {
  // Another program has the database open for writing: only the clients'
  // records were checked (its header, chain of freed records and indexes
  // are the writer's to bring up to date until it closes).
  bool writer_open = false;
  bool closed_in_order = false;  // the mark of a close in order holds
  std::vector<std::string> findings;  // empty when everything holds
  int32_t clients = 0;                // records in use
  int32_t freed = 0;                  // records on the chain of freed records
  int32_t index_keys[3] = {0, 0, 0};  // entries of the RefNo, date, name index
  StoreStatus status;  // kDone, or the I/O failure that stopped the check
};

// Verifies database `base` of the working directory. Opens the files itself,
// for reading only and holding a shared lock on the data file, and closes
// them again without writing anything; the database must not be open in
// the program-wide handles. While another program has the database open
// for work, no lock is taken and only the records are checked
// (`writer_open`). An I/O failure while reading stops the check and comes
// back in `status`.
DatabaseCheck CheckDatabase(std::string_view base);

}  // namespace folix

#endif  // FOLIX_STORE_DATABASE_CHECK_H_
