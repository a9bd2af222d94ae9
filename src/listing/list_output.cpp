// The list output: opening a device, writing lines with the screen's
// paging, closing with a status.
#include "listing/list_output.h"

#include <memory>

#include "base/cp437.h"
#include "base/state_reset.h"
#include "base/strings.h"
#include "engine/engine_error.h"
#include "input/messages.h"
#include "input/printer_state.h"
#include "lists/list_settings.h"
#include "lists/pdf_list.h"
#include "store/output_file.h"
#include "platform/dos_env.h"
#include "platform/dos_file.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/keyboard.h"

namespace folix {

TextFile ListFile;
bool ScreenOutput;
uint8_t ScreenRowsUsed;

namespace {

// Collected printer and file bytes reach the device in writes of about
// this size.
constexpr size_t kWriteChunk = 16 * 1024;

// The output open now.
struct OutputState {
  bool open = false;      // a printer or file output is open
  bool printer = false;   // it is (or was last) the printer
  bool failed = false;    // a write or the close failed
  bool aborted = false;   // the user broke off the print job
  ListEncoding encoding = ListEncoding::kCp437CrLf;
  std::unique_ptr<PdfList> pdf;  // the records of a PDF output, written at the close
  std::string pending;    // bytes not yet written
};
OutputState Output;

const bool started = StartState(ResetListOutputState);  // the start values

// Marks the output failed by the I/O result `result`; a print job broken
// off by the user ends the list as Esc does.
void NoteFailure(int result) {
  Output.failed = true;
  if (result == kIoPrinterAborted) {
    Output.aborted = true;
    ListAborted = true;
  }
}

// Writes the collected bytes; a failure marks the output failed.
void WritePending() {
  if (Output.pending.empty() || Output.failed) return;
  const int result = WriteTextOut(ListFile, Output.pending);
  if (result != kIoOk) NoteFailure(result);
  Output.pending.clear();
}

// Adds bytes to those collected, writing them once there are enough.
void CollectBytes(std::string_view bytes) {
  Output.pending += bytes;
  if (Output.pending.size() >= kWriteChunk) WritePending();
}

// Appends one line in the output's encoding: code page 437 with CR LF, or
// UTF-8 with LF (the form feed stays character 12).
void CollectLine(std::string_view text) { CollectBytes(EncodeListLine(text, Output.encoding)); }

// Writes the PDF of the records collected; a failure marks the output
// failed.
void WritePdf() {
  std::string error;
  const bool written = Output.pdf->Write(
      [](std::string_view bytes) {
        CollectBytes(bytes);
        return !Output.failed;
      },
      &error);
  WritePending();
  if (!written) Output.failed = true;
}

// Reads a key; an extended key's scan code is read too and the key counts
// as 0.
uint8_t ReadAnswerKey() {
  const uint8_t key = ReadKeyShown();
  if (key == keys::kExtended) ReadKey();
  return key;
}

// The existing-file question, read with AskChar (LastFileChoice is what
// Enter takes) until O, A or Esc. The answer is echoed and remembered. A
// PDF cannot be extended: for one the question offers O alone, which Enter
// takes, and the answer is not remembered.
uint8_t AskOverwriteOrAppend(bool pdf) {
  ShowHelpLine(pdf ? "Output file exists; (O)verwrite or ESC to cancel: "
                   : "Output file exists; (O)verwrite, (A)ppend or ESC to cancel: ");
  for (;;) {
    const uint8_t key = AskChar(static_cast<uint8_t>(pdf ? 'O' : LastFileChoice));
    if (key == keys::kExtended) {
      ReadKey();  // an extended key is no answer
      continue;
    }
    if (key == keys::kEsc) return keys::kEsc;
    const uint8_t answer = UpperCaseChar(key);
    if (answer == 'O' || (answer == 'A' && !pdf)) {
      if (!pdf) LastFileChoice = static_cast<char>(answer);
      WriteChar(answer);
      return answer;
    }
  }
}

// Confirms the printer and starts a print job.
void OpenPrinter() {
  CheckPrinterReady();
  if (!EngineOk) return;
  if (RewriteText(ListFile) != kIoOk) {
    ShowCodedMessage("PRT");
    EngineOk = false;
    return;
  }
  Output.open = true;
  const PrintFormat format = PrinterFormat();
  Output.encoding = format == PrintFormat::kText ? ListEncoding::kUtf8Lf : ListEncoding::kCp437CrLf;
  if (format == PrintFormat::kPdf) Output.pdf = std::make_unique<PdfList>(ListPdfLook(OutputFormat));
}

// Opens file `name`, asking first when it exists; a name ending in ".PDF"
// gets a PDF. One of the program's own files (store/output_file.h) is
// refused with "LDB", a link, pipe, device or directory with "OPL", each
// untouched.
void OpenFile(std::string_view name) {
  if (IsKeptFile(name)) {
    ShowCodedMessage("LDB");
    EngineOk = false;
    return;
  }
  const bool pdf = IsPdfListName(name);
  uint8_t answer = 'O';
  if (FileExists(name)) {
    answer = AskOverwriteOrAppend(pdf);
    if (answer == keys::kEsc) {
      ShowHelpLine("");
      EngineOk = false;
      return;
    }
  }
  const OutputOpen opened = OpenOutputFile(ListFile, name, answer == 'A' ? OutputMode::kAppend : OutputMode::kReplace);
  if (opened != OutputOpen::kOpened) {
    if (opened == OutputOpen::kKeptFile) {
      ShowCodedMessage("LDB");
    } else {
      ShowCodedMessage("OPL");
    }
    EngineOk = false;
    return;
  }
  Output.open = true;
  Output.encoding = ListFileEncoding();
  if (pdf) Output.pdf = std::make_unique<PdfList>(ListPdfLook(OutputFormat));
}

// The paging pause before a line of `rows` screen rows; false after Esc.
bool PauseForMore(uint8_t before, uint8_t rows) {
  if (before + 1 < MessageRow) WriteLineBreak();
  const int x = WhereX(), y = WhereY();
  ShowHelpLine("-- More -- Press any key to continue, ESC to exit... ");
  if (ReadAnswerKey() == keys::kEsc) {
    ListAborted = true;
    return false;
  }
  ShowHelpLine("");
  GotoXY(x, y);
  ScreenRowsUsed = rows;
  return true;
}

void EmitScreenLine(std::string_view text) {
  const uint8_t rows = static_cast<uint8_t>(text.size() / kScreenColumns + 1);
  if (!MakeRoomBelowList(rows)) return;
  WriteText(text);
  WriteLineBreak();
}

}  // namespace

std::string DestinationOf(uint8_t device) {
  if (device == kDevicePrinter) return kPrinterDestination;
  if (device == kDeviceFile) return OutputFileName;
  return kScreenDestination;
}

void OpenListOutput(std::string_view destination) {
  CloseListOutput();
  EngineOk = true;
  ScreenOutput = false;
  ListAborted = false;
  ErrorShown = false;
  Output = OutputState{};
  AssignText(ListFile, destination);
  if (ListFile.kind == TextFile::Kind::kConsole) {
    ClrScr();
    ScreenOutput = true;
    ScreenRowsUsed = 0;
    return;
  }
  Output.printer = ListFile.kind == TextFile::Kind::kPrinter;
  if (Output.printer) {
    OpenPrinter();
  } else {
    OpenFile(destination);
  }
}

void CheckPrinterReady() {
  if (PrinterReady) return;
  const bool labels = OutputFormat == kFormatLabel1 || OutputFormat == kFormatLabel2;
  GotoXY(1, MessageRow - 1);
  ClrEol();
  if (OutputFormat == kFormatLabel1) {
    WriteText("Check printer is on-line and 1 inch labels are loaded,");
  } else if (OutputFormat == kFormatLabel2) {
    WriteText("Check printer is on-line and 1.5 inch labels are loaded,");
  } else {
    WriteText("Check printer is on-line, press ENTER when ready,");
  }
  ShowHelpLine(labels ? "press ENTER when ready, any other key to cancel... "
                      : "any other key to cancel... ");
  PrinterReady = ReadAnswerKey() == keys::kEnter;
  EngineOk = PrinterReady;
  GotoXY(1, MessageRow - 1);
  ClrEol();
  ShowHelpLine("");
}

void EmitLine(std::string_view text) {
  if (ListAborted) return;
  if (ScreenOutput) {
    EmitScreenLine(text);
  } else if (Output.open && !Output.failed) {
    if (Output.pdf) {
      Output.pdf->AddRecord({std::string(text)});
    } else {
      CollectLine(text);
    }
  }
}

bool MakeRoomBelowList(uint8_t rows) {
  if (ListAborted) return false;
  const uint8_t before = ScreenRowsUsed;
  ScreenRowsUsed = static_cast<uint8_t>(before + rows);
  return ScreenRowsUsed < MessageRow || PauseForMore(before, rows);
}

void EmitLines(const std::vector<std::string>& lines) {
  if (Output.pdf && Output.open && !Output.failed && !ListAborted) {
    Output.pdf->AddRecord(lines);
    return;
  }
  for (const std::string& line : lines) EmitLine(line);
}

bool ListOutputFailed() { return Output.failed; }

bool ListOutputIsPrinter() { return Output.printer; }

void ShowListOutputFault() {
  if (Output.aborted) return;  // the user knows
  if (Output.printer) {
    ShowCodedMessage("PRT");
  } else {
    ShowCodedMessage("WLF");
  }
}

bool CloseListOutput() {
  if (Output.open) {
    if (Output.pdf && !Output.failed) WritePdf();
    Output.pdf.reset();
    WritePending();
    Output.pending.clear();
    const int result = CloseText(ListFile);
    if (result != kIoOk) NoteFailure(result);
    Output.open = false;
  }
  ScreenOutput = false;
  return !Output.failed;
}

bool DiscardListOutput() {
  if (!Output.open || Output.printer || ListFile.kind != TextFile::Kind::kDisk) {
    CloseListOutput();
    return false;
  }
  Output.pdf.reset();
  Output.pending.clear();
  bool removed = false;
  if (DiscardOutputText(ListFile, &removed) != kIoOk) Output.failed = true;
  Output.open = false;
  ScreenOutput = false;
  return removed;
}

void ShowListedCount(unsigned count) {
  ShowHelpLine(std::to_string(count) + " Records listed, press any key to continue... ");
  WaitKey();
}

void ResetListOutputState() {
  if (ListFile.mode != TextFile::Mode::kClosed) CloseText(ListFile);
  Output = OutputState{};
  ScreenOutput = false;
  ScreenRowsUsed = 0;
}

}  // namespace folix
