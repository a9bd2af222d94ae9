// Faults on purpose in the file layer, for tests: the system calls through
// which record files, text files and safely replaced files read, write and
// commit their bytes go through the calls below, which count them and, when
// a plan asks for it, fail one as the system would (EIO), or every write
// from one on as a full disk does (ENOSPC). With no plan (the default) they
// are the plain system calls.
//
//   SetFileFaults({.fail_write = 7});   // the 7th write from now fails
//   ... run a session ...
//   FileOpCounts n = FileOps();         // reads, writes, commits, faults
//
// Not for files outside that layer (the terminal, the printer pipe).
#ifndef FOLIX_PLATFORM_FILE_FAULTS_H_
#define FOLIX_PLATFORM_FILE_FAULTS_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace folix {

// Which operation to fail, counted from 1 from the moment the plan is set;
// 0 fails none.
struct FileFaultPlan {
  int64_t fail_read = 0;        // this read fails (EIO)
  int64_t fail_write = 0;       // this write fails (EIO)
  int64_t fail_sync = 0;        // this commit (of a file or a directory) fails (EIO)
  int64_t disk_full_from = 0;   // this write and every later one fail (ENOSPC)
};

// The operations counted since the plan was set, and the faults given.
struct FileOpCounts {
  int64_t reads = 0;
  int64_t writes = 0;
  int64_t syncs = 0;
  int64_t faults = 0;
};

// Sets `plan` and starts the counts again from zero.
void SetFileFaults(const FileFaultPlan& plan);
// No plan, counts at zero (also the state every test starts from).
void ClearFileFaults();
FileOpCounts FileOps();

// pread, pwrite, read, write and fsync, counted and failed by the plan.
ssize_t FaultablePread(int fd, void* buffer, size_t count, off_t offset);
ssize_t FaultablePwrite(int fd, const void* buffer, size_t count, off_t offset);
ssize_t FaultableRead(int fd, void* buffer, size_t count);
ssize_t FaultableWrite(int fd, const void* buffer, size_t count);
int FaultableFsync(int fd);

}  // namespace folix

#endif  // FOLIX_PLATFORM_FILE_FAULTS_H_
