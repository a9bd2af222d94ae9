// The list output: where the lines of a list go, one output at a time.
//
// Three devices, named by their destination text:
//   "CON"  the screen: the work window is cleared and the lines are written
//          at the cursor; when the screen is full the pause
//          "-- More -- Press any key to continue, ESC to exit... " waits on
//          the message line (Esc sets ListAborted and drops the rest);
//   "PRN"  the printer: the pipe to the print command
//          (platform/dos_printer.h), opened only after the user has
//          confirmed that it is ready; it gets what FOLIX_PRINT_FORMAT
//          chooses: a PDF (lists/pdf_list.h, the default), UTF-8 text with
//          LF, or code page 437 bytes with CR LF, as a DOS printer did;
//   any other text: a file of the working directory, overwritten or
//          extended as the user answers when it exists. A list file is for
//          Linux tools: UTF-8 with LF line ends, or code page 437 with CR LF
//          when FOLIX_LIST_ENCODING is "cp437". A form feed (character 12)
//          stays character 12 in either. A file whose name ends in ".PDF"
//          gets a PDF, which is replaced, never extended.
//
// A caller lists through it like this:
//
//   OpenListOutput(destination);          // EngineOk: the output is ready
//   if (!EngineOk) return;                //   (messages already shown)
//   for (...) {
//     EmitLine(text);                     // or EmitRecord (list_record.h)
//     if (ListOutputFailed()) { ShowListOutputFault(); break; }
//     if (ListAborted) break;             // Esc at the paging pause
//   }
//   if (!CloseListOutput()) ShowListOutputFault();
//   else ShowListedCount(count);
//
// Printer and file lines are collected and reach the device in large
// writes (a PDF's records all at the close, when its pages are known); a write that fails (a full disk, a printer command that stopped)
// marks the output failed, and nothing more is written to it. Closing
// always closes the device, also after a failure or an abort, and tells
// whether everything reached it (a print command that exits with a failure
// counts as a fault).
#ifndef FOLIX_LISTING_LIST_OUTPUT_H_
#define FOLIX_LISTING_LIST_OUTPUT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_text.h"
#include "lists/list_lines.h"

namespace folix {

// The printer or the output file while a printer or file list runs.
extern TextFile ListFile;
// True while the list goes to the screen.
extern bool ScreenOutput;
// Screen rows filled since the last pause.
extern uint8_t ScreenRowsUsed;

// The destination texts of the screen and the printer.
inline constexpr char kScreenDestination[] = "CON";
inline constexpr char kPrinterDestination[] = "PRN";
// The destination of output device `device` (0 screen, 1 printer, 2 the
// file OutputFileName).
std::string DestinationOf(uint8_t device);

// Prepares the output for `destination` and leaves EngineOk true when it is
// ready. Clears ListAborted and ErrorShown first, and closes an output
// still open. The screen: clears the work window. The printer: asks
// CheckPrinterReady and starts a print job; not confirmed leaves EngineOk
// false without a message, a printer that cannot be started shows "PRT".
// A file that exists: asks "Output file exists; (O)verwrite, (A)ppend or
// ESC to cancel: " with LastFileChoice as the answer Enter takes (Esc:
// EngineOk false, the file untouched); a file that cannot be opened shows
// "OPL". A PDF file that exists is asked about with "Output file exists;
// (O)verwrite or ESC to cancel: ".
void OpenListOutput(std::string_view destination);

// The printer question, unless PrinterReady: the check text for the
// OutputFormat on the row above the message line, the key prompt on the
// message line; Enter sets PrinterReady, any other key leaves it false.
// EngineOk = PrinterReady. Both rows are cleared afterwards.
void CheckPrinterReady();

// Writes one line to the output open now. Nothing happens after an abort,
// after a failed write, or when no output is open. On the screen a line
// takes (length div 80) + 1 rows; the pause comes when the rows used reach
// the message row (23 one-row lines fit).
void EmitLine(std::string_view text);

// On the screen, before `rows` more rows are written at the bottom of the
// work window (scrolling it) under a screen list: the paging pause when they
// would not fit the page, so that no listed line scrolls away unseen. False
// after Esc at the pause (ListAborted), or when the list was aborted before.
bool MakeRoomBelowList(uint8_t rows);

// Writes the lines of one record: on paper (a PDF) they stay together, on
// a label sheet they fill one label; elsewhere EmitLine of each.
void EmitLines(const std::vector<std::string>& lines);

// True when a write to the output open now (or closed last) has failed.
bool ListOutputFailed();
// True when the output open now (or closed last) is the printer.
bool ListOutputIsPrinter();

// Shows the fault of the output: "PRT" for the printer, "WLF" for a file;
// nothing for a print job the user broke off (Ctrl-C), which sets
// ListAborted.
void ShowListOutputFault();

// Closes the printer or file output: writes what is still collected, ends
// a print job and closes the file. True when every line reached the device
// and it closed without a fault. For the screen, or when nothing is open,
// true (unless a write failed). Safe to call more than once.
bool CloseListOutput();

// Ends a file output that was stopped half way, so that no half list looks
// whole: what is still collected is dropped and the file taken back
// (DiscardOutputText): a file written anew is removed, one extended is cut
// back to what it held before. True when the file was removed. For any
// other output it is CloseListOutput, and false.
bool DiscardListOutput();

// At column 1 of the cleared message line: the count, then
// " Records listed, press any key to continue... "; waits for a key.
void ShowListedCount(unsigned count);

// Closes what is open without writing and puts the state back (for tests).
void ResetListOutputState();

}  // namespace folix

#endif  // FOLIX_LISTING_LIST_OUTPUT_H_
