// The current database as the client screens see it: its name, whether it
// is open, and the rhythm of flushes after changes.
//
// Exactly one database is open at a time, in the program-wide handles of
// store/database_files.h; opening, creating and closing it are the shell's
// (shell/database.h). The files are brought up to date on disk after every
// fifth change.
#ifndef FOLIX_RECORDS_CURRENT_DATABASE_H_
#define FOLIX_RECORDS_CURRENT_DATABASE_H_

#include <cstdint>
#include <string>

namespace folix {

// Base name of the current database, up to 12 characters; shown in the main
// menu header "Main Menu for " + name.
extern std::string DatabaseName;

// Changes since the last flush, 0..4; 0 at program start and never reset by
// opening a database.
extern uint8_t ChangeCount;

// True while the current database's data file is open.
bool DatabaseIsOpen();

// Counts one change to the current database. Every fifth change flushes the
// data file and the three indexes to disk. Then recomputes the key range of
// the status line.
void NoteChange();

}  // namespace folix

#endif  // FOLIX_RECORDS_CURRENT_DATABASE_H_
