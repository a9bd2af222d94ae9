// Record files over POSIX descriptors, with DOS I/O results.
#include "platform/dos_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/dos_names.h"
#include "platform/file_faults.h"
#include "platform/safe_files.h"

namespace folix {

namespace {

int last_system_error = 0;

// Keeps the errno of a failed system call in the file and for
// LastSystemError.
void NoteSystemError(DosFile& f, int err) {
  f.sys_error = err;
  last_system_error = err;
}

// Leaves `result` in the file and returns it.
int Done(DosFile& f, int result) {
  f.io_result = result;
  return result;
}

// The identities (device, inode) of the files this process holds locked
// exclusively through a DosFile, so that FileInUse does not count its own
// writer's lock (nobody else can hold one beside it).
struct LockedFile {
  uint64_t device;
  uint64_t inode;
};
std::vector<LockedFile> OwnLocks;

// Forgets the lock `f` holds, if any (the descriptor is being closed).
void DropOwnLock(DosFile& f) {
  if (f.lock != FileLock::kExclusive) {
    f.lock = FileLock::kNone;
    return;
  }
  for (size_t i = 0; i < OwnLocks.size(); ++i) {
    if (OwnLocks[i].device == f.device && OwnLocks[i].inode == f.inode) {
      OwnLocks.erase(OwnLocks.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  f.lock = FileLock::kNone;
}

// Closes the descriptor of `f` (its lock goes with it).
void CloseDescriptor(DosFile& f) {
  DropOwnLock(f);
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
}

// Takes `lock` on `fd` without waiting; the I/O result.
int TakeLock(int fd, FileLock lock) {
  if (lock == FileLock::kNone) return kIoOk;
  const int how = (lock == FileLock::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  while (flock(fd, how) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? kIoSharingViolation : IoResultFromErrno(errno);
  }
  return kIoOk;
}

// Opens the bound file with `flags`, refusing anything but a regular file: a
// symbolic link (not followed), a directory, a FIFO or a device where a
// record file is expected is denied before any byte is read or written (a
// FIFO would never answer). The open itself does not wait on a FIFO. Takes
// `lock`, then truncates when `truncate`.
int OpenBound(DosFile& f, uint32_t record_size, int flags, FileLock lock, bool truncate) {
  if (IsFileOpen(f)) CloseDescriptor(f);
  f.device = 0;
  f.inode = 0;
  f.sys_error = 0;
  if (record_size == 0) return Done(f, IoResultFromErrno(EINVAL));
  f.path = ResolveDosName(f.name);
  if (f.path.empty()) return Done(f, kIoFileNotFound);
  const int fd = open(f.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0) {
    NoteSystemError(f, errno);
    // A symbolic link in the last place is refused like any other non-file.
    if (errno == ELOOP) return Done(f, kIoAccessDenied);
    return Done(f, IoResultForPath(f.path, errno));
  }
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    close(fd);
    return Done(f, kIoAccessDenied);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int result = TakeLock(fd, lock);
  if (result == kIoOk && truncate && ftruncate(fd, 0) != 0) {
    NoteSystemError(f, errno);
    result = IoResultFromErrno(errno);
  }
  if (result != kIoOk) {
    close(fd);
    return Done(f, result);
  }
  f.fd = fd;
  f.device = static_cast<uint64_t>(st.st_dev);
  f.inode = static_cast<uint64_t>(st.st_ino);
  f.lock = lock;
  if (lock == FileLock::kExclusive) OwnLocks.push_back({f.device, f.inode});
  f.record_size = record_size;
  f.position = 0;
  return Done(f, kIoOk);
}

}  // namespace

int LastSystemError() { return last_system_error; }

void ClearLastSystemError() { last_system_error = 0; }

std::string WriteFailureReason() {
  switch (last_system_error) {
    case ENOSPC: return " (disk full)";
    case EDQUOT: return " (disk quota exceeded)";
    case EFBIG: return " (file too large, ulimit -f)";
    default: return "";
  }
}

int IoResultForPath(const std::string& path, int err) {
  if (err != ENOENT) return IoResultFromErrno(err);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return kIoFileNotFound;
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kIoPathNotFound;
  return kIoFileNotFound;
}

int IoResultFromErrno(int err) {
  switch (err) {
    case 0: return kIoOk;
    case ENOENT: return kIoFileNotFound;
    case ENOTDIR: return kIoPathNotFound;
    case EMFILE:
    case ENFILE: return kIoTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kIoAccessDenied;
    case EBADF: return kIoBadHandle;
    case ENOMEM: return kIoOutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kIoShortWrite;
    default: return std::min(kIoOtherBase + std::max(err, 1), kIoOtherLast);
  }
}

DosFile::~DosFile() { CloseDescriptor(*this); }

void AssignFile(DosFile& f, std::string_view name) {
  if (IsFileOpen(f)) CloseDescriptor(f);
  f.name = std::string(name.substr(0, kMaxBoundName));
  f.path.clear();
  f.device = 0;
  f.inode = 0;
  f.record_size = 0;
  f.position = 0;
  f.io_result = 0;
  f.commit_before_change.clear();
}

namespace {

// Commits the directory an erase beside `f` left uncommitted, before the
// file's first change reaches the disk.
void CommitBeforeChange(DosFile& f) {
  if (f.commit_before_change.empty()) return;
  SyncDirectoryOf(f.commit_before_change);  // as EraseDosFile does: a sync that fails loses nothing yet
  f.commit_before_change.clear();
}

}  // namespace

int RewriteFile(DosFile& f, uint32_t record_size, FileLock lock) {
  return OpenBound(f, record_size, O_RDWR | O_CREAT, lock, true);
}

int CreateNewFile(DosFile& f, uint32_t record_size, FileLock lock) {
  // An existing file is found whatever its case, so O_EXCL meets it.
  const int result = OpenBound(f, record_size, O_RDWR | O_CREAT | O_EXCL, lock, false);
  return result == kIoOtherBase + EEXIST ? Done(f, kIoFileExists) : result;
}

int ResetFile(DosFile& f, uint32_t record_size, OpenMode mode) {
  return OpenBound(f, record_size, mode.read_only ? O_RDONLY : O_RDWR, mode.lock, false);
}

bool FileInUse(std::string_view name) {
  const std::string path = ResolveDosName(name);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  bool in_use = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bool own = false;
    for (const LockedFile& l : OwnLocks) {
      own = own || (l.device == static_cast<uint64_t>(st.st_dev) &&
                    l.inode == static_cast<uint64_t>(st.st_ino));
    }
    in_use = !own && TakeLock(fd, FileLock::kExclusive) == kIoSharingViolation;
  }
  close(fd);  // any lock taken here goes with the descriptor
  return in_use;
}

int SeekRecord(DosFile& f, int64_t n) {
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  if (n < 0) return Done(f, IoResultFromErrno(EINVAL));
  f.position = n;
  return Done(f, kIoOk);
}

int ReadRecords(DosFile& f, void* buffer, int count, int* transferred) {
  if (transferred != nullptr) *transferred = 0;
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  if (count <= 0) return Done(f, kIoOk);
  const size_t want = static_cast<size_t>(count) * f.record_size;
  const off_t offset = static_cast<off_t>(f.position) * f.record_size;
  size_t got = 0;
  char* out = static_cast<char*>(buffer);
  while (got < want) {
    const ssize_t n = FaultablePread(f.fd, out + got, want - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      NoteSystemError(f, err);
      const int whole = static_cast<int>(got / f.record_size);
      f.position += whole;
      if (transferred != nullptr) *transferred = whole;
      return Done(f, IoResultFromErrno(err));
    }
    if (n == 0) break;  // the end of the file
    got += static_cast<size_t>(n);
  }
  const int whole = static_cast<int>(got / f.record_size);
  f.position += whole;
  if (transferred != nullptr) *transferred = whole;
  return Done(f, whole < count ? kIoShortRead : kIoOk);
}

int WriteRecords(DosFile& f, const void* buffer, int count, int* transferred) {
  if (transferred != nullptr) *transferred = 0;
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  if (count <= 0) return Done(f, kIoOk);
  CommitBeforeChange(f);
  const size_t want = static_cast<size_t>(count) * f.record_size;
  if (!TakeDiskSpace(static_cast<int64_t>(want), f.path)) return Done(f, kIoShortWrite);
  const off_t offset = static_cast<off_t>(f.position) * f.record_size;
  size_t put = 0;
  const char* in = static_cast<const char*>(buffer);
  int result = kIoOk;
  while (put < want) {
    const ssize_t n = FaultablePwrite(f.fd, in + put, want - put, offset + static_cast<off_t>(put));
    if (n < 0) {
      if (errno == EINTR) continue;
      NoteSystemError(f, errno);
      result = IoResultFromErrno(errno);
      break;
    }
    if (n == 0) {
      result = kIoShortWrite;
      break;
    }
    put += static_cast<size_t>(n);
  }
  const int whole = static_cast<int>(put / f.record_size);
  f.position += whole;
  if (transferred != nullptr) *transferred = whole;
  if (result == kIoOk && whole < count) result = kIoShortWrite;
  return Done(f, result);
}

int FileSizeRecords(DosFile& f, int64_t* records) {
  if (records != nullptr) *records = 0;
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  struct stat st;
  if (fstat(f.fd, &st) != 0) return Done(f, IoResultFromErrno(errno));
  if (records != nullptr) *records = static_cast<int64_t>(st.st_size) / f.record_size;
  return Done(f, kIoOk);
}

int64_t NextDataRecord(DosFile& f, int64_t n) {
  if (!IsFileOpen(f) || f.record_size == 0) return -1;
  const off_t at = lseek(f.fd, static_cast<off_t>(n * f.record_size), SEEK_DATA);
  if (at >= 0) return std::max<int64_t>(n, static_cast<int64_t>(at) / f.record_size);
  if (errno != ENXIO) return n;  // no answer: read on
  int64_t records = 0;
  return FileSizeRecords(f, &records) == kIoOk ? std::max(n, records) : n;
}

int FileSizeBytes(DosFile& f, int64_t* bytes) {
  if (bytes != nullptr) *bytes = 0;
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  struct stat st;
  if (fstat(f.fd, &st) != 0) return Done(f, IoResultFromErrno(errno));
  if (bytes != nullptr) *bytes = static_cast<int64_t>(st.st_size);
  return Done(f, kIoOk);
}

int TruncateRecords(DosFile& f, int64_t records) {
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  if (records < 0) return Done(f, IoResultFromErrno(EINVAL));
  CommitBeforeChange(f);
  if (ftruncate(f.fd, static_cast<off_t>(records) * f.record_size) != 0) {
    NoteSystemError(f, errno);
    return Done(f, IoResultFromErrno(errno));
  }
  return Done(f, kIoOk);
}

int CommitFile(DosFile& f) {
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  if (FaultableFsync(f.fd) != 0) {
    // A file system that cannot sync this kind of file has nothing to lose.
    if (errno != EINVAL && errno != EROFS) {
      NoteSystemError(f, errno);
      return Done(f, IoResultFromErrno(errno));
    }
  }
  return Done(f, kIoOk);
}

void StartWriteback(DosFile& f) {
  if (IsFileOpen(f)) sync_file_range(f.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int RenameOpenFile(DosFile& f, std::string_view name, bool commit) {
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  const int result = ReplaceFile(f.path, name, commit);
  if (result != kIoOk) return Done(f, result);
  f.name = std::string(name.substr(0, kMaxBoundName));
  f.path = ResolveDosName(f.name);
  return Done(f, kIoOk);
}

int CloseFile(DosFile& f) {
  if (!IsFileOpen(f)) return Done(f, kIoBadHandle);
  const int fd = f.fd;
  DropOwnLock(f);
  f.fd = -1;
  if (close(fd) != 0 && errno != EINTR) return Done(f, IoResultFromErrno(errno));
  return Done(f, kIoOk);
}

bool NamesOpenFile(std::string_view name, const DosFile& f) {
  if (!IsFileOpen(f) || (f.device == 0 && f.inode == 0)) return false;
  const std::string path = ResolveDosName(name);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  return static_cast<uint64_t>(st.st_dev) == f.device && static_cast<uint64_t>(st.st_ino) == f.inode;
}

std::string FileStamp(std::string_view name) {
  const std::string path = ResolveDosName(name);
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  char line[160];
  std::snprintf(line, sizeof line, "%llu %llu %lld %lld.%09ld %lld.%09ld",
                static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
  return line;
}

namespace {

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// True when the filesystem holding `path` is a local one whose changes
// after a look at a file's times are stamped by the fine clock.
bool StampsChangesFinely(const std::string& path) {
  struct statfs fs;
  if (statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<uint64_t>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
      return true;
    default:
      return false;
  }
}

int64_t ClockNow(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return Nanoseconds(now);
}

}  // namespace

bool ChangeTimeSettled(int64_t change_ns, int64_t coarse_now_ns, int64_t fine_now_ns,
                       bool fine_stamps) {
  if (coarse_now_ns > change_ns) return true;
  return fine_stamps && change_ns > coarse_now_ns && change_ns <= fine_now_ns;
}

bool WaitPastLastChange(const std::vector<std::string>& names, int max_ms) {
  struct Change {
    int64_t ns;
    bool fine_stamps;
  };
  std::vector<Change> changes;
  for (const std::string& name : names) {
    const std::string path = ResolveDosName(name);
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
    changes.push_back({Nanoseconds(st.st_ctim), StampsChangesFinely(path)});
  }
  for (int waited = 0;; ++waited) {
    // The coarse clock first: the fine one read after it is never behind.
    const int64_t coarse = ClockNow(CLOCK_REALTIME_COARSE);
    const int64_t fine = ClockNow(CLOCK_REALTIME);
    const bool settled = std::all_of(changes.begin(), changes.end(), [&](const Change& c) {
      return ChangeTimeSettled(c.ns, coarse, fine, c.fine_stamps);
    });
    if (settled) return true;
    if (waited >= max_ms) return false;
    const timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

KeptLock::KeptLock(const DosFile& f) {
  if (!IsFileOpen(f) || f.lock == FileLock::kNone) return;
  fd_ = fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) return;
  device_ = f.device;
  inode_ = f.inode;
  exclusive_ = f.lock == FileLock::kExclusive;
  // FileInUse goes on counting the lock as this program's own.
  if (exclusive_) OwnLocks.push_back({device_, inode_});
}

KeptLock::~KeptLock() {
  if (fd_ < 0) return;
  if (exclusive_) {
    for (size_t i = 0; i < OwnLocks.size(); ++i) {
      if (OwnLocks[i].device == device_ && OwnLocks[i].inode == inode_) {
        OwnLocks.erase(OwnLocks.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  close(fd_);
}

bool IdentityOfFile(std::string_view name, FileIdentity* id) {
  const std::string path = ResolveDosName(name);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  *id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool IdentityOfOpenFile(const DosFile& f, FileIdentity* id) {
  if (!IsFileOpen(f) || (f.device == 0 && f.inode == 0)) return false;
  *id = {f.device, f.inode};
  return true;
}

}  // namespace folix
