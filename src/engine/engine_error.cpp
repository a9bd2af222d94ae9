// Engine start-up, the error texts and the fatal error screen.
#include "engine/engine_error.h"

#include <cstring>
#include <new>

#include "base/state_reset.h"
#include "engine/data_file.h"
#include "engine/file_steps.h"
#include "engine/page_buffer.h"
#include "engine/read_ahead.h"
#include "platform/platform.h"

namespace folix {

// Turns a failing code into a report and decides how the program goes on from there. An operation
// leaves its code in EngineError; CheckIo and FailEngine add the file name and record number and
// enter FatalEngineError, which looks up the text and then either throws to an open
// EngineFailureScope or runs the hooks and exits. InitEngine takes that same path when its buffers
// cannot be reserved. The flags, hooks and buffer pointers are program-wide state, so one failure
// code is held at a time.
bool EngineOk = true;
uint16_t EngineError = 0;
EngineHook ShutdownHook = nullptr;
bool FatalInProgress = false;
FatalReporter FatalReportHook = nullptr;
bool EngineAllocationRefused = false;

uint8_t* WorkBuffer = nullptr;
PageSlot* PageStack = nullptr;
int PageSlotCount = 0;

namespace {

// Kept for its initializer, which registers the reset during static initialization.
const bool registered = RegisterStateReset(ResetEngineState);

// A count, not a flag, so scopes can nest: with two alive, ending the inner one leaves 1 and
// failures still throw.
int failure_scopes = 0;  // EngineFailureScope objects alive

struct CodeText {
  int code;
  const char* text;
};

constexpr CodeText kEngineTexts[] = {
    {kErrRecordTooLarge, "Record size is greater than MaxDataRecSize"},
    {kErrRecordTooSmall, "Record size is too small"},
    {kErrKeyTooLong, "Key length is greater than MaxKeyLen"},
    {kErrDataRecordSize, "Data File created with different record size"},
    {kErrIndexPageSize, "Index File created with different key or page size"},
    {kErrNoMemory, "Not enough memory for page stack"},
    {kErrBadItemCount, "Index page has an invalid item count"},
    {kErrBadKeyLength, "Index key is longer than the key length"},
    {kErrBadChildPage, "Index page refers to a page outside the file"},
    {kErrPageReachedTwice, "Index page reached twice in the tree"},
    {kErrTreeTooDeep, "Index tree is deeper than the cursor path"},
    {kErrBadPageShape, "Index page does not fit its place in the tree"},
    {kErrTreeFull, "Index tree cannot grow deeper"},
    {kErrFileFull, "File has no record number left"},
    {kErrRecordOutside, "Record number outside the file"},
};

constexpr CodeText kIoTexts[] = {
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {32, "File is in use by another program"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
};

// Null on a miss lets the caller try its next source.
template <size_t N>
const char* LookUp(const CodeText (&table)[N], int code) {
  for (const CodeText& entry : table) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

// Frees the buffers InitEngine reserved.
void FreeBuffers() {
  FreePageStack();
  delete[] WorkBuffer;
  WorkBuffer = nullptr;
}

}  // namespace

void InitEngine() {
  EngineOk = true;
  EngineError = 0;
  ShutdownHook = nullptr;
  FatalInProgress = false;
  FreeBuffers();
  // A refusal leaves WorkBuffer null from FreeBuffers, so it joins the out-of-memory path below.
  if (!EngineAllocationRefused && ReservePageStack()) {
    WorkBuffer = new (std::nothrow) uint8_t[kWorkBufferSize]();
  }
  if (PageStack == nullptr || WorkBuffer == nullptr) {
    // One of the two may have been reserved; releasing both keeps EngineReady false.
    FreeBuffers();
    EngineError = kErrNoMemory;
    FatalEngineError("", 0);
  }
  ResetReadAhead();
}

bool EngineReady() { return PageStack != nullptr && WorkBuffer != nullptr; }

void CheckIo(const RecordFile& file, int32_t n) {
  if (EngineError == 0) return;
  FatalEngineError(file.file.name, n);
}

void FailEngine(const RecordFile& file, uint16_t code, int32_t n) {
  // Must come first: FatalEngineError takes its code from EngineError.
  EngineError = code;
  FatalEngineError(file.file.name, n);
}

EngineFailureScope::EngineFailureScope() { ++failure_scopes; }

EngineFailureScope::~EngineFailureScope() { --failure_scopes; }

bool EngineFailureReturns() { return failure_scopes > 0; }

void FatalEngineError(std::string_view name, int32_t n) {
  FatalReport report;
  report.code = EngineError;
  report.text = EngineErrorText(EngineError);
  report.file_name = std::string(name.substr(0, kMaxFileName));
  report.record = n;
  // Thrown before any hook runs or FatalInProgress changes, so the program can carry on after the
  // catch.
  if (EngineFailureReturns()) throw EngineFailure{report};
  // A second failure raised from within ShutdownHook ends here instead of calling the hook again.
  if (FatalInProgress) ExitProgram(0);
  if (FatalReportHook != nullptr) FatalReportHook(report);
  if (ShutdownHook != nullptr) {
    FatalInProgress = true;
    ShutdownHook();
  }
  ExitProgram(0);
}

std::string EngineErrorText(int code) {
  // Code 1003 is found here; 32 is not and falls through to the I/O texts.
  if (const char* text = LookUp(kEngineTexts, code)) return text;
  return IoErrorText(code);
}

std::string IoErrorText(int code) {
  if (const char* text = LookUp(kIoTexts, code)) return text;
  // The lower bound is exclusive, so strerror gets at least 1: kIoOtherBase + 2 asks for system
  // error 2.
  if (code > kIoOtherBase && code <= kIoOtherLast) return std::strerror(code - kIoOtherBase);
  return "";
}

void ResetEngineState() {
  DropPendingFree();
  FreeBuffers();
  // Cleared before InitEngine, which would otherwise fail with 1005.
  EngineAllocationRefused = false;
  ResetPageBufferSize();
  InitEngine();
  // Cleared last, so a failure inside InitEngine still reaches the reporter.
  FatalReportHook = nullptr;
}

}  // namespace folix
