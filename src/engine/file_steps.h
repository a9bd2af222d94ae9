// Steps shared by the data file and index file operations.
#ifndef FOLIX_ENGINE_FILE_STEPS_H_
#define FOLIX_ENGINE_FILE_STEPS_H_

#include <cstdint>
#include <string_view>

#include "engine/data_file.h"

namespace folix {

// Runs InitEngine when the buffers are not reserved yet.
void EnsureEngine();

// Binds `f` to `name` (cut to 66 characters) and opens it with records of
// `size` bytes, truncating when `create` (then `mode.read_only` is ignored),
// holding `mode.lock`; with `only_new` too, a create of a file that exists
// already gives 80 and leaves it. Returns the I/O result.
int BindAndOpen(RecordFile& f, std::string_view name, uint32_t size, bool create,
                OpenMode mode = {}, bool only_new = false);

// Writes the in-memory header into record 0 (the work buffer cleared, the
// 14 header bytes at its start), unless record 0 holds that header already.
void WriteBackHeader(RecordFile& f);

// Reads record 0 into the work buffer, takes the header fields from it and
// TotalRecords from the file's length.
void ReadHeader(RecordFile& f);

// Ends on the fatal error screen with `code` for record 0, closing the file
// first without writing anything to it, so that the shutdown that follows
// cannot write a header of the wrong size over the file's records.
[[noreturn]] void FailOpen(RecordFile& f, uint16_t code);

// Makes the write FreeRecord left pending, if any (before reading a file
// around the transfers, as the file checks do); fatal when it fails.
void WritePendingFree();

// Forgets a pending write without making it (engine reset for tests).
void DropPendingFree();

// The bytes FreeRecord left pending for record `n` of `f`, null when none:
// what a reader around the transfers must take for the record.
const uint8_t* PendingFreeImage(const RecordFile& f, int32_t n);

}  // namespace folix

#endif  // FOLIX_ENGINE_FILE_STEPS_H_
