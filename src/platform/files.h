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

// Sets PROMPT in the program's own environment, so that every child (the DOS
// shell of the utility menu) sees it: an existing PROMPT becomes `text`;
// without one, PROMPT becomes "$n$g" + `text`. POSIX shells read PS1, so PS1
// gets the same mark: the part of `text` after the current PROMPT value
// ("{FOLIX} " at start-up) is put in front of the current PS1.
void SetShellPrompt(std::string_view text);

}  // namespace folix

#endif  // FOLIX_PLATFORM_FILES_H_
