// Utility menu entry 2: backup and compress the current database.
#ifndef FOLIX_UTILITY_BACKUP_DATABASE_H_
#define FOLIX_UTILITY_BACKUP_DATABASE_H_

namespace folix {

// Asks "Please enter backup database name: " (8 file-name characters,
// BackupName offered again) until a name is accepted or Esc: the current
// database's own name gives "BDB"; over an existing data file "Database
// file exists, do you wish to overwrite (Y/N)? " must be answered Y. Then
// writes the compressed copy under "Creating Backup Database and Index
// Files" (WriteBackupCopy): "CRF" when its data file cannot be created,
// "EMT" (an empty copy) when the current database has no record in use, a
// message naming the failure when writing the copy failed (the half-written
// copy is removed), else "Backup database and index files successfully
// created!". While the copy is written, "Backing up record N of M, press
// ESC to stop... " shows every thousand records (input/work_progress.h);
// Esc stops it: the copy is taken away (an older backup of the name stays
// whole) and "Backup stopped, no backup written!" says so. The current
// database is only read; CurrentRecord is the same afterwards.
void BackupDatabase();

}  // namespace folix

#endif  // FOLIX_UTILITY_BACKUP_DATABASE_H_
