// The engine's result flags, its start-up and its fatal error screen.
//
// Every engine operation reports through two program-wide values: `EngineOk`
// (did it succeed: was the key found, was the file opened) and `EngineError`
// (the code of the last failure). A failure of a file operation after a
// successful open is fatal: `CheckIo` sends it to `FatalEngineError`, which
// hands a report to the application's `FatalReportHook` (the interactive
// program beeps, draws its "Index Engine Error" box and waits for a key),
// runs the application's `ShutdownHook` and ends the program. Such calls
// never return to their caller. The engine itself draws nothing.
//
// Codes: 0 no error; 1-17 DOS error codes; 100-106 run-time I/O errors (100
// and 101 also a short read or write); 200-204 run-time errors; 300-999 a
// system error without a DOS equivalent (dos_file.h); 1000 up the engine's
// own codes below.
#ifndef FOLIX_ENGINE_ENGINE_ERROR_H_
#define FOLIX_ENGINE_ENGINE_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

struct RecordFile;

// The engine's own error codes.
inline constexpr uint16_t kErrRecordTooLarge = 1000;    // data record size above 529
inline constexpr uint16_t kErrRecordTooSmall = 1001;    // data record size below 14
inline constexpr uint16_t kErrKeyTooLong = 1002;        // key length above 56
inline constexpr uint16_t kErrDataRecordSize = 1003;    // data file of another record size
inline constexpr uint16_t kErrIndexPageSize = 1004;     // index file of another page size
inline constexpr uint16_t kErrNoMemory = 1005;          // page stack cannot be reserved
// Damaged index files and what a file cannot hold.
inline constexpr uint16_t kErrBadItemCount = 1006;      // ItemCount outside 0..42
inline constexpr uint16_t kErrBadKeyLength = 1007;      // key longer than the key length
inline constexpr uint16_t kErrBadChildPage = 1008;      // page number outside the file
inline constexpr uint16_t kErrPageReachedTwice = 1009;  // a page met twice on one path
inline constexpr uint16_t kErrTreeTooDeep = 1010;       // deeper than the cursor path
inline constexpr uint16_t kErrBadPageShape = 1011;      // underfull page, leaf/inner mix
inline constexpr uint16_t kErrTreeFull = 1012;          // insertion would exceed MaxHeight
inline constexpr uint16_t kErrFileFull = 1013;          // no record number left
inline constexpr uint16_t kErrRecordOutside = 1014;     // freeing the header or past the end

// Result flag of the engine operations; true at start.
extern bool EngineOk;
// 0, or the code of the last failure. Keeps its value until an operation
// sets it again.
extern uint16_t EngineError;

// The application's shutdown, called once after a fatal error (start-up
// installs Shutdown). It ends the program itself; should it return, the
// engine ends the program with exit code 0.
using EngineHook = void (*)();
extern EngineHook ShutdownHook;
// Set just before ShutdownHook is called; a fatal error while it is set
// ends the program at once, showing nothing.
extern bool FatalInProgress;

// What a fatal error reports.
struct FatalReport {
  uint16_t code = 0;
  std::string text;       // EngineErrorText(code), may be empty
  std::string file_name;  // the file involved, may be empty
  int32_t record = 0;     // the record (page) number involved
};
// How the application shows a fatal error: the interactive program draws
// its error box and waits for a key (shell/engine_reaction.h), a
// command-line tool prints the report and ends with a non-zero exit code.
// Should it return, the shutdown continues. Empty by default: then nothing
// is shown.
using FatalReporter = void (*)(const FatalReport& report);
extern FatalReporter FatalReportHook;

// A fatal error handed back to a caller that survives it (see
// EngineFailureScope). EngineError holds report.code.
struct EngineFailure {
  FatalReport report;
};

// While at least one scope is alive, a fatal error shows nothing, runs no
// hook and ends nothing: it throws EngineFailure, which the caller that
// opened the scope catches (the store turns it into a status). The files
// involved are then in whatever state the failing call left them; the
// caller closes them without writing. Scopes nest.
class EngineFailureScope {
 public:
  EngineFailureScope();
  ~EngineFailureScope();
  EngineFailureScope(const EngineFailureScope&) = delete;
  EngineFailureScope& operator=(const EngineFailureScope&) = delete;
};

// True while an EngineFailureScope is alive.
bool EngineFailureReturns();

// Runs once at program start, before any other engine operation: sets the
// state above to its start values and reserves the page buffer (22 slots
// unless a program set another size, page_buffer.h; LRU order 1, 2, ...)
// and the work buffer, all cleared. When they cannot be
// reserved: EngineError 1005 and the fatal error screen (empty file name,
// record 0). Engine operations called without it run it first.
void InitEngine();

// When true, InitEngine behaves as if the memory for its buffers were not
// free (for tests of the 1005 path). ResetEngineState clears it.
extern bool EngineAllocationRefused;

// True once InitEngine has reserved the buffers.
bool EngineReady();

// If EngineError is 0, returns. Otherwise shows the fatal error screen for
// `file` (its bound name, cut to 66 characters) and record `n`; never
// returns then.
void CheckIo(const RecordFile& file, int32_t n);

// Sets EngineError to `code` and shows the fatal error screen for `file`
// and record `n`. Never returns.
[[noreturn]] void FailEngine(const RecordFile& file, uint16_t code, int32_t n);

// The fatal error (see the file comment): report, hook, exit code 0; inside
// an EngineFailureScope it throws EngineFailure instead. `name` is cut to 66
// characters. Never returns.
[[noreturn]] void FatalEngineError(std::string_view name, int32_t n);

// The engine's text for `code`: its own texts for 1000 and up, else
// IoErrorText(code).
std::string EngineErrorText(int code);
// The text of a DOS or run-time code; a system error of 300-999 gets the
// system's own description; any other code the empty text.
std::string IoErrorText(int code);

// Puts every piece of engine state back to its start (flags, hooks, the
// page buffer of 22 slots, all free, the work buffer), as if the program
// had just started and InitEngine had run. For tests.
void ResetEngineState();

}  // namespace folix

#endif  // FOLIX_ENGINE_ENGINE_ERROR_H_
