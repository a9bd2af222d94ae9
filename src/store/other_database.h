// Another database read while the current one stays open: the source of
// "add another database".
//
// Only the other database's data file is used, opened for reading only and
// never written, also not on closing. It is read under its shared lock, as
// a reader: a database another program has open for work is refused
// (kIoError 32), and none can open it for work while it is read. Every call reports through a store
// status (store_status.h) instead of ending the program, so a damaged or
// unreadable file is a message for the user and the current database goes
// on: kIoError with the DOS I/O result of the open or the read that failed
// (dos_file.h: 2 no such file, 5 access denied, 100 a short read), or
// kDamaged with 1003 when the file's header names another record size (no
// client file); with the file's name and the record.
//
// Records are read in blocks of about a mebibyte, so reading the whole file
// record after record costs one system call per block, and memory stays
// bounded whatever the file's size.
#ifndef FOLIX_RECORDS_OTHER_DATABASE_H_
#define FOLIX_RECORDS_OTHER_DATABASE_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/client_record.h"
#include "store/store_status.h"
#include "platform/dos_file.h"

namespace folix {

struct OtherDatabase {
  DosFile file;
  int32_t total = 0;       // records in the file, the header included
  int32_t free_count = 0;  // freed records by the header, within 0..total-1
  // The block of records read last: records block_first .. + block_count-1.
  std::vector<uint8_t> block;
  int32_t block_first = 0;
  int32_t block_count = 0;
};

// Opens the data file `name` (a DOS name) for reading. Refuses a file that
// is shorter than its header (kIoError 100) or whose header names another
// record size than the client record's 529 bytes (kDamaged 1003). On
// failure nothing stays open.
StoreStatus OpenOtherDatabase(OtherDatabase& db, std::string_view name);

// True while `db` is open.
inline bool OtherDatabaseIsOpen(const OtherDatabase& db) { return IsFileOpen(db.file); }

// Records in the file, the header included, as found on opening.
inline int32_t OtherRecordCount(const OtherDatabase& db) { return db.total; }
// Records in use by the header's count of freed records.
inline int32_t OtherUsedCount(const OtherDatabase& db) {
  return db.total - db.free_count - 1;
}

// True when `db` and `file` are the same file on disk (a second name or a
// link of the current database).
bool SameFileAs(const OtherDatabase& db, const DosFile& file);

// Reads record `n` (1 .. OtherRecordCount - 1) into `record`: kDone, or
// kIoError for the read that failed (a number outside the file: 100).
StoreStatus ReadOtherClient(OtherDatabase& db, int32_t n, ClientRecord* record);

// The clients in use that the data file `name` holds on disk now: what the
// repair on the next opening keeps of it (after a write failed part way,
// fewer than were stored in memory). -1 when it cannot be read.
int32_t ClientsOnDisk(std::string_view name);

// The first record in `n` .. `limit` - 1 that can hold a client (a byte
// other than zero), or `limit` (at most OtherRecordCount) when there is
// none: a record of all zeros was never a client. A hole of a sparse file
// is passed over without reading it, a run of zeros written to the file in
// whole blocks. A block that cannot be read gives the record where it
// starts, so that ReadOtherClient reports the failure.
int32_t NextWrittenRecord(OtherDatabase& db, int32_t n, int32_t limit);

// Closes the file without writing anything. Harmless when not open.
void CloseOtherDatabase(OtherDatabase& db);

}  // namespace folix

#endif  // FOLIX_RECORDS_OTHER_DATABASE_H_
