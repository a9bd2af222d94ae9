// The kit's file routines: existence, renaming and erasing groups of files,
// the directory search they and the file picker share, and the shell prompt.
//
// File names are DOS names: an existing file is found whatever the case of
// its name on disk, and wildcards match without regard to case (the DOS
// services of dos_dir.h and dos_names.h). None of these
// routines reports an error: what fails is skipped.
#ifndef FOLIX_PLATFORM_FILES_H_
#define FOLIX_PLATFORM_FILES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_dir.h"

namespace folix {

// True when the file `name` (in the working directory unless it holds a
// path) exists as a regular file and can be opened for reading. A file that
// exists but cannot be opened counts as missing.
bool FileExists(std::string_view name);

// True when anything at all stands under the DOS name `name`: a file that
// cannot be read, a link (even a dangling one), a directory or a FIFO.
bool NameExists(std::string_view name);

// The regular files of the working directory whose names match the DOS
// wildcard `pattern` ("*.DBC", "CLIENTS.*", "*.*"), without regard to case,
// sorted by name without regard to case (the order the file picker shows).
std::vector<DosDirEntry> FindFiles(std::string_view pattern);

// Renames every file `old_base`.* of the working directory that can be
// opened for reading to `new_base` + the same extension (as it stands on
// disk). Files that cannot be opened and failed renames are skipped.
void RenameFiles(std::string_view old_base, std::string_view new_base);

// Erases every file of the working directory that matches the DOS wildcard
// `pattern` and can be opened for reading. Failed erasures are skipped.
void EraseFiles(std::string_view pattern);

// The regular files of the working directory that share the base name
// `base`: their name up to its last dot (the whole name when it has none)
// equals `base` without regard to case. `base` is taken as it stands, so
// "*" or "?" in it match only themselves. Sorted as FindFiles sorts.
std::vector<DosDirEntry> FilesOfBase(std::string_view base);

// The files of database `base`: those of FilesOfBase whose extension begins
// with "DB" or "IX" without regard to case (its data and index files, and
// the DB* and IX* files beside them). Other files of the name (a user's
// BASE.TXT, or Folix.def and FOLIX.DOC beside a database FOLIX) are none of
// its files.
std::vector<DosDirEntry> DatabaseFilesOfBase(std::string_view base);

// Erases the files of database `base` (DatabaseFilesOfBase) that can be
// opened for reading. Failed erasures are skipped.
void EraseDatabaseFiles(std::string_view base);

// True when renaming the files of database `old_base` to `new_base` would
// meet an existing file or directory (whatever the case of its name) that
// is not the file being renamed, or when the two names are the same DOS
// name.
bool BaseRenameCollides(std::string_view old_base, std::string_view new_base);

// How RenameBaseFiles ended.
struct RenameOutcome {
  int result = 0;           // 0, or the I/O result of the rename that failed
  bool target_taken = false;   // a new name was already taken; nothing renamed
  bool rolled_back = true;  // after a failure every file has its old name
};

// Renames every file of database `old_base` (DatabaseFilesOfBase) to
// `new_base` + its
// extension as it stands on disk, all of them or none: when the rename
// collides (BaseRenameCollides), nothing is renamed (target_taken, result
// 5); when a rename fails part way, the
// files renamed so far get their old names back (rolled_back false only
// when that failed too).
RenameOutcome RenameBaseFiles(std::string_view old_base, std::string_view new_base);

// Sets PROMPT in the program's own environment, so that every child (the DOS
// shell of the utility menu) sees it: an existing PROMPT becomes `text`;
// without one, PROMPT becomes "$n$g" + `text`. POSIX shells read PS1, so PS1
// gets the same mark: the part of `text` after the current PROMPT value
// ("{FOLIX} " at start-up) is put in front of the current PS1.
void SetShellPrompt(std::string_view text);

// The mark SetShellPrompt put in front of PS1 last ("" before any), for a
// shell that sets PS1 again in its start-up files (dos_exec.h).
std::string ShellPromptMark();

}  // namespace folix

#endif  // FOLIX_PLATFORM_FILES_H_
