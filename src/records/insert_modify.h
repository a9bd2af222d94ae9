// Storing the record of the entry form, and adding records from the main
// menu.
//
// InsertRecord and ModifyRecord are the screens' side of the one store path
// (records/client_store.h): they store CurrentRecord and turn the outcome
// into the message line's notices and coded messages.
#ifndef FOLIX_RECORDS_INSERT_MODIFY_H_
#define FOLIX_RECORDS_INSERT_MODIFY_H_

#include <cstdint>

namespace folix {

// The RefNo offered for the next new record by AddRecords, 1..65535 (0 when
// every RefNo is in use).
extern uint16_t ProposedRefNo;

// When set, InsertRecord stores CurrentRecord back into its own record
// CurrentRecNo, a deleted client taken off the chain of freed records
// (RestoreClient), instead of as a new client. Undeleting sets it around
// its entry form.
extern bool RestoreOwnRecord;

// The record number the next new client will get, shown on its form: the
// head of the chain of freed records, or the next record at the end of the
// file.
int32_t NextRecordNumber();

// Stores CurrentRecord as a new client with its three keys. A RefNo outside
// 1..65535 shows "REF", a RefNo in use "DRN" (which sets DuplicateRefNo), a
// failed store "ADD"; nothing is stored then and ErrorShown is set.
// Otherwise CurrentRecNo is the new record's number (with RestoreOwnRecord
// the record the client came from, when it was deleted), the change is
// counted (NoteChange) and "Record inserted!" shows for the notice delay.
// Requires the current database open.
void InsertRecord();

// Rewrites record CurrentRecNo from CurrentRecord, changing only the index
// entries of the keys that differ from SavedRecord (the name key whenever
// the name field changed). A RefNo used by another record shows "DRN", puts
// SavedRecord's RefNo back into CurrentRecord and leaves CurrentRecNo on this
// record; a failed rewrite shows "MOD". On success the change is counted and
// "Record modified!" shows.
void ModifyRecord();

// Main menu entry 1: the entry form again and again in insert mode, each new
// record proposed with a RefNo no client has (one above the highest in use,
// or the lowest free one once 65535 is in use; blank when none is free),
// today's entry date and the record number it will get, until Esc.
// Afterwards the last record stored is current (or the one current before).
void AddRecords();

// ProposedRefNo back to 1, RestoreOwnRecord off (for tests).
void ResetInsertModifyState();

}  // namespace folix

#endif  // FOLIX_RECORDS_INSERT_MODIFY_H_
