// Another database, read only, through status codes.
#include "store/other_database.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/data_file.h"
#include "engine/engine_error.h"

namespace folix {

namespace {

// Records read at once: about a mebibyte.
constexpr int kBlockRecords = 2048;

// The other database is opened for reading only: every write fails (6).
constexpr OpenMode kReadOnly{.lock = FileLock::kShared, .read_only = true};
constexpr OpenMode kOwnFile{.lock = FileLock::kNone, .read_only = true};

// The status of a failure with `code` on record `n` of `db`'s file.
StoreStatus FailureOf(const OtherDatabase& db, int code, int32_t n) {
  StoreStatus status(code < 1000 ? StoreOutcome::kIoError : StoreOutcome::kDamaged);
  status.code = static_cast<uint16_t>(code);
  status.file_name = db.file.name;
  status.record = n;
  return status;
}

// Closes `db` and returns the status of a failure with `code` on record 0.
StoreStatus Fail(OtherDatabase& db, int code) {
  // The status is built before closing, because CloseOtherDatabase empties the file name that
  // FailureOf copies.
  StoreStatus status = FailureOf(db, code, 0);
  CloseOtherDatabase(db);
  return status;
}

}  // namespace

StoreStatus OpenOtherDatabase(OtherDatabase& db, std::string_view name) {
  CloseOtherDatabase(db);
  AssignFile(db.file, name.substr(0, kMaxFileName));
  int opened = ResetFile(db.file, kClientRecordSize, kReadOnly);
  // The lock in the way is this program's own (the current database under
  // another name, which SameFileAs then tells): it is read as it is.
  if (opened == kIoSharingViolation && !FileInUse(name)) opened = ResetFile(db.file, kClientRecordSize, kOwnFile);
  if (const int result = opened; result != kIoOk) {
    StoreStatus status = Fail(db, result);
    status.file_name = std::string(name);
    status.refused = true;
    return status;
  }
  int64_t records = 0;
  if (const int result = FileSizeRecords(db.file, &records); result != kIoOk) {
    return Fail(db, result);
  }
  if (records < 1) return Fail(db, kIoShortRead);
  uint8_t header_record[kClientRecordSize];
  int moved = 0;
  if (const int result = ReadRecords(db.file, header_record, 1, &moved); result != kIoOk) {
    return Fail(db, result);
  }
  FileHeader header;
  std::memcpy(&header, header_record, sizeof header);
  if (header.RecordSize != kClientRecordSize) return Fail(db, kErrDataRecordSize);
  db.total = records > INT32_MAX ? INT32_MAX : static_cast<int32_t>(records);
  db.free_count = header.FreeCount < 0 ? 0 : header.FreeCount;
  if (db.free_count > db.total - 1) db.free_count = db.total - 1;
  db.block.assign(static_cast<size_t>(kBlockRecords) * kClientRecordSize, 0);
  db.block_first = 0;
  db.block_count = 0;
  return StoreOutcome::kDone;
}

bool SameFileAs(const OtherDatabase& db, const DosFile& file) {
  // An inode of 0 identifies nothing and so never matches; inode numbers are unique only within
  // one device, hence both are compared.
  return IsFileOpen(db.file) && IsFileOpen(file) && db.file.inode != 0 &&
         db.file.device == file.device && db.file.inode == file.inode;
}

namespace {

// Makes record `n` (1 .. total - 1) one of the block's: reads the block
// from `n` when it is not. kIoOk, or the I/O result of the read.
int FillBlockAt(OtherDatabase& db, int32_t n) {
  if (n >= db.block_first && n < db.block_first + db.block_count) return kIoOk;
  db.block_count = 0;
  const int want = db.total - n < kBlockRecords ? db.total - n : kBlockRecords;
  int moved = 0;
  if (const int result = SeekRecord(db.file, n); result != kIoOk) return result;
  const int result = ReadRecords(db.file, db.block.data(), want, &moved);
  db.block_first = n;
  db.block_count = moved;
  if (moved == 0) return result == kIoOk ? kIoShortRead : result;
  return kIoOk;
}

}  // namespace

StoreStatus ReadOtherClient(OtherDatabase& db, int32_t n, ClientRecord* record) {
  if (!IsFileOpen(db.file)) return FailureOf(db, kIoBadHandle, n);
  if (n < 1 || n >= db.total) return FailureOf(db, kIoShortRead, n);
  if (const int result = FillBlockAt(db, n); result != kIoOk) return FailureOf(db, result, n);
  std::memcpy(record, db.block.data() + static_cast<size_t>(n - db.block_first) * kClientRecordSize,
              kClientRecordSize);
  return StoreOutcome::kDone;
}

int32_t NextWrittenRecord(OtherDatabase& db, int32_t n, int32_t limit) {
  if (limit > db.total) limit = db.total;
  while (n < limit) {
    const int64_t data = NextDataRecord(db.file, n);  // past a hole, unread
    if (data >= limit) return limit;
    if (data > n) n = static_cast<int32_t>(data);
    if (FillBlockAt(db, n) != kIoOk) return n;
    // The first byte other than zero from record n on, in this block.
    const uint8_t* from = db.block.data() + static_cast<size_t>(n - db.block_first) * kClientRecordSize;
    const uint8_t* end = db.block.data() + static_cast<size_t>(db.block_count) * kClientRecordSize;
    const uint8_t* byte = std::find_if(from, end, [](uint8_t b) { return b != 0; });
    if (byte != end) {
      const int32_t found = db.block_first + static_cast<int32_t>((byte - db.block.data()) / kClientRecordSize);
      return found < limit ? found : limit;
    }
    n = db.block_first + db.block_count;  // the whole rest of the block is zeros
  }
  return limit;
}

void CloseOtherDatabase(OtherDatabase& db) {
  if (IsFileOpen(db.file)) CloseFile(db.file);
  AssignFile(db.file, "");
  db.total = 0;
  db.free_count = 0;
  db.block.clear();
  db.block_first = 0;
  db.block_count = 0;
}

int32_t ClientsOnDisk(std::string_view name) {
  OtherDatabase db;
  if (!OpenOtherDatabase(db, name).Done()) return -1;
  int32_t clients = 0;
  ClientRecord record;
  for (int32_t n = 1; n < OtherRecordCount(db); ++n) {
    n = NextWrittenRecord(db, n, OtherRecordCount(db));  // zeros are no clients
    if (n >= OtherRecordCount(db)) break;
    if (!ReadOtherClient(db, n, &record).Done()) break;  // a cut last record is none
    if (IsClientInUse(record)) ++clients;
  }
  CloseOtherDatabase(db);
  return clients;
}

}  // namespace folix
