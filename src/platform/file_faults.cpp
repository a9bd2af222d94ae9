// The injected file faults: budgets and the Nth operation.
#include "platform/file_faults.h"

#include <errno.h>
#include <unistd.h>

#include "base/state_reset.h"
#include "platform/dos_names.h"

namespace folix {

// Decides whether file operations go through or fail, from one shared set of faults and one set of
// counts. The Faultable calls count first, then either fail with errno set and no system call
// made, or make the real call. TakeDiskSpace and TakeRename use up budgets instead, leave the
// counts alone and only answer; acting on a refusal is up to the caller. SetFileFaults replaces
// faults and counts together, so numbering starts again at 1.
FileFaults InjectedFileFaults;

namespace {

FileOpCounts Counts;

const bool registered = RegisterStateReset(ResetFileFaults);

// True when the budgets touch the file `name` (a path or a bare name).
bool Affects(std::string_view name) {
  const std::string& base = InjectedFileFaults.only_base;
  if (base.empty()) return true;
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // BASE.DBC and its temporary BASE.DBC.tmp are of base BASE; the
  // temporary alone is of base BASE.DBC.
  return SameDosName(name.substr(0, name.rfind('.')), base) || SameDosName(name.substr(0, name.find('.')), base);
}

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
  const int64_t full_from = InjectedFileFaults.disk_full_from;
  // Tested before fail_write: with disk_full_from 3 and fail_write 5, write 5 gets ENOSPC, not
  // EIO.
  if (full_from != 0 && n >= full_from) {
    ++Counts.faults;
    return ENOSPC;
  }
  return FaultFor(n, InjectedFileFaults.fail_write);
}

// Fails a call with `err`.
ssize_t Refuse(int err) {
  errno = err;
  return -1;
}

}  // namespace

bool TakeDiskSpace(int64_t bytes, std::string_view name) {
  int64_t& left = InjectedFileFaults.disk_space_left;
  if (left < 0 || !Affects(name)) return true;
  if (bytes > left) {
    // With 10 bytes left, a write of 6 leaves 4; one of 5 is then refused and empties the budget,
    // so even a single byte is refused afterwards.
    left = 0;
    return false;
  }
  left -= bytes;
  return true;
}

bool TakeRename(std::string_view name) {
  int& left = InjectedFileFaults.renames_left;
  if (left < 0 || !Affects(name)) return true;
  if (left == 0) {
    left = -1;
    return false;
  }
  --left;
  return true;
}

void SetFileFaults(const FileFaults& faults) {
  InjectedFileFaults = faults;
  Counts = FileOpCounts{};
}

FileOpCounts FileOps() { return Counts; }

void ResetFileFaults() { SetFileFaults(FileFaults{}); }

ssize_t FaultablePread(int fd, void* buffer, size_t count, off_t offset) {
  if (const int err = FaultFor(++Counts.reads, InjectedFileFaults.fail_read)) return Refuse(err);
  return pread(fd, buffer, count, offset);
}

ssize_t FaultablePwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (const int err = WriteFault()) return Refuse(err);
  return pwrite(fd, buffer, count, offset);
}

ssize_t FaultableRead(int fd, void* buffer, size_t count) {
  // Each call takes a number, so a read repeated after EINTR counts twice.
  if (const int err = FaultFor(++Counts.reads, InjectedFileFaults.fail_read)) return Refuse(err);
  return read(fd, buffer, count);
}

ssize_t FaultableWrite(int fd, const void* buffer, size_t count) {
  if (const int err = WriteFault()) return Refuse(err);
  return write(fd, buffer, count);
}

int FaultableFsync(int fd) {
  const int err = FaultFor(++Counts.syncs, InjectedFileFaults.fail_sync);
  if (err != 0) return static_cast<int>(Refuse(err));
  return fsync(fd);
}

}  // namespace folix
