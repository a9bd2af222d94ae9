// The mark a writer leaves when it closes a database in order.
//
// Opening a database that a run left stale (killed between two flushes)
// takes a survey of every record and every index (open_and_repair.h). A
// database closed in order needs none, and the mark says so: a fifth file
// beside the four, B.IXM for database B, written by the writer after its
// last write with the four files committed to disk and its lock still held.
// It names the four files as they stand then (platform FileStamp: device,
// inode, size, the times of the last change of content and of status), so
// that a file changed since by any program, copied over from elsewhere (a
// DOS disk) or restored from a backup no longer matches it. The four files
// keep their formats byte for byte; a program that knows nothing of the
// mark (the DOS program) simply leaves it unmatched.
//
// A writer drops the mark as it opens, before its first write (the erase
// reaches the disk before the first change does), so a writer killed at
// any moment, or a machine that loses its power, never leaves a mark over
// files it changed. Readers
// only read it. B.IXM goes with the database's other files when it is
// deleted or renamed (a renamed file no longer matches, so the next open
// surveys once).
#ifndef FOLIX_STORE_CLOSE_MARK_H_
#define FOLIX_STORE_CLOSE_MARK_H_

#include <string>
#include <string_view>

#include "store/database_files.h"
#include "store/store_status.h"

namespace folix {

// base + ".IXM".
std::string CloseMarkFileName(std::string_view base);

// True when database `base` has a mark that names its four files exactly as
// they stand now: it was closed in order and nothing touched it since.
bool ClosedInOrder(std::string_view base);

// Erases the mark of `base` (the directory committed). kDone when it is
// gone or was never there; kIoError when it stands and cannot be erased (a
// writer must not go on then: a mark over files it changed would be
// believed). With `before_change` (the four files, open for work) the
// directory is committed not at once but before the first change to any
// of them reaches the disk, so that an open that changes nothing does not
// wait for the disk.
StoreStatus DropCloseMark(std::string_view base, const DatabaseFiles* before_change = nullptr);

// Writes the mark of `base` naming its four files as they stand, under a
// temporary name renamed into place. The caller has written and committed
// every file and still holds the database's lock. kIoError when it cannot
// be written (the next open surveys, nothing is lost).
StoreStatus LeaveCloseMark(std::string_view base);

}  // namespace folix

#endif  // FOLIX_STORE_CLOSE_MARK_H_
