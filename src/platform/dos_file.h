// Record files: the DOS service of binary files with a fixed record size.
//
// A `DosFile` is bound to a name, then created (truncating) or opened for
// reading and writing with a record size. It is positioned at a record
// number and records are read or written there, the call reporting how many
// whole records it transferred. Every call returns an I/O result, which is
// also kept in `io_result` of the file:
//
//   0    success
//   2    no such file              3    no such directory
//   4    too many open files       5    access denied (also a read-only
//   6    bad handle (not open)          file system, or a directory)
//   8    out of memory             32   sharing violation (another
//   80   file exists (a create of a new file only)
//                                       process holds the file's lock)
//   100  short read (fewer records than asked for, e.g. at the end)
//   101  short write (also a full disk)
//   kIoOtherBase + errno for every other system error (see below)
//
// Names are resolved as DOS names (dos_names.h): an existing file is found
// whatever the case of its name on disk; a new file gets the name as built.
// Only a regular file is a record file: a symbolic link (never followed, not
// even a dangling one on create), a directory, a FIFO or a device is denied
// (5) before any byte is read, written or cut.
//
// A create or open may take a kernel lock on the file (flock) that lasts
// while the file is open and that the kernel releases when the process ends,
// however it ends: several shared holders, or one exclusive holder. A lock
// another holder keeps is a sharing violation (32) and the file is left
// as it was (a create truncates only after the lock is taken).
#ifndef FOLIX_PLATFORM_DOS_FILE_H_
#define FOLIX_PLATFORM_DOS_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

inline constexpr int kIoOk = 0;
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoPathNotFound = 3;
inline constexpr int kIoTooManyFiles = 4;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoBadHandle = 6;
inline constexpr int kIoOutOfMemory = 8;
inline constexpr int kIoSharingViolation = 32;
inline constexpr int kIoShortRead = 100;
inline constexpr int kIoShortWrite = 101;
// A file that must be new already exists (the DOS "file exists").
inline constexpr int kIoFileExists = 80;
// System errors without a DOS equivalent get kIoOtherBase + errno, a range
// used by no DOS, run-time or engine code (those are 1-17, 100-106,
// 200-204 and 1000 up).
inline constexpr int kIoOtherBase = 300;
inline constexpr int kIoOtherLast = 999;

// The errno of the last system call on a record file that failed (0 when
// none did), for reports that tell more than the I/O result: a full disk
// (ENOSPC) and a file size limit (EFBIG) are both 101.
int LastSystemError();
// Forgets the last system error (LastSystemError gives 0), before an
// operation whose own failure is to be told.
void ClearLastSystemError();

// What the last failed write met, in words, for a report of a short write
// (101): " (disk full)", " (disk quota exceeded)", " (file too large,
// ulimit -f)",
// or "" when LastSystemError says nothing more.
std::string WriteFailureReason();

// Maps a POSIX errno value to the I/O result above.
int IoResultFromErrno(int err);

// The I/O result of a call on `path` that failed with `err`: as
// IoResultFromErrno, except that a missing file is "no such file" (2) when
// its directory exists and "no such directory" (3) when it does not.
int IoResultForPath(const std::string& path, int err);

// The kernel lock a create or open takes.
enum class FileLock : uint8_t { kNone, kShared, kExclusive };

// How an existing file is opened.
struct OpenMode {
  FileLock lock = FileLock::kNone;
  bool read_only = false;  // open for reading only; every write gives 6
};

// Longest name a file binding keeps; longer names are cut.
inline constexpr size_t kMaxBoundName = 79;

struct DosFile {
  int fd = -1;               // the open descriptor, -1 when closed
  uint32_t record_size = 0;  // bytes per record, set by create or open
  int64_t position = 0;      // record number the next transfer starts at
  int io_result = 0;         // result of the last call
  std::string name;          // the name as bound (at most kMaxBoundName)
  std::string path;          // the path actually opened
  uint64_t device = 0;       // identity of the open file (0, 0: unknown):
  uint64_t inode = 0;        //   two handles with one identity are one file
  FileLock lock = FileLock::kNone;  // the lock held while open
  int sys_error = 0;         // errno of the last failed system call, 0 none
  // A path whose directory is committed before the file's first write or
  // truncation (an erase beside it that must reach the disk first), or "".
  std::string commit_before_change;

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  // Closes the descriptor if the owner forgot to; nothing is reported.
  ~DosFile();
};

// Binds `f` to `name` (cut to kMaxBoundName). A file still open is closed
// first. Never fails.
void AssignFile(DosFile& f, std::string_view name);

// Creates the bound file (an existing one, found whatever its case, is
// truncated to nothing once `lock` is held) and opens it for reading and
// writing with `record_size` bytes per record (at least 1), positioned at
// record 0.
int RewriteFile(DosFile& f, uint32_t record_size, FileLock lock = FileLock::kNone);

// As RewriteFile, but only a file that does not exist yet is created: when
// anything stands under the name (whatever its case) it is left as it was
// and the result is 80. So of two programs creating the same file at once
// exactly one succeeds.
int CreateNewFile(DosFile& f, uint32_t record_size, FileLock lock = FileLock::kNone);

// Opens the existing bound file for reading and writing (for reading only
// with `mode.read_only`) with `record_size` bytes per record, positioned at
// record 0, holding `mode.lock`. Missing file: 2.
int ResetFile(DosFile& f, uint32_t record_size, OpenMode mode = {});

