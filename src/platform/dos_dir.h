// The DOS directory services over POSIX: directory search, rename, erase,
// directories, the current directory, full-path expansion, splitting a path
// and file date stamps.
//
// Names are DOS names (dos_names.h): an existing file or directory is found
// whatever the case of its name on disk; a new one gets the name as built.
// Paths are POSIX paths; ExpandPath and SplitPath also take "\" as a
// separator, for DOS-style arguments. Results are the I/O results of
// dos_file.h (0, 2 no such file, 3 no such directory, 5 access denied, ...)
// plus 18, no more files, which ends a directory search.
#ifndef FOLIX_PLATFORM_DOS_DIR_H_
#define FOLIX_PLATFORM_DOS_DIR_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace folix {

inline constexpr int kIoNoMoreFiles = 18;

// One file a directory search found.
struct DosDirEntry {
  std::string name;     // as it lies on disk, without the directory
  int64_t size = 0;     // in bytes
  uint32_t time = 0;    // last change, as a packed DOS date and time
};

// A directory search in progress: FindFirst fills it, FindNext steps it.
struct DosSearch {
  std::vector<DosDirEntry> found;  // every match, sorted by name (bytes)
  size_t next = 0;                 // index of the entry FindNext gives
  DosDirEntry entry;               // the current match
};

// Starts a search for the regular files matching `pattern`: a DOS wildcard
// (DosWildcardMatch, without regard to case) for the name, after an
// optional directory part ("sub/*.DBC"; none means the current directory).
// Symbolic links to regular files count as files; directories never match.
// Returns 0 with the first match in `s->entry`, 18 when nothing matches, 3
// when the directory does not exist.
int FindFirst(std::string_view pattern, DosSearch* s);
// Steps to the next match: 0, or 18 at the end.
int FindNext(DosSearch* s);
// Every match of `pattern` at once (empty when none or on error).
std::vector<DosDirEntry> ListMatchingFiles(std::string_view pattern);

// Renames the file `from` (found whatever its case) to `to` (as built),
// then commits the directory so that the rename survives a crash.
// Refuses, with 5, to replace an existing file or directory, as DOS does.
int RenameDosFile(std::string_view from, std::string_view to);
// Erases the file `name`: 2 when missing, 5 for a directory or no right.
// The directory is committed afterwards, as for a rename, unless `commit`
// is false (the caller commits it before it matters, DosFile's
// commit_before_change).
int EraseDosFile(std::string_view name, bool commit = true);
// Makes the directory `path` (5 when it exists, 3 when its parent is
// missing); removes an empty one; makes one the current directory.
int MakeDirectory(std::string_view path);
// Makes the directory `path` with every missing folder above it, as
// `mkdir -p` does: 0 when `path` is a directory at the end (also when it
// was one already), else the I/O result of the folder that could not be
// made (5 when a file stands where a folder belongs). `made` gets the
// folders it made, outermost first, so that they can be taken away again.
int MakeDirectories(std::string_view path, std::vector<std::string>* made);
int RemoveDirectory(std::string_view path);
int ChangeDirectory(std::string_view path);
// The current directory as an absolute path ("" when it cannot be told).
std::string CurrentDirectory();

// The absolute form of `path` against the current directory: "\" becomes
// "/", "." and ".." and doubled separators are taken out, and existing
// components are found whatever their case. No trailing "/" except for the
// root. A drive letter ("C:") has no meaning here and stays a plain name.
std::string ExpandPath(std::string_view path);

// A path split at its last "/" or "\" and the last dot after it: the
// directory keeps its final separator, the extension its dot.
struct PathParts {
  std::string dir, name, ext;
};
PathParts SplitPath(std::string_view path);

// DOS date stamps: date in the high word ((year - 1980) << 9 | month << 5 |
// day), time in the low word (hour << 11 | minute << 5 | second / 2).
uint32_t PackDosTime(const LocalTime& t);
LocalTime UnpackDosTime(uint32_t packed);
// Reads and sets the last-change stamp of the file `name`.
int GetFileStamp(std::string_view name, uint32_t* packed);
int SetFileStamp(std::string_view name, uint32_t packed);
// Gives `to` the exact last-change time of `from` (for copies).
int CopyFileStamp(std::string_view from, std::string_view to);

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_DIR_H_
