// The four files of a client database, without screens.
//
// Database B is B.DBC (the data file of 529-byte client records), B.IXR (the
// RefNo index: key length 5, no duplicates), B.IXD (the entry-date index: key
// length 8, duplicates) and B.IXN (the name index: key length 8, duplicates),
// all in the working directory. The program keeps one database open in the
// program-wide handles below; a utility that works on a second database at
// the same time (the backup) holds its own handles and a `DatabaseFiles`
// over them.
//
// One writer per database: while a database is open for work its data file
// holds an exclusive kernel lock (platform/dos_file.h), so a second program
// (another FOLIX, folixdb) cannot open, create over, delete, rename, back up
// over or merge into it; a database opened for reading holds a shared lock,
// refused only while a writer holds it. The kernel releases the lock when
// the process ends however it ends, so a killed program leaves no stale
// lock.
//
// The calls here report through `EngineOk` and their results, and each
// returns a status (store_status.h): an I/O failure after a successful open
// comes back as kIoError or kDamaged with the four files closed, except on
// the current database of the interactive program, where it ends in the
// engine's fatal error path. What the user is told is the screens' business.
#ifndef FOLIX_STORE_DATABASE_FILES_H_
#define FOLIX_STORE_DATABASE_FILES_H_

#include <string>
#include <string_view>

#include "engine/data_file.h"
#include "engine/index_file.h"
#include "platform/dos_file.h"
#include "store/store_status.h"

namespace folix {

// The current database: its data file and its three indexes.
extern RecordFile ClientData;
extern IndexTree RefIndex;
extern IndexTree DateIndex;
extern IndexTree NameIndex;

// The four files of one database, by reference.
struct DatabaseFiles {
  RecordFile& data;
  IndexTree& ref_index;
  IndexTree& date_index;
  IndexTree& name_index;
};

// The program-wide handles above.
DatabaseFiles CurrentDatabaseFiles();

// The file names of database `base`: base + ".DBC", ".IXR", ".IXD", ".IXN".
std::string DataFileName(std::string_view base);
std::string RefIndexFileName(std::string_view base);
std::string DateIndexFileName(std::string_view base);
std::string NameIndexFileName(std::string_view base);

// What opening an existing database found.
struct OpenOutcome {
  bool data_opened = false;  // false: the data file could not be opened
  bool in_use = false;       // it could not: another program has it open
  bool too_short = false;    // it could not: shorter than one record
  bool ref_opened = false;   // each index: false when it could not be opened
  bool date_opened = false;
  bool name_opened = false;
  // Opened for work: the mark of a close in order named the four files as
  // they stood (close_mark.h); it is dropped all the same.
  bool closed_in_order = false;
  // kDone when the data file opened; kIoError with its code when it could
  // not be opened (2: there is no such file); kIoError or kDamaged from a
  // file that failed after opening (1003: a data file of another record
  // size), all files closed then.
  StoreStatus status;
  bool AllOpened() const {
    return data_opened && ref_opened && date_opened && name_opened;
  }
};

// Opens the four files of database `base`. When the data file cannot be
// opened nothing else is tried and EngineOk is false; otherwise EngineOk is
// true and the outcome tells which indexes could not be opened (they stay
// closed; rebuilding them is the caller's choice, see index_rebuild.h). An
// index file shorter than one page, or whose header names another page
// size, counts as one that could not be opened (it is no index of this
// database, and opening it would end the program). The data file holds the
// exclusive lock while open; a database another program has open is not
// opened (in_use, code 32), nor is a data file shorter than one record
// (too_short, code 100), which holds no database. The writer may change
// the files from here on, so the mark of a close in order is looked at
// (closed_in_order) and dropped before this returns (the erase reaches the
// disk before the files' first change does); a mark that cannot be
// dropped fails the open (kIoError, nothing open).
OpenOutcome OpenDatabaseFiles(const DatabaseFiles& files,
                              std::string_view base);

// The indexes a reader opens beside the data file: all three, or only the
// name index (a search in record order, which may take its candidates
// from it); the others stay closed.
enum class ReaderIndexes : uint8_t { kAll, kName };

// As OpenDatabaseFiles, but for reading only and holding a shared lock: a
// database on a read-only mount, or with read-only files, can be read, and
// several readers may read at once while no writer has it. Nothing is ever
// written to the files through these handles; they must not be changed.
OpenOutcome OpenDatabaseFilesForReading(const DatabaseFiles& files, std::string_view base,
                                        ReaderIndexes indexes = ReaderIndexes::kAll);

// As OpenDatabaseFilesForReading, but holding no lock: for a reader beside
// a writer that has the database open. The files are as the writer last
// wrote them: the data file's records are (each client reaches it at
// once), while its header and the indexes may lag behind what the writer
// holds in memory, so only the records are to be trusted.
OpenOutcome OpenDatabaseFilesBesideWriter(const DatabaseFiles& files, std::string_view base,
                                          ReaderIndexes indexes = ReaderIndexes::kAll);

// True when another program holds database `base` open (a lock on its data
// file); false for a missing database and for one this program holds. What
// a utility asks before it deletes, renames, creates, backs up over or
// merges into a database.
bool DatabaseInUse(std::string_view base);

// Holds database `base` against every other program while a utility works
// on its files as a whole: its data file open (for reading only) with the
// kernel lock `lock`, from Take until Release or the end of the hold.
// kExclusive keeps out readers and writers (delete, rename, the target of a
// backup), kShared keeps out writers only (a database read while it is
// added to another). The lock is the one a program opening the database
// takes, so nobody can open the database while it is held, however the
// holder ends.
class DatabaseHold {
 public:
  DatabaseHold() = default;
  ~DatabaseHold() { Release(); }
  DatabaseHold(const DatabaseHold&) = delete;
  DatabaseHold& operator=(const DatabaseHold&) = delete;

