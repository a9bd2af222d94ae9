// What every store operation reports: done, or why not.
//
// An engine failure on a file (an I/O error, a damaged index) ends the
// interactive program through its error box only for the program's current
// database, and only where the program asks for that (FatalOnCurrentDatabase,
// set by the shell). Everywhere else — a second database being read, a
// backup copy being written, the command-line tool — the operation comes
// back with kIoError or kDamaged and the failing file's name and record;
// the four files of that database are then closed, without writing what
// the engine still held for them, so nothing half-done reaches the disk
// later. Reopening repairs what a failure left stale, as after a crash.
#ifndef FOLIX_STORE_STORE_STATUS_H_
#define FOLIX_STORE_STORE_STATUS_H_

#include <cstdint>
#include <string>

#include "engine/engine_error.h"

namespace folix {

enum class StoreOutcome {
  kDone,
  kRefNoOutOfRange,  // the RefNo field is not a number 1..65535 ("REF")
  kDuplicateRefNo,   // another client has this RefNo ("DRN")
  kStoreFailed,      // the engine refused a record or a key ("ADD", "MOD")
  kNotFound,         // no such client, or the record number is no client in use
  kIoError,          // a file operation failed: `code` is its DOS or run-time code
  kDamaged,          // a file is damaged or of another kind: `code` is 1000 or more
};

struct StoreStatus {
  StoreOutcome outcome = StoreOutcome::kDone;
  uint16_t code = 0;      // kIoError, kDamaged: the engine's error code
  std::string file_name;  // kIoError, kDamaged: the file involved
  int32_t record = 0;     // kIoError, kDamaged: its record (page) number
  std::string detail;     // kIoError 101: what the write met, in words
                          // (" (disk full)"), or empty
  bool refused = false;   // kIoError: the system refused to open or create
                          // the file, which was never open

  StoreStatus() = default;
  StoreStatus(StoreOutcome o) : outcome(o) {}  // NOLINT: an outcome is a status
  // A status compares and switches as its outcome.
  operator StoreOutcome() const { return outcome; }  // NOLINT
  bool Done() const { return outcome == StoreOutcome::kDone; }
  explicit operator bool() const { return Done(); }
  // True for kIoError and kDamaged: the files were closed.
  bool Failed() const {
    return outcome == StoreOutcome::kIoError || outcome == StoreOutcome::kDamaged;
  }
};

// The status of an engine failure: kIoError below code 1000, kDamaged from
// 1000 on, with the report's file and record.
StoreStatus FailureStatus(const FatalReport& report);

// "Error <code>[: <text>] (file <name>, record <n>)" for a failure, the
// engine's wording; empty for any other status.
std::string FailureText(const StoreStatus& status);

}  // namespace folix

#endif  // FOLIX_STORE_STORE_STATUS_H_
