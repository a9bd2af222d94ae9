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
#ifndef FOLIX_PLATFORM_DOS_PRINTER_H_
#define FOLIX_PLATFORM_DOS_PRINTER_H_

#include <string>
#include <string_view>
#include <sys/types.h>

namespace folix {

// The I/O result of a printer that is off line, or that failed: the DOS
// "device write fault".
inline constexpr int kIoPrinterFault = 160;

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
  // has stopped taking them.
  int Write(std::string_view bytes);
  // Ends the job and waits for the command: 0 when it succeeded,
  // kIoPrinterFault when it failed (or a write had failed), 6 when no job
  // was open.
  int Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  bool failed_ = false;
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_PRINTER_H_