// True when another holder (another process, or another open file of this
// one) keeps a lock on the regular file `name`, found as a DOS name. A
// missing file, or one this process holds exclusively through a DosFile, is
// not in use; one this process holds shared counts as in use. Never waits
// and changes nothing.
bool FileInUse(std::string_view name);

// Positions `f` at record `n` (no system call). Positions past the end are
// allowed; a later write there grows the file. Negative `n`: kIoOtherBase +
// EINVAL. Not open: 6.
int SeekRecord(DosFile& f, int64_t n);

// Reads up to `count` records at the position into `buffer` (room for
// count * record_size bytes) and advances the position by the number of
// whole records read, stored in `*transferred` when it is not null. Fewer
// records than asked for (the end of the file) gives 100. A partial record
// at the end of the file counts as not read.
int ReadRecords(DosFile& f, void* buffer, int count, int* transferred);

// Writes `count` records from `buffer` at the position, advancing it by the
// whole records written (in `*transferred` when not null). Fewer than asked
// for, or a full disk, gives 101. The first write or truncation commits the
// directory of `commit_before_change` first.
int WriteRecords(DosFile& f, const void* buffer, int count, int* transferred);

// The file's size in whole records (a partial last record is not counted).
int FileSizeRecords(DosFile& f, int64_t* records);

// The file's size in bytes, a partial last record included.
int FileSizeBytes(DosFile& f, int64_t* bytes);

// Cuts the file to its first `records` whole records (ftruncate); what lay
// beyond, a partial record included, is gone. Not open: 6.
int TruncateRecords(DosFile& f, int64_t records);

// The first record at or after record `n` that may hold bytes other than
// zeros: the start of the next data after a hole of a sparse file (never
// written, so all zeros, and not read to know it). `n` itself where the
// file system cannot tell; the number of whole records when only a hole is
// left. Not open: -1.
int64_t NextDataRecord(DosFile& f, int64_t n);

// Makes everything written reach the disk (fsync); the file stays open.
int CommitFile(DosFile& f);

// Asks the system to begin writing what was written to `f` to the disk
// without waiting for it, so that the commits of several files that follow
// overlap on the disk instead of waiting one after the other. Only a hint:
// nothing is durable before CommitFile, and a system that cannot do it
// (or a file that is not open) is left alone.
void StartWriteback(DosFile& f);

// Renames the open file `f` over the file `name` and, unless `commit` is
// false, commits the directory (ReplaceFile of safe_files.h: 5, with
// nothing renamed, when `name` is not a regular file), then binds `f` to
// `name`; the file stays open, its lock held. Not open: 6.
int RenameOpenFile(DosFile& f, std::string_view name, bool commit = true);

// Closes the file. Closing a file that is not open gives 6.
int CloseFile(DosFile& f);

// True while `f` is open.
inline bool IsFileOpen(const DosFile& f) { return f.fd >= 0; }

// True when `f` is open and the file `name` (found whatever its case, links
// followed) is that very file, by its identity on disk.
bool NamesOpenFile(std::string_view name, const DosFile& f);

// What identifies the regular file `name` (found whatever its case, a link
// not followed) as it stands: its device, inode, size in bytes, and the
// times of its last change of content and of status, to the nanosecond, as
// one line of text. Any write, truncation, rename, copy over it or restore
// gives another line, even one that sets the content time back (the status
// time cannot be set). Empty when `name` is no regular file.
std::string FileStamp(std::string_view name);

// Waits until a change to any of the regular files `names` from now on
// gives it another status time than FileStamp saw. A system that stamps
// changes by a coarse clock gives changes within one tick the same time:
// there it waits until that clock has moved past each file's last change.
// A local filesystem that stamps a change after a look at the file's times
// by the fine clock (the file's status time lies past the coarse clock and
// not past the fine one: ChangeTimeSettled) needs no wait. Waits at most
// `max_ms` milliseconds; false when that did not suffice or a file is
// missing.
bool WaitPastLastChange(const std::vector<std::string>& names, int max_ms);

// True when a file whose last change is stamped `change_ns` (nanoseconds of
// the real-time clock) can get no further change stamped with that same
// time: the coarse clock has passed it (`coarse_now_ns`), or the stamp lies
// past the coarse clock and not past the fine one (`fine_now_ns`) on a
// filesystem that is local and stamps such changes finely
// (`fine_stamps`): that stamp came from the fine clock, which such a
// filesystem uses for any change that would not otherwise move the time
// once the time has been looked at, as FileStamp and this wait do.
bool ChangeTimeSettled(int64_t change_ns, int64_t coarse_now_ns, int64_t fine_now_ns,
                       bool fine_stamps);

// Keeps the lock of the open file `f` for as long as it lives, also after
// `f` is closed: a second descriptor of the same open file. What a writer
// needs that must still hold a file after its last write and close.
class KeptLock {
 public:
  explicit KeptLock(const DosFile& f);
  ~KeptLock();
  KeptLock(const KeptLock&) = delete;
  KeptLock& operator=(const KeptLock&) = delete;
  // True when the lock is kept (false when `f` was not open or held none).
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  bool exclusive_ = false;
};

// The identity of a file on disk: two names or handles with one identity
// are one file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `name` (found whatever its case, links
// followed); false when there is none.
bool IdentityOfFile(std::string_view name, FileIdentity* id);

// The identity of the open file `f`; false when it is closed or unknown.
bool IdentityOfOpenFile(const DosFile& f, FileIdentity* id);

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_FILE_H_
