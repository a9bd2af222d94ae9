// Data files: records, the header and the chain of freed records.
#include "engine/data_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/engine_error.h"
#include "engine/file_steps.h"
#include "engine/read_ahead.h"

namespace folix {

namespace {

int32_t LinkIn(const uint8_t* record) {
  int32_t link;
  std::memcpy(&link, record, sizeof link);
  return link;
}

// The write of a freed record that FreeRecord left for later: `image` (the
// work buffer as FreeRecord filled it) as record `n` of `file`. It is made
// before the next transfer of any file, or dropped when that transfer writes
// the whole of the same record, as the client database does at once when it
// keeps a deleted client's data: one write instead of two, and the file ends
// the same.
struct PendingFree {
  RecordFile* file = nullptr;
  int32_t n = 0;
  uint8_t image[kWorkBufferSize];
};
PendingFree Pending;

void Transfer(RecordFile& f, int32_t n, void* buffer, bool write);

// Makes the pending write, if any; fatal when it fails.
void WritePending() {
  if (Pending.file == nullptr) return;
  RecordFile& f = *Pending.file;
  Pending.file = nullptr;
  Transfer(f, Pending.n, Pending.image, true);
}

// Makes the pending write of `f`, if any, reporting nothing (a handle let go
// of without being closed).
void WritePendingQuietly(RecordFile& f) {
  if (Pending.file != &f) return;
  Pending.file = nullptr;
  int moved = 0;
  if (SeekRecord(f.file, Pending.n) == kIoOk) WriteRecords(f.file, Pending.image, 1, &moved);
  f.Uncommitted = true;
}

// Moves the `count` records from `first` on between `buffer` and the file;
// any failure is fatal. A transfer that moved fewer records than asked is a
// disk read (100) or write (101) error at the first record not moved,
// whatever the system gave as its reason. Written records are noted for the
// read-ahead.
void MoveRun(RecordFile& f, int32_t first, int32_t count, void* buffer, bool write) {
  EngineError = static_cast<uint16_t>(SeekRecord(f.file, first));
  CheckIo(f, first);
  int moved = 0;
  if (write) {
    f.Uncommitted = true;
    WriteRecords(f.file, buffer, count, &moved);
  } else {
    ReadRecords(f.file, buffer, count, &moved);
  }
  if (moved < count) {
    EngineError = write ? kIoShortWrite : kIoShortRead;
    CheckIo(f, first + moved);
  }
  if (!write) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  for (int32_t k = 0; k < count; ++k) {
    ReadAheadNoteWrite(f, first + k, bytes + static_cast<size_t>(k) * f.RecordSize);
  }
}

// Moves one record between `buffer` and record `n`: the pending write made
// first (or dropped when this write covers it), a read served by the
// read-ahead where it holds the record.
void Transfer(RecordFile& f, int32_t n, void* buffer, bool write) {
  if (Pending.file != nullptr) {
    if (write && Pending.file == &f && Pending.n == n) {
      Pending.file = nullptr;  // written over whole: the pending write is needless
    } else {
      WritePending();
    }
  }
  if (!write && ReadAheadServe(f, n, buffer)) {
    EngineError = 0;
    return;
  }
  MoveRun(f, n, 1, buffer, write);
}

// Moves a run of records in one transfer, a single record as Transfer does.
void TransferRun(RecordFile& f, int32_t first, int32_t count, void* buffer, bool write) {
  if (count <= 0) return;
  if (count == 1) return Transfer(f, first, buffer, write);
  WritePending();
  MoveRun(f, first, count, buffer, write);
  if (!write) f.LastRecordRead = first + count - 1;
}

// The size checks of create and open.
uint16_t SizeError(uint16_t size) {
  if (size > MaxDataRecSize) return kErrRecordTooLarge;
  if (size < MinDataRecSize) return kErrRecordTooSmall;
  return 0;
}

// True when `link` may follow record `n` on the chain of freed records.
bool SoundLink(const RecordFile& f, int32_t n, int32_t link) {
  return link == -1 || (link >= 1 && link < f.TotalRecords && link != n);
}

}  // namespace

void EnsureEngine() {
  if (!EngineReady()) InitEngine();
}

int BindAndOpen(RecordFile& f, std::string_view name, uint32_t size, bool create,
                OpenMode mode, bool only_new) {
  AssignFile(f.file, name.substr(0, kMaxFileName));
  // A record size of 0 still binds a file; the size check reports it.
  const uint32_t dos_size = size == 0 ? 1 : size;
  const int result = !create  ? ResetFile(f.file, dos_size, mode)
                     : only_new ? CreateNewFile(f.file, dos_size, mode.lock)
                                : RewriteFile(f.file, dos_size, mode.lock);
  f.ReadOnly = !create && mode.read_only;
  f.HeaderStored = false;
  f.Uncommitted = true;  // what a run before left unwritten may wait in the system
  ReadAheadForget(f);
  return result;
}

void WriteBackHeader(RecordFile& f) {
  EnsureEngine();
  std::memset(WorkBuffer, 0, kWorkBufferSize);
  const FileHeader header{f.FirstFree, f.FreeCount, f.RootPage, f.RecordSize};
  std::memcpy(WorkBuffer, &header, sizeof header);
  // An unchanged header is not written; a write that waits (FreeRecord) is
  // made all the same, as the header's write would have made it.
  if (f.HeaderStored && std::memcmp(&header, &f.StoredHeader, sizeof header) == 0) {
    WritePending();
    return;
  }
  Transfer(f, 0, WorkBuffer, true);
  f.StoredHeader = header;
  f.HeaderStored = true;
}

void ReadHeader(RecordFile& f) {
  EnsureEngine();
  const uint16_t read_size = f.RecordSize;  // what Transfer reads
  Transfer(f, 0, WorkBuffer, false);
  FileHeader header;
  std::memcpy(&header, WorkBuffer, sizeof header);
  f.FirstFree = header.FirstFree;
  f.FreeCount = header.FreeCount;
  f.RootPage = header.RootPage;
  f.RecordSize = header.RecordSize;
  // Known only for a record 0 as a write-back leaves it, zeros after the
  // header: other bytes there are mended by the next write-back.
  f.StoredHeader = header;
  f.HeaderStored = read_size >= sizeof header &&
                   std::all_of(WorkBuffer + sizeof header, WorkBuffer + read_size,
                               [](uint8_t b) { return b == 0; });
  int64_t records = 0;
  EngineError = static_cast<uint16_t>(FileSizeRecords(f.file, &records));
  CheckIo(f, 0);
  f.TotalRecords = records > INT32_MAX ? INT32_MAX : static_cast<int32_t>(records);
}

void FailOpen(RecordFile& f, uint16_t code) {
  if (IsFileOpen(f.file)) CloseFile(f.file);
  f.IsOpen = false;
  FailEngine(f, code, 0);
}

RecordFile::~RecordFile() { WritePendingQuietly(*this); }

void WritePendingFree() { WritePending(); }

void DropPendingFree() { Pending.file = nullptr; }

const uint8_t* PendingFreeImage(const RecordFile& f, int32_t n) {
  return Pending.file == &f && Pending.n == n ? Pending.image : nullptr;
}

void ClearRecordFile(RecordFile& f) {
  WritePendingQuietly(f);
  AssignFile(f.file, "");
  f.Mapping.Unmap();
  f.FirstFree = 0;
  f.FreeCount = 0;
  f.RootPage = 0;
  f.RecordSize = 0;
  f.TotalRecords = 0;
  f.LastRecordRead = -1;
  f.IsOpen = false;
  f.ReadOnly = false;
  f.HeaderStored = false;
  f.Uncommitted = false;
}

void CreateDataFile(RecordFile& f, std::string_view name, uint16_t size, FileLock lock, bool only_new) {
  EnsureEngine();
  EngineError = 0;
  ClearRecordFile(f);
  const int result = BindAndOpen(f, name, size, true, OpenMode{lock, false}, only_new);
  if (result != kIoOk) {
    const bool told = result == kIoSharingViolation || result == kIoFileExists;
    EngineError = static_cast<uint16_t>(told ? result : 0);
    EngineOk = false;
    f.IsOpen = false;
    return;
  }
  EngineOk = true;
  f.IsOpen = true;
  if (const uint16_t error = SizeError(size)) FailOpen(f, error);
  f.FirstFree = -1;
  f.FreeCount = 0;
  f.RootPage = 0;
  f.RecordSize = size;
  WriteBackHeader(f);
  f.TotalRecords = 1;
  EngineOk = true;
}

void OpenDataFile(RecordFile& f, std::string_view name, uint16_t size, OpenMode mode) {
  EnsureEngine();
  ClearRecordFile(f);
  EngineError = static_cast<uint16_t>(BindAndOpen(f, name, size, false, mode));
  EngineOk = EngineError == 0;
  f.IsOpen = EngineOk;
  if (!f.IsOpen) return;
  if (const uint16_t error = SizeError(size)) FailOpen(f, error);
  f.RecordSize = size;  // record 0 is read with the size asked for
  f.IsOpen = false;     // a short header read must not lead to a write-back
  ReadHeader(f);
  f.IsOpen = true;
  if (f.RecordSize != size) FailOpen(f, kErrDataRecordSize);
}

void CloseDataFile(RecordFile& f) {
  if (!f.IsOpen) return;
  if (!f.ReadOnly) WriteBackHeader(f);
  ReadAheadForget(f);
  f.Mapping.Unmap();
  EngineError = static_cast<uint16_t>(CloseFile(f.file));
  f.IsOpen = false;
  CheckIo(f, 0);
}

void FlushDataFile(RecordFile& f) {
  if (!f.IsOpen || f.ReadOnly) return;
  WriteBackHeader(f);
  if (!f.Uncommitted) return;
  EngineError = static_cast<uint16_t>(CommitFile(f.file));
  CheckIo(f, 0);
  f.Uncommitted = false;
}

int32_t AllocateRecord(RecordFile& f) {
  EnsureEngine();
  if (!f.IsOpen) FailEngine(f, kIoBadHandle, 0);  // never number a record of no file
  if (f.FirstFree != -1) {
    const int32_t n = f.FirstFree;
    if (f.FreeCount > 0 && n >= 1 && n < f.TotalRecords) {
      Transfer(f, n, WorkBuffer, false);
      const int32_t link = LinkIn(WorkBuffer);
      if (SoundLink(f, n, link)) {
        f.FirstFree = link;
        f.FreeCount = link == -1 ? 0 : f.FreeCount - 1;
        return n;
      }
    }
    // The chain cannot be trusted (a header older than the records): leave
    // what it holds alone and grow the file instead.
    f.FirstFree = -1;
    f.FreeCount = 0;
  }
  if (f.TotalRecords >= INT32_MAX) FailEngine(f, kErrFileFull, f.TotalRecords);
  return f.TotalRecords++;
}

bool TakeFreedRecord(RecordFile& f, int32_t n) {
  EnsureEngine();
  if (!f.IsOpen) FailEngine(f, kIoBadHandle, 0);
  if (n < 1 || n >= f.TotalRecords) return false;
  int32_t before = -1;  // the freed record that links to `cur`; -1: FirstFree
  int32_t cur = f.FirstFree;
  for (int32_t steps = 0; cur != -1; ++steps) {
    if (steps >= f.FreeCount || cur < 1 || cur >= f.TotalRecords) return false;
    Transfer(f, cur, WorkBuffer, false);
    const int32_t link = LinkIn(WorkBuffer);
    if (!SoundLink(f, cur, link)) return false;
    if (cur == n) {
      if (before == -1) {
        f.FirstFree = link;
      } else {
        Transfer(f, before, WorkBuffer, false);
        std::memcpy(WorkBuffer, &link, sizeof link);
        Transfer(f, before, WorkBuffer, true);
      }
      f.FreeCount = f.FirstFree == -1 ? 0 : f.FreeCount - 1;
      return true;
    }
    before = cur;
    cur = link;
  }
  return false;
}

void NewRecord(RecordFile& f, int32_t& n, const void* buffer) {
  n = AllocateRecord(f);
  WriteRecord(f, n, buffer);
}

void FreeRecord(RecordFile& f, int32_t n) {
  EnsureEngine();
  if (n < 1 || n >= f.TotalRecords) FailEngine(f, kErrRecordOutside, n);
  std::memcpy(WorkBuffer, &f.FirstFree, sizeof f.FirstFree);
  WritePending();
  if (!IsFileOpen(f.file)) Transfer(f, n, WorkBuffer, true);  // fatal at once
  std::memcpy(Pending.image, WorkBuffer, f.RecordSize);
  Pending.n = n;
  Pending.file = &f;
  f.FirstFree = n;
  f.FreeCount++;
}

void ReadRecord(RecordFile& f, int32_t n, void* buffer) { Transfer(f, n, buffer, false); }

void WriteRecord(RecordFile& f, int32_t n, const void* buffer) {
  Transfer(f, n, const_cast<void*>(buffer), true);
}

void ReadRecordRun(RecordFile& f, int32_t first, int32_t count, void* buffer) {
  TransferRun(f, first, count, buffer, false);
}

void WriteRecordRun(RecordFile& f, int32_t first, int32_t count, const void* buffer) {
  TransferRun(f, first, count, const_cast<void*>(buffer), true);
}

}  // namespace folix
