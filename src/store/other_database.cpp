// Another database, read only, through status codes.
#include "store/other_database.h"

#include <climits>
#include <cstring>

#include "engine/data_file.h"
#include "engine/engine_error.h"

namespace folix {

namespace {

// Records read at once.
constexpr int kBlockRecords = 64;

// Closes `db` and returns `status`.
int Fail(OtherDatabase& db, int status) {
  CloseOtherDatabase(db);
  return status;
}

}  // namespace

int OpenOtherDatabase(OtherDatabase& db, std::string_view name) {
  CloseOtherDatabase(db);
  AssignFile(db.file, name.substr(0, kMaxFileName));
  if (const int result = ResetFileReadOnly(db.file, kClientRecordSize); result != kIoOk) {
    return Fail(db, result);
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
  return kIoOk;
}

bool SameFileAs(const OtherDatabase& db, const DosFile& file) {
  return IsFileOpen(db.file) && IsFileOpen(file) && db.file.inode != 0 &&
         db.file.device == file.device && db.file.inode == file.inode;
}

int ReadOtherClient(OtherDatabase& db, int32_t n, ClientRecord* record) {
  if (!IsFileOpen(db.file)) return kIoBadHandle;
  if (n < 1 || n >= db.total) return kIoShortRead;
  if (n < db.block_first || n >= db.block_first + db.block_count) {
    db.block_count = 0;
    const int want = db.total - n < kBlockRecords ? db.total - n : kBlockRecords;
    int moved = 0;
    if (const int result = SeekRecord(db.file, n); result != kIoOk) return result;
    const int result = ReadRecords(db.file, db.block.data(), want, &moved);
    db.block_first = n;
    db.block_count = moved;
    if (moved == 0) return result == kIoOk ? kIoShortRead : result;
  }
  std::memcpy(record, db.block.data() + static_cast<size_t>(n - db.block_first) * kClientRecordSize,
              kClientRecordSize);
  return kIoOk;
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

}  // namespace folix
