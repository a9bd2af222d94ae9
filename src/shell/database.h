// The current database: opening and creating its four files, and closing
// it. Its name and the rhythm of flushes are records/current_database.h.
//
// A database B is four files in the working directory: B.DBC (the client
// records), B.IXR (RefNo index), B.IXD (entry-date index) and B.IXN (name
// index). Exactly one is open at a time, in the program-wide handles of
// store/database_files.h. The files are brought up to date on disk after
// every fifth change and at once after a database is created; on opening,
// a free chain or an index left stale by a run that did not end in order is
// rebuilt from the data file, which is the authority on which records are in
// use.
#ifndef FOLIX_SHELL_DATABASE_H_
#define FOLIX_SHELL_DATABASE_H_

#include <string_view>

#include "records/current_database.h"

namespace folix {

// Opens (create false) or creates (create true) the four files of database
// `name`; EngineOk tells success.
// Opening: a data file that cannot be opened shows "OPF" and fails; one that
// another program has open shows "DIU" and fails (one writer per
// database, see store/database_files.h). An index
// file that cannot be opened shows its code ("OPR", "OPD", "OPN") and all
// three are rebuilt from the data file. A stale free chain or index is
// repaired the same way, with a notice. Then NoteChange.
// Creating: a database another program has open is refused with "DIU";
// over an existing data file the user is asked "Database file
// exists, do you wish to overwrite (Y/N)? " first; any answer but Y fails
// with nothing touched. The four new files are flushed at once.
// DatabaseName becomes `name`. On success the special search starts again
// from the first record.
void OpenDatabase(std::string_view name, bool create);

// Closes the current database's files, writing back everything the engine
// still holds for them. Harmless when nothing is open. Used at every way out
// of the program (Shutdown, Ctrl-C, SIGTERM, SIGHUP, the engine's fatal
// error hook).
void CloseDatabase();

// No database open, no name, ChangeCount 0 (for tests). Files still open
// are closed without writing.
void ResetDatabaseState();

}  // namespace folix

#endif  // FOLIX_SHELL_DATABASE_H_
