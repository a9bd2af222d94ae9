// The printer (LPT1, PRN): a pipe to a print command.
//
// The command is FOLIX_PRINTER from the environment, run by /bin/sh (for
// example "lp -d office", or "cat >> printout.prn"); when that is unset or
// blank, "lp" if lp is on the PATH ("lp -o raw" for the PC bytes of a
// printer fed raw, below); without either the printer is off line. Each
// opening starts one print job; closing the printer ends the job and waits
// for the command, whose exit status tells whether the job was taken (lp
// fails for a queue that rejects it). Bytes pass unchanged. The command's
// own output goes nowhere, so it never disturbs the screen.
//
// What the printer is sent is FOLIX_PRINT_FORMAT's choice (any case):
//   "pdf"   a PDF document (the default, also for an unknown value): what
//           CUPS, driverless IPP printers and most lasers take;
//   "text"  UTF-8 text with LF line ends, for a queue that converts text;
//   "pc"    code page 437 bytes with CR LF, for a dot-matrix or line
//           printer fed raw, as a DOS printer was.
//
// The pipe is a plain byte sink (a list's lines or a PDF file's bytes) that
// never waits forever. While the command takes nothing, Write and Close
// wait in short steps and watch, through the installed platform, for the
// user's break (Ctrl-C) and a request to end the program (SIGTERM, SIGHUP):
// either aborts the job (kIoPrinterAborted). A command that takes no byte
// for PrinterStallMs (30 s), or that has taken everything but does not end
// within that time, is a printer fault (kIoPrinterFault). An aborted or
// failed job's command is ended (SIGTERM to its process group, SIGKILL
// when it does not go) and waited for, so that no print job hangs on.
#ifndef FOLIX_PLATFORM_DOS_PRINTER_H_
#define FOLIX_PLATFORM_DOS_PRINTER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace folix {

// The I/O result of a printer that is off line, or that failed: the DOS
// "device write fault".
inline constexpr int kIoPrinterFault = 160;
// The I/O result of a print job the user broke off, or that a request to
// end the program ended.
inline constexpr int kIoPrinterAborted = 161;

// How long a print command may take nothing before the printer counts as
// off line, in milliseconds: 30,000 at start (ResetPrinterPipeState).
extern int PrinterStallMs;
void ResetPrinterPipeState();

enum class PrintFormat { kPdf, kText, kPc };

// The print format now (above).
PrintFormat PrinterFormat();

// The print command that would be used now ("" when the printer is off
// line).
std::string PrinterCommand();

class PrinterPipe {
 public:
  PrinterPipe() = default;
  ~PrinterPipe();  // closes a job still open, ignoring the result
  PrinterPipe(const PrinterPipe&) = delete;
  PrinterPipe& operator=(const PrinterPipe&) = delete;

  // Starts a print job: 0, or kIoPrinterFault when the printer is off line
  // or the command cannot be started. A job still open is closed first.
  int Open();
  // Sends bytes: 0, 6 when no job is open, kIoPrinterFault when the command
  // has stopped taking them or took nothing for PrinterStallMs,
  // kIoPrinterAborted after a break; after either the job is ended and
  // every later Write gives the same.
  int Write(std::string_view bytes);
  // Ends the job: waits until the command has taken every byte and ended.
  // 0 when it succeeded, kIoPrinterFault when it failed, stalled or a write
  // had failed, kIoPrinterAborted after a break, 6 when no job was open.
  int Close();
  // True from Open until Close, also after the job failed.
  bool IsOpen() const { return open_; }

 private:
  // One short wait of a job whose command takes nothing now (`progressed`:
  // it took bytes since the last step; `want_room`: wake when the pipe has
  // room). A result other than 0 ends the job.
  int WaitStep(bool progressed, bool want_room);
  // Closes the pipe, ends the command (when it still runs) and reaps it.
  void EndCommand();
  // Ends the job with `result` (the first failure counts) and gives it.
  int Fail(int result);

  int fd_ = -1;
  pid_t pid_ = -1;
  bool open_ = false;
  int result_ = 0;              // the first failure of the job, 0 while sound
  int64_t stalled_since_ = -1;  // when the command last took bytes
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_PRINTER_H_
