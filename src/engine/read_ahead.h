// Read-ahead for files read in record order.
//
// When a file is read at record n right after record n - 1, the records from
// n on are read in one transfer into an engine-wide buffer of 128 KiB and the
// following reads in order are served from it without a system call: the
// index rebuild, the backup, the merge of another database and the special
// search each read a data file from its first record to its last, and pages
// read in order (a check of an index) benefit alike. Reads out of order
// never fill the buffer, so random lookups cost what they cost without it.
//
// The buffer is a copy of the file and is kept one: every write through any
// handle of the same file (the same device and inode) is copied into it, and
// opening, creating or closing a handle of that file drops it. Only
// successful reads fill it; a read the buffer cannot serve goes to the file
// as before and fails there as before.
#ifndef FOLIX_ENGINE_READ_AHEAD_H_
#define FOLIX_ENGINE_READ_AHEAD_H_

#include <cstdint>

#include "engine/data_file.h"

namespace folix {

inline constexpr int kReadAheadBytes = 128 * 1024;

// Serves the read of record `n` of `f` into `buffer` (RecordSize bytes)
// when it can: from the buffer, or, when the previous read of `f` was
// record n - 1, by filling the buffer from record n on. True when `buffer`
// holds record n; false when the caller must read it itself. Either way
// remembers n as the last record read of `f`.
bool ReadAheadServe(RecordFile& f, int32_t n, void* buffer);

// Notes that `buffer` was written as record `n` of `f`: a buffered copy of
// those bytes is brought up to date.
void ReadAheadNoteWrite(const RecordFile& f, int32_t n, const void* buffer);

// Drops the buffer when it holds records of the file `f` is open on (called
// on open, create and close).
void ReadAheadForget(const RecordFile& f);

// Empties the buffer (engine start-up and tests).
void ResetReadAhead();

}  // namespace folix

#endif  // FOLIX_ENGINE_READ_AHEAD_H_
