// "Add another database to current database", entry 1 of the utility menu.
//
// The user picks another database's data file, then either types a record
// number, looks that client over in the entry form and stores it with F1,
// or leaves the number blank to add every client in use at once. Every
// client goes through the one insert path: a new record number here, its
// three keys, the RefNo checks. Clients whose RefNo is taken are listed on
// the screen and left out. The other database is only read: one that is
// damaged or unreadable shows its message, and the current database goes
// on as it was.
#ifndef FOLIX_UTILITY_ADD_DATABASE_H_
#define FOLIX_UTILITY_ADD_DATABASE_H_

#include <string>

namespace folix {

// The base name of the database added last (empty at start-up), offered
// as the preselected file next time.
extern std::string AddName;

// Runs the screen once: the file picker ("DFE" when no data file exists,
// "CDB" for the current database itself, under any name or link, "OPF"
// for one that cannot be opened as a client file, "DBE" for one without
// clients in use; the picker is offered again after each), then record
// numbers ("IRN" for 0 or past the end) until the prompt is left blank
// (all records: the duplicates listed, the summary and a key) or with Esc.
// Returns with PickEscaped set when the user left the picker with Esc
// (or no data file exists), which ends the utility menu's repetition.
// The current record is the same afterwards.
//
// Adding all records counts as one change of the database; the files are
// flushed after every 1,000 clients and at the end (records/merge_clients.h)
// and each client is stored without a notice of its own. A read of the
// other database that fails shows "CRD" and ends the adding; what was
// added stays and the summary counts it. Esc at the "-- More --" pause of
// the duplicate list ends the adding as well.
void AddDatabase();

// AddName empty (for tests).
void ResetAddDatabaseState();

}  // namespace folix

#endif  // FOLIX_UTILITY_ADD_DATABASE_H_
