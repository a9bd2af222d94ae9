// Engine start-up, the error texts and the fatal error screen.
#include "engine/engine_error.h"

#include <cstring>
#include <new>

#include "engine/data_file.h"
#include "engine/file_steps.h"
#include "engine/page_buffer.h"
#include "engine/read_ahead.h"
#include "screen/platform.h"
#include "screen/state_reset.h"
#include "screen/video.h"

namespace folix {

bool EngineOk = true;
uint16_t EngineError = 0;
EngineHook ShutdownHook = nullptr;
bool FatalInProgress = false;
FatalReporter FatalReportHook = nullptr;
bool EngineAllocationRefused = false;

uint8_t* WorkBuffer = nullptr;
PageSlot* PageStack = nullptr;
uint16_t LruOrder[kPageSlots];

namespace {

const bool registered = RegisterStateReset(ResetEngineState);

// The box of the fatal error screen, in screen coordinates.
constexpr int kBoxLeft = 5, kBoxTop = 18, kBoxRight = 75, kBoxBottom = 23;
constexpr uint8_t kBoxColor = 15;  // bright white on black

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

template <size_t N>
const char* LookUp(const CodeText (&table)[N], int code) {
  for (const CodeText& entry : table) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

// Frees the buffers InitEngine reserved.
void FreeBuffers() {
  delete[] PageStack;
  PageStack = nullptr;
  delete[] WorkBuffer;
  WorkBuffer = nullptr;
}

// Draws the empty box: black inside, double frame and title in colour 15.
void DrawErrorBox() {
  for (int y = kBoxTop; y <= kBoxBottom; ++y) {
    for (int x = kBoxLeft; x <= kBoxRight; ++x) PokeCell(x, y, ' ', kBoxColor);
  }
  for (int x = kBoxLeft + 1; x < kBoxRight; ++x) {
    PokeCell(x, kBoxTop, 205, kBoxColor);
    PokeCell(x, kBoxBottom, 205, kBoxColor);
  }
  for (int y = kBoxTop + 1; y < kBoxBottom; ++y) {
    PokeCell(kBoxLeft, y, 186, kBoxColor);
    PokeCell(kBoxRight, y, 186, kBoxColor);
  }
  PokeCell(kBoxLeft, kBoxTop, 201, kBoxColor);
  PokeCell(kBoxRight, kBoxTop, 187, kBoxColor);
  PokeCell(kBoxLeft, kBoxBottom, 200, kBoxColor);
  PokeCell(kBoxRight, kBoxBottom, 188, kBoxColor);
  const char* title = " Index Engine Error ";
  const int width = kBoxRight - kBoxLeft + 1;
  const int start = kBoxLeft + width / 2 - static_cast<int>(std::strlen(title)) / 2 - 1;
  for (int i = 0; title[i] != 0; ++i) PokeCell(start + i, kBoxTop, title[i], kBoxColor);
}

// Beeps, shows the box with its four lines and waits for a key.
void ShowErrorScreen(const FatalReport& report) {
  Sound(220);
  Delay(200);
  NoSound();
  DrawErrorBox();
  Window(kBoxLeft + 2, kBoxTop + 1, kBoxRight - 2, kBoxBottom - 1);
  SetTextAttr(kBoxColor);
  GotoXY(2, 2);
  std::string line = "Error " + std::to_string(report.code);
  if (!report.text.empty()) line += ": " + report.text;
  WriteText(line);
  WriteText("\r\n File: " + report.file_name);
  WriteText("\r\n Record: " + std::to_string(report.record));
  WriteText("\r\n Press any key to begin shutdown... ");
  SetCursorVisible(true);
  ReadKey();
  Window(1, 1, kScreenColumns, kScreenRows);
  GotoXY(1, 24);
  LowVideo();
  ClrEol();
}

}  // namespace

void InitEngine() {
  EngineOk = true;
  EngineError = 0;
  ShutdownHook = nullptr;
  FatalInProgress = false;
  FreeBuffers();
  if (!EngineAllocationRefused) {
    PageStack = new (std::nothrow) PageSlot[kPageSlots]();
    WorkBuffer = new (std::nothrow) uint8_t[kWorkBufferSize]();
  }
  if (PageStack == nullptr || WorkBuffer == nullptr) {
    FreeBuffers();
    EngineError = kErrNoMemory;
    FatalEngineError("", 0);
  }
  for (int i = 0; i < kPageSlots; ++i) LruOrder[i] = static_cast<uint16_t>(i + 1);
  ResetReadAhead();
}

bool EngineReady() { return PageStack != nullptr && WorkBuffer != nullptr; }

void CheckIo(const RecordFile& file, int32_t n) {
  if (EngineError == 0) return;
  FatalEngineError(file.file.name, n);
}

void FailEngine(const RecordFile& file, uint16_t code, int32_t n) {
  EngineError = code;
  FatalEngineError(file.file.name, n);
}

void FatalEngineError(std::string_view name, int32_t n) {
  if (FatalInProgress) ExitProgram(0);
  FatalReport report;
  report.code = EngineError;
  report.text = EngineErrorText(EngineError);
  report.file_name = std::string(name.substr(0, kMaxFileName));
  report.record = n;
  if (FatalReportHook != nullptr) {
    FatalReportHook(report);
  } else {
    ShowErrorScreen(report);
  }
  if (ShutdownHook != nullptr) {
    FatalInProgress = true;
    ShutdownHook();
  }
  ExitProgram(0);
}

std::string EngineErrorText(int code) {
  if (const char* text = LookUp(kEngineTexts, code)) return text;
  return IoErrorText(code);
}

std::string IoErrorText(int code) {
  if (const char* text = LookUp(kIoTexts, code)) return text;
  if (code > kIoOtherBase && code <= kIoOtherLast) return std::strerror(code - kIoOtherBase);
  return "";
}

void ResetEngineState() {
  DropPendingFree();
  FreeBuffers();
  EngineAllocationRefused = false;
  InitEngine();
  FatalReportHook = nullptr;
}

}  // namespace folix
