// Read-ahead for files read in record order.
#include "engine/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_error.h"

namespace folix {

namespace {

// What the buffer holds: `size` bytes of the file (device, inode) from byte
// `start` on; size 0 when it holds nothing.
struct AheadState {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t start = 0;
  int64_t size = 0;
};

uint8_t AheadBytes[kReadAheadBytes];
AheadState Ahead;

bool KnownIdentity(const DosFile& file) { return file.device != 0 || file.inode != 0; }

bool SameFile(const DosFile& file) {
  return Ahead.size > 0 && KnownIdentity(file) && file.device == Ahead.device &&
         file.inode == Ahead.inode;
}

// Serves bytes [from, from + count) when the buffer holds all of them.
bool CopyOut(int64_t from, int64_t count, void* buffer) {
  if (from < Ahead.start || from + count > Ahead.start + Ahead.size) return false;
  std::memcpy(buffer, AheadBytes + (from - Ahead.start), static_cast<size_t>(count));
  return true;
}

// Reads as many whole records of `f` from record `n` on as the buffer holds;
// true when at least record n was read.
bool Fill(RecordFile& f, int32_t n) {
  const int per_buffer = kReadAheadBytes / f.RecordSize;
  Ahead.size = 0;
  if (per_buffer < 2 || SeekRecord(f.file, n) != kIoOk) return false;
  int moved = 0;
  ReadRecords(f.file, AheadBytes, per_buffer, &moved);
  if (moved < 1) return false;
  Ahead.device = f.file.device;
  Ahead.inode = f.file.inode;
  Ahead.start = static_cast<int64_t>(n) * f.RecordSize;
  Ahead.size = static_cast<int64_t>(moved) * f.RecordSize;
  return true;
}

}  // namespace

bool ReadAheadServe(RecordFile& f, int32_t n, void* buffer) {
  const int32_t previous = f.LastRecordRead;
  f.LastRecordRead = n;
  if (!IsFileOpen(f.file) || !KnownIdentity(f.file) || f.RecordSize == 0 || n < 1) return false;
  const int64_t from = static_cast<int64_t>(n) * f.RecordSize;
  if (SameFile(f.file) && CopyOut(from, f.RecordSize, buffer)) return true;
  if (previous != n - 1 || !Fill(f, n)) return false;
  return CopyOut(from, f.RecordSize, buffer);
}

void ReadAheadNoteWrite(const RecordFile& f, int32_t n, const void* buffer) {
  if (!SameFile(f.file)) return;
  const int64_t from = static_cast<int64_t>(n) * f.RecordSize;
  const int64_t begin = std::max(from, Ahead.start);
  const int64_t end = std::min(from + f.RecordSize, Ahead.start + Ahead.size);
  if (begin >= end) return;
  std::memcpy(AheadBytes + (begin - Ahead.start),
              static_cast<const uint8_t*>(buffer) + (begin - from),
              static_cast<size_t>(end - begin));
}

void ReadAheadForget(const RecordFile& f) {
  if (SameFile(f.file)) Ahead.size = 0;
}

void ResetReadAhead() { Ahead = AheadState{}; }

}  // namespace folix
