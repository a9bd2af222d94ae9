// Copying whole files, real paths and the program's own path.
//
// What an installation needs beyond the DOS services: a copy that keeps
// the file's modification time and permission bits (so a program stays
// runnable) and says exactly where it failed, and real paths, so that two
// names of one directory (through a symbolic link) are seen to be one.
// Paths are taken whole, never cut to a DOS length; an existing file is
// found whatever the case of its name (dos_names.h).
#ifndef FOLIX_PLATFORM_FILE_COPY_H_
#define FOLIX_PLATFORM_FILE_COPY_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace folix {

// The step at which a copy failed.
enum class CopyStep {
  kNone,          // the copy is complete
  kOpenSource,    // the source could not be opened for reading
  kSameFile,      // the destination is the source itself (a link to it)
  kCreateTarget,  // the destination could not be created
  kRead,          // reading the source failed
  kWrite,         // writing failed (a full disk gives I/O result 101)
  kFinish,        // the written data could not be committed or closed
};

struct CopyResult {
  CopyStep failed = CopyStep::kNone;
  int io_result = 0;  // the I/O result of the failed step (dos_file.h)
  bool ok() const { return failed == CopyStep::kNone; }
};

// Copies the file `from` to `to` (created anew; an existing file is
// overwritten, unless it is the source itself under another name, which is
// refused untouched) through a buffer of `buffer_bytes` (at least 1), reading
// until a read returns less than a full buffer. Everything written is
// committed to the disk before the file is closed. The copy then gets the
// source's modification time and permission bits; a file system that keeps
// neither does not make the copy fail. On failure the destination may hold
// part of the data: removing it is the caller's decision.
CopyResult CopyWholeFile(std::string_view from, std::string_view to, size_t buffer_bytes);

// Copies the file `from` as CopyWholeFile does, but into a new file beside
// `to` under a hidden name of its own (".NAME.XXXXXX" in the folder of
// `to`), created there exclusively: never through a symbolic link, never
// over anything that stands there. `to` itself is not touched. `made` gets
// the new file's path; on failure the new file is removed again and `made`
// is empty.
CopyResult CopyToFreshFile(std::string_view from, std::string_view to, size_t buffer_bytes,
                           std::string* made);

// Renames the file `from` (a path as made, not resolved) to `to` (found
// whatever its case) in one step and commits the folder: whatever stands at
// `to` is replaced, a symbolic link itself and never what it points to; a
// folder there refuses (5) and stays.
int MoveIntoPlace(std::string_view from, std::string_view to);
// 0 when MoveIntoPlace may put a file at `to`; 5 when a folder stands there.
int MayMoveIntoPlace(std::string_view to);

// The absolute path of the existing file or directory `path` with every
// symbolic link, "." and ".." resolved; "" when it does not exist or cannot
// be reached.
std::string RealPath(std::string_view path);

// The real path of the running program's own executable; `fallback` (the
// program name as started, argv[0]) when the system cannot tell it.
std::string OwnProgramPath(std::string_view fallback);

}  // namespace folix

#endif  // FOLIX_PLATFORM_FILE_COPY_H_