  // The I/O result: 0 held; 32 another program has the database open (or
  // holds it exclusively, for kShared); 2 there is no data file (nobody
  // can open the database then, and nothing is held); any other code when
  // the data file cannot be opened (a link, a folder: 5).
  int Take(std::string_view base, FileLock lock);
  void Release();
  bool Held() const { return IsFileOpen(data_); }

 private:
  DosFile data_;
};

// Opens only the data file of database `base` (for a rebuild of its
// indexes), holding the exclusive lock, and drops the mark of an earlier
// close in order (close_mark.h), telling in `*closed_in_order` (when not
// null) whether it held: the data file is then sound as it stands, and
// with indexes rebuilt from it the database may begin a sound session
// again. kIoError with the system's code when it cannot be opened (32:
// another program has it open) or the mark cannot be dropped (nothing
// open then).
StoreStatus OpenDataFileOf(const DatabaseFiles& files, std::string_view base,
                           bool* closed_in_order = nullptr);

// Creates the four files of database `base`, replacing any of those names,
// writes their headers and commits the directory; the data file holds the
// exclusive lock while open, and a sound session begins (the mark of an
// earlier close dropped first). A data file that cannot be created leaves
// EngineOk false, nothing open, and kIoError with the system's code (32,
// with no file touched, when another program has the database open); an
// index that cannot be created is a failure (fatal on the current database
// of the interactive program).
//
// `mode` says what may stand under the names: kReplace replaces files of
// the four names (once the lock is held); kNew creates only a database that
// does not exist yet, so of two programs creating it at once one succeeds
// and the other is refused with code 80, the first one's files untouched;
// kTemporary creates the four files under their temporary names
// (platform/safe_files.h), to be put in place whole by InstallDatabaseCopy.
enum class CreateMode : uint8_t { kReplace, kNew, kTemporary };
StoreStatus CreateDatabaseFiles(const DatabaseFiles& files, std::string_view base,
                                CreateMode mode = CreateMode::kReplace);

// Puts a database written under its temporary names (kTemporary above) in
// place as database `base`, the handles staying open: writes the four
// files to disk whole, removes the old index files of `base`, renames the
// new data file over the old one and then the three new indexes, and
// commits the directory. So at every moment the name `base` holds either
// the old data file or the complete new one (an index missing after a
// crash is rebuilt when the database is next opened). A name taken by a
// link, a FIFO or a directory is a failure (kIoError 5) before anything is
// renamed; a failure once the data file is in place removes the four files
// of `base`, so that a failed install leaves all of the copy or none. The caller holds `base` (DatabaseHold) so that nobody opens it
// meanwhile.
StoreStatus InstallDatabaseCopy(const DatabaseFiles& files, std::string_view base);

// Creates the three index files of database `base` anew, empty (closing
// those of the handles that are open first, their pending pages written).
// With `temporary` they are created under their temporary names
// (platform/safe_files.h), beside the index files they are to replace.
StoreStatus CreateIndexFiles(const DatabaseFiles& files, std::string_view base,
                             bool temporary = false);

// Makes the three indexes built under their temporary names the index files
// of database `base`: writes them to disk whole, then renames each over its
// index file and commits the directory, the handles staying open. So a
// failure before this leaves the old index files as they were, and a crash
// during it a mix of complete old and new files, never a cut one (either
// way the next opening finds what does not match and rebuilds). An index
// name taken by a link, a FIFO or a directory is a failure (kIoError 5),
// with the new files removed and the old ones untouched.
StoreStatus InstallRebuiltIndexes(const DatabaseFiles& files, std::string_view base);

// Writes everything the engine holds for the four files to disk and commits
// them, the files staying open: the data file, then the RefNo, name and date
// indexes. Files that are not open are skipped.
StoreStatus FlushDatabaseFiles(const DatabaseFiles& files);

// Closes the RefNo, date and name indexes and then the data file, writing
// back what the engine still holds. Files that are not open are skipped.
// Ending a sound writer's session (below), it first commits the four files
// to disk and, once they are closed and before the lock goes, leaves the
// mark of a close in order (close_mark.h).
StoreStatus CloseDatabaseFiles(const DatabaseFiles& files);

// Begins the session of a writer on `files` (database `base`, open for
// work) whose four files are sound: they hold exactly what the data file
// says, as after OpenAndRepair or CreateDatabaseFiles. Every store
// operation keeps them so; a session whose files failed (closed by the
// store's guard) or that ends on the engine's fatal way leaves no mark.
void BeginSoundSession(const DatabaseFiles& files, std::string_view base);

// True while `files` are in a sound writer's session: its close commits
// the four files itself.
bool InSoundSession(const DatabaseFiles& files);

// Ends the session of `files` without a mark (its files were closed after a
// failure).
void EndSoundSession(const DatabaseFiles& files);

// Forgets the program-wide handles without writing anything (for tests).
void ResetDatabaseFilesState();

}  // namespace folix

#endif  // FOLIX_STORE_DATABASE_FILES_H_
