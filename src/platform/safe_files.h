// Writing files so that nothing is lost: a file replaced whole is written
// under a temporary name, committed to disk and renamed over the old one, and
// the directory is committed after every create, rename and erase, so a crash
// or a full disk at any moment leaves the old file or the new one, never a
// cut one, and a file once reported written stays in its directory.
//
// Every file these calls write or replace is a regular file found as a DOS
// name (dos_names.h). A symbolic link, directory, FIFO or device standing
// where the file belongs is never followed, written into or replaced: the
// call gives 5 (access denied) and leaves it. Results are the I/O results of
// dos_file.h.
#ifndef FOLIX_PLATFORM_SAFE_FILES_H_
#define FOLIX_PLATFORM_SAFE_FILES_H_

#include <string>
#include <string_view>

namespace folix {

// The temporary name a replacement of `name` is built under: `name` + ".tmp"
// beside it. A left-over of an earlier crash is simply written over.
std::string TemporaryNameFor(std::string_view name);

// Commits to disk the directory that holds `path` (the working directory for
// a plain name), so that a create, rename or erase in it survives a crash.
// A file system that cannot sync a directory has nothing to lose: 0.
int SyncDirectoryOf(std::string_view path);

// 0 when the file `name` (found whatever its case) is missing or a regular
// file, so that it may be replaced; 5 when a link, directory, FIFO or device
// stands there.
int MayReplaceFile(std::string_view name);

// Renames the file `from` (a path as opened, not resolved) over the file
// `name` (found whatever its case; created under the name as built when
// missing) and, unless `commit` is false (several renames, then one
// SyncDirectoryOf), commits the directory. 5, with nothing renamed, when
// `name` is not a regular file.
int ReplaceFile(std::string_view from, std::string_view name, bool commit = true);

// Replaces the file `name` with `bytes`, by the rule above: written to
// TemporaryNameFor(name), committed, renamed over `name`, the directory
// committed. On any failure the temporary file is removed and `name` is as
// it was (a full disk: 101). The new file gets the permission bits `mode`
// less the process's umask.
int WriteFileSafely(std::string_view name, std::string_view bytes, unsigned mode = 0644);

// As WriteFileSafely, but neither the new file nor its directory is
// committed: for a file that a power failure may take away or leave empty
// at no cost but work (the close mark of a database: a mark whose bytes are
// not exactly as they should be is none, and the next open surveys).
int WriteFileUncommitted(std::string_view name, std::string_view bytes);

// As WriteFileSafely, for a file in a folder that other programs share
// (an address book's folder of cards), where names have case: `path` is
// taken exactly as given, never matched to another file without regard
// to case.
int WritePathSafely(std::string_view path, std::string_view bytes);

// Removes the regular file at exactly `path` and commits its directory; 0
// when it is gone (also when it was missing), 5 when a link, directory,
// FIFO or device stands there (left as it is).
int RemovePathSafely(std::string_view path);

}  // namespace folix

#endif  // FOLIX_PLATFORM_SAFE_FILES_H_
