// Counting and failing file operations on purpose (see file_faults.h).
#include "platform/file_faults.h"

#include <errno.h>
#include <unistd.h>

#include "base/state_reset.h"

namespace folix {
namespace {

FileFaultPlan Plan;
FileOpCounts Counts;

const bool registered = RegisterEarlyStateReset(ClearFileFaults);

// The errno the operation numbered `n` of its kind fails with, 0 for none.
int FaultFor(int64_t n, int64_t fail_at) {
  if (fail_at != 0 && n == fail_at) {
    ++Counts.faults;
    return EIO;
  }
  return 0;
}

// Counts a write and tells its fault.
int WriteFault() {
  const int64_t n = ++Counts.writes;
  if (Plan.disk_full_from != 0 && n >= Plan.disk_full_from) {
    ++Counts.faults;
    return ENOSPC;
  }
  return FaultFor(n, Plan.fail_write);
}

// Fails a call with `err`.
ssize_t Refuse(int err) {
  errno = err;
  return -1;
}

}  // namespace

void SetFileFaults(const FileFaultPlan& plan) {
  Plan = plan;
  Counts = FileOpCounts{};
}

void ClearFileFaults() { SetFileFaults(FileFaultPlan{}); }

FileOpCounts FileOps() { return Counts; }

ssize_t FaultablePread(int fd, void* buffer, size_t count, off_t offset) {
  if (const int err = FaultFor(++Counts.reads, Plan.fail_read)) return Refuse(err);
  return pread(fd, buffer, count, offset);
}

ssize_t FaultablePwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (const int err = WriteFault()) return Refuse(err);
  return pwrite(fd, buffer, count, offset);
}

ssize_t FaultableRead(int fd, void* buffer, size_t count) {
  if (const int err = FaultFor(++Counts.reads, Plan.fail_read)) return Refuse(err);
  return read(fd, buffer, count);
}

ssize_t FaultableWrite(int fd, const void* buffer, size_t count) {
  if (const int err = WriteFault()) return Refuse(err);
  return write(fd, buffer, count);
}

int FaultableFsync(int fd) {
  if (const int err = FaultFor(++Counts.syncs, Plan.fail_sync)) return static_cast<int>(Refuse(err));
  return fsync(fd);
}

}  // namespace folix
