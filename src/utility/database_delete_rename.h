// Utility menu entry 4: deleting or renaming a database, chosen in the
// list of the working directory's database files ("*.DB*").
//
// A database is every file that shares its base name. Both screens stay
// open after an action, so that several databases can be handled in a
// row, and are left with Esc in the file list; with no database file at
// all they show "DFE" and return.
#ifndef FOLIX_UTILITY_DATABASE_DELETE_RENAME_H_
#define FOLIX_UTILITY_DATABASE_DELETE_RENAME_H_

namespace folix {

// The delete screen. "Current database file selected!" warns when the
// current database is chosen. "Confirm delete of NAME (Y/N)? " (Enter: N)
// must be answered Y; then the current database is closed when it is the
// one, the files of the base whose extension begins with DB or IX are
// erased and "Database NAME has been deleted!" is shown. Afterwards no
// database is open when the current one was deleted.
void DatabaseDelete();

// The rename screen. Asks "NAME is to be renamed to: " (8 file-name
// characters, the last name typed offered again) until a name no file of
// the database would collide with ("DAE" otherwise) or Esc. The current
// database is closed first and opened again under its new name. Every
// file of the base is renamed, or none: when a rename fails part way, the
// files renamed so far get their old names back, the user is told, and
// the current database is opened again under its old name. Success ends
// with "Database OLD has been renamed to: NEW".
void DatabaseRename();

}  // namespace folix

#endif  // FOLIX_UTILITY_DATABASE_DELETE_RENAME_H_
