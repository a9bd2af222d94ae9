// Data files: fixed-size records addressed by record number.
//
// A data file is a sequence of records of RecordSize bytes. Record 0 is the
// header: its first 14 bytes are the FileHeader (little-endian), the rest of
// it zero bytes. Records 1 and up hold the caller's data. A freed record
// keeps in its first four bytes the number of the next freed record (-1 for
// the last), so the freed records form a chain that starts at FirstFree and
// that NewRecord reuses last-freed first before the file grows.
//
// The header fields live in the RecordFile while the file is open and reach
// record 0 only on create, FlushDataFile and CloseDataFile. TotalRecords is
// taken from the file's length on open.
//
// A refused create or open only clears EngineOk; every other failure (bad
// record size, I/O error, short transfer, reading past the end) is fatal
// (engine_error.h) and never returns.
#ifndef FOLIX_ENGINE_DATA_FILE_H_
#define FOLIX_ENGINE_DATA_FILE_H_

#include <cstdint>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/mapped_file.h"

namespace folix {

inline constexpr uint16_t MaxDataRecSize = 529;
inline constexpr uint16_t MinDataRecSize = 14;
inline constexpr int kFileHeaderSize = 14;
inline constexpr size_t kMaxFileName = 66;  // longer names are cut
// The shared scratch area: room for the largest record and the largest page.
inline constexpr int kWorkBufferSize = 2744;
extern uint8_t* WorkBuffer;

// The 14-byte header of record 0, as stored.
#pragma pack(push, 1)
struct FileHeader {
  int32_t FirstFree;    // most recently freed record, -1 when none
  int32_t FreeCount;    // records on the chain of freed records
  int32_t RootPage;     // 0 in a data file; an index's root page
  uint16_t RecordSize;  // the record size the file was created with
};
#pragma pack(pop)
static_assert(sizeof(FileHeader) == kFileHeaderSize);

// One open (or closed) engine file, owned by the caller.
struct RecordFile {
  DosFile file;
  int32_t FirstFree = 0;
  int32_t FreeCount = 0;
  int32_t RootPage = 0;
  uint16_t RecordSize = 0;
  int32_t TotalRecords = 0;  // records in the file, header and freed included
  bool IsOpen = false;
  bool ReadOnly = false;  // opened for reading only: nothing is written back
  int32_t LastRecordRead = -1;  // for read-ahead: the record read last, -1 none
  // The header record 0 holds, as read or written last (when known), so
  // that a write-back of the same header writes nothing: a session that
  // changed nothing leaves the file as it found it.
  FileHeader StoredHeader{};
  bool HeaderStored = false;
  // Written since its last commit, or not committed since its open or
  // create (what a run before left unwritten may wait in the system): a
  // flush that finds nothing written since commits nothing.
  bool Uncommitted = false;
  // The file mapped for a reader that takes its records from the system's
  // file cache (store/record_window.h); unmapped when the file is closed,
  // so that no mapping keeps the file, or its lock, beyond its close.
  MappedFile Mapping;

  RecordFile() = default;
  // Makes a write FreeRecord left pending for this file (see FreeRecord).
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
};

// Closes `f` without writing anything and clears every field.
void ClearRecordFile(RecordFile& f);

// Creates (truncating) the file `name` with records of `size` bytes and
// writes its header: FirstFree -1, TotalRecords 1, holding `lock` while open
// (dos_file.h). A create refused by the system: EngineOk false, EngineError
// 0, nothing shown; refused because another holder keeps the lock:
// EngineError 32 and the file untouched. A size above 529 or below 14 is
// fatal (1000, 1001) after the file exists.
// With `only_new` a file that exists already is left as it was: EngineOk
// false, EngineError 80.
void CreateDataFile(RecordFile& f, std::string_view name, uint16_t size,
                    FileLock lock = FileLock::kNone, bool only_new = false);

// Opens the existing file `name` with records of `size` bytes, holding
// `mode.lock` while open; with `mode.read_only` for reading only (closing
// and flushing then write nothing; any other write is fatal). Refused by
// the system: EngineOk false, EngineError the I/O result (2 for a missing
// file, 32 for a lock another holder keeps), nothing shown. Bad size (1000,
// 1001), a header holding another record size (1003) or a file shorter than
// one record (100) are fatal.
void OpenDataFile(RecordFile& f, std::string_view name, uint16_t size, OpenMode mode = {});

// Writes the header back and closes the file. Does nothing when not open.
void CloseDataFile(RecordFile& f);

// Writes the header back and commits the file to disk; it stays open. A
// file not written since its last commit is not committed again.
void FlushDataFile(RecordFile& f);

// Gives a record number for a new record: the head of the chain of freed
// records, else TotalRecords (which then grows by one). A chain that cannot
// be trusted (a header stale after a crash: FreeCount 0 or less, FirstFree
// outside the file, or a head whose link is 0, below -1, at or past the end
// of the file or itself) is dropped and the file grows instead, so record 0
// or a record past the end is never handed out. Fatal (1013) when the file
// has no record number left, and (6) when it is not open.
int32_t AllocateRecord(RecordFile& f);

// Takes record `n` off the chain of freed records wherever it stands on
// it, so that the caller can write it again under its own number: the
// record before it on the chain gets its link (or FirstFree, when `n` heads
// the chain) and FreeCount falls by one; the chain stays whole for every
// other freed record. False, with nothing changed, when `n` is not on the
// chain, or when the chain cannot be trusted before `n` is reached (a link
// outside the file, a loop, more records than FreeCount). Only the record
// before `n` is written (its link); `n` itself is left to the caller.
bool TakeFreedRecord(RecordFile& f, int32_t n);

// AllocateRecord, then writes `buffer` (RecordSize bytes) as that record;
// `n` receives its number.
void NewRecord(RecordFile& f, int32_t& n, const void* buffer);

// Puts record `n` at the head of the chain of freed records: writes the work
// buffer there with FirstFree in its first four bytes (the other bytes are
// not preserved). Callers free only records in use, each once.
//
// The write is made before the next transfer of any file (every read, write,
// flush and close) and is left out when that transfer is the write of the
// whole record `n` of `f`, which replaces it anyway; so freeing a record and
// writing it again with its data, as deleting a client does, is one write.
void FreeRecord(RecordFile& f, int32_t n);

// Reads record `n` into `buffer` (RecordSize bytes). Past the end: fatal 100.
void ReadRecord(RecordFile& f, int32_t n, void* buffer);

// Writes `buffer` (RecordSize bytes) as record `n`.
void WriteRecord(RecordFile& f, int32_t n, const void* buffer);

// Writes `count` records from `buffer` (count x RecordSize bytes) as the
// records `first` to first + count - 1, in one transfer. A failure is fatal,
// reported for record `first`.
void WriteRecordRun(RecordFile& f, int32_t first, int32_t count, const void* buffer);

// Reads the records `first` to first + count - 1 into `buffer` (count x
// RecordSize bytes) in one transfer. Reading at or past the end of the file
// is fatal (100), reported for the first record not read.
void ReadRecordRun(RecordFile& f, int32_t first, int32_t count, void* buffer);

// Records in the file, header and freed records included.
inline int32_t RecordCount(const RecordFile& f) { return f.TotalRecords; }
// Records in use: TotalRecords - FreeCount - 1.
inline int32_t UsedCount(const RecordFile& f) { return f.TotalRecords - f.FreeCount - 1; }

}  // namespace folix

#endif  // FOLIX_ENGINE_DATA_FILE_H_
