// Storing, changing and deleting a client with its three keys: the one store
// path that the entry form, the scan screen, the utilities and the
// command-line tool share. No screens here: each call returns an outcome
// that the caller turns into its message ("REF", "DRN", "ADD", ...).
//
// A client in use has Link 0 in its record and one entry in each index: its
// RefNo (RefNo index), its entry date (date index) and NameKey of its name
// (name index), each with the record's number. A deleted client keeps its
// data in the file, loses its three entries and heads the data file's chain
// of freed records; a new client reuses the freed record freed last, and an
// undeleted one comes back in its own record.
//
// Every call requires the four files open and returns a status
// (store_status.h): an engine failure comes back as kIoError or kDamaged
// with the files closed, except on the current database of the interactive
// program, where it stays fatal. Counting the change and flushing
// (NoteChange) is the caller's.
#ifndef FOLIX_STORE_CLIENT_STORE_H_
#define FOLIX_STORE_CLIENT_STORE_H_

#include <cstdint>
#include <string>

#include "store/client_record.h"
#include "store/database_files.h"
#include "store/store_status.h"

namespace folix {

// The RefNo field of `record` in its stored form (the number right-aligned
// in 5 characters), when it holds a number 1..65535; else false.
bool CanonicalRefNo(const ClientRecord& record, std::string* ref_no);

// Stores `record` as a new client. Checks the RefNo (1..65535; the field is
// set to its stored form, the number right-aligned in 5 characters) and that
// no client has it yet; then sets Link 0, writes the record into the first
// freed record or at the end of the file, and adds its three keys.
// `rec_no` receives the new record's number (unchanged when nothing was
// stored).
StoreStatus InsertClient(const DatabaseFiles& files, ClientRecord* record,
                          int32_t* rec_no);

// Stores `record`, a deleted client read from record `*rec_no`, again as a
// client in use, under its own number: the RefNo checked as InsertClient
// checks it, the record taken off the chain of freed records wherever it
// stands there (the chain stays whole, every other deleted client stays
// restorable), written back with Link 0, and its three keys added. A record
// not on the chain (one in use, stored again after its RefNo was changed)
// is stored as a new client, as InsertClient stores it. `*rec_no` receives
// the number the client was stored under (unchanged when nothing was
// stored).
StoreStatus RestoreClient(const DatabaseFiles& files, ClientRecord* record,
                          int32_t* rec_no);

// Rewrites client `rec_no` from `record`, where `old_record` is what the
// file held. When the RefNo changed, it is checked as InsertClient checks it;
// a RefNo another client has puts `old_record`'s RefNo back into `record`
// and stores nothing. Only the index entries of keys that changed are
// replaced (the name entry whenever the name field changed, even when its
// key is the same).
StoreStatus ModifyClient(const DatabaseFiles& files,
                          const ClientRecord& old_record, ClientRecord* record,
                          int32_t rec_no);

// Deletes client `rec_no`: removes the three keys of the record as the file
// holds it, puts it at the head of the chain of freed records and writes it
// back with all its client data, its Link holding the chain's previous head.
// `record`, when not null, receives the record as now stored. kNotFound when
// `rec_no` lies outside the file or the record there is not in use (nothing
// changes then). A RefNo entry that belongs to another record (two records
// with one RefNo after a rebuild) is left alone.
StoreStatus DeleteClient(const DatabaseFiles& files, int32_t rec_no,
                          ClientRecord* record);

// Finds the client with RefNo `ref_no` through the RefNo index and reads it
// into `record`. kNotFound when no client in use has it.
StoreStatus FindClientByRefNo(const DatabaseFiles& files, uint32_t ref_no,
                       ClientRecord* record, int32_t* rec_no);

// The highest RefNo in the RefNo index; 0 when the index is empty.
uint32_t HighestRefNo(const DatabaseFiles& files);

// A RefNo that no client has, for a new client: one above the highest in
// use, or, when 65535 is in use, the lowest free one; 0 when every RefNo
// 1..65535 is taken.
uint32_t FreeRefNo(const DatabaseFiles& files);

}  // namespace folix

#endif  // FOLIX_STORE_CLIENT_STORE_H_
