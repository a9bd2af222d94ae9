// Faults injected into the file services, so that tests can meet a full
// disk, a failing disk or a rename that fails part way, where the real file
// system offers no such moment on demand.
//
// Two kinds, both off at the start and after ResetFileFaults:
//
// Budgets. With every budget at -1 the file services behave normally. A
// budget of 0 or more is used up by the calls it names; once it is spent,
// those calls fail as the real fault would: every record write that would
// pass the disk space left, and every write to a text file on disk that
// would, writes nothing and gives 101 (a full disk); the
// one rename after the budget gives 5 (access denied) and changes nothing,
// and the budget is off again (-1) after it.
//
// The Nth operation. The system calls through which record files, text
// files and safely replaced files read, write and commit their bytes go
// through the Faultable calls below, which count them from the moment
// SetFileFaults is called and fail the one numbered fail_read, fail_write
// or fail_sync (EIO), or every write from disk_full_from on (ENOSPC).
//
//   SetFileFaults({.fail_write = 7});   // the 7th write from now fails
//   ... run a session ...
//   FileOpCounts n = FileOps();         // reads, writes, commits, faults
#ifndef FOLIX_PLATFORM_FILE_FAULTS_H_
#define FOLIX_PLATFORM_FILE_FAULTS_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

struct FileFaults {
  int64_t disk_space_left = -1;  // bytes that record writes may still write
  int renames_left = -1;         // renames that succeed before one fails
  std::string only_base = {};    // when set, the budgets touch only the files
                                 // of this base name (any case, any
                                 // extension, a temporary name's too:
                                 // BASE.DBC.tmp, which is also alone of
                                 // base BASE.DBC); every file when empty
  // The operation that fails, counted from 1 (0: none).
  int64_t fail_read = 0;       // this read fails (EIO)
  int64_t fail_write = 0;      // this write fails (EIO)
  int64_t fail_sync = 0;       // this commit (of a file or a directory) fails
  int64_t disk_full_from = 0;  // this write and every later one fail (ENOSPC)
};
extern FileFaults InjectedFileFaults;

// The operations counted since SetFileFaults or ResetFileFaults, and the
// faults of the Nth-operation kind given.
struct FileOpCounts {
  int64_t reads = 0;
  int64_t writes = 0;
  int64_t syncs = 0;
  int64_t faults = 0;
};

// True when a write of `bytes` to the file `name` fits the disk
// space left (and takes it); false when the injected full disk refuses it.
bool TakeDiskSpace(int64_t bytes, std::string_view name);

// True when renaming the file `name` may go ahead (and counts it); false
// when the injected fault refuses it.
bool TakeRename(std::string_view name);

// Sets `faults` and starts the counts again from zero.
void SetFileFaults(const FileFaults& faults);
FileOpCounts FileOps();

// No faults, counts at zero (for tests).
void ResetFileFaults();

// pread, pwrite, read, write and fsync, counted and failed as set.
ssize_t FaultablePread(int fd, void* buffer, size_t count, off_t offset);
ssize_t FaultablePwrite(int fd, const void* buffer, size_t count, off_t offset);
ssize_t FaultableRead(int fd, void* buffer, size_t count);
ssize_t FaultableWrite(int fd, const void* buffer, size_t count);
int FaultableFsync(int fd);

}  // namespace folix

#endif  // FOLIX_PLATFORM_FILE_FAULTS_H_
