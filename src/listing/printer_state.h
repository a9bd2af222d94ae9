// Whether the printer was found on line.
//
// The list run asks "Is the printer ready" once and remembers the answer
// here; the coded message "PRT" (printer not on line) clears it so that the
// question is asked again next time. Start-up clears it too.
#ifndef FOLIX_LISTING_PRINTER_STATE_H_
#define FOLIX_LISTING_PRINTER_STATE_H_

namespace folix {

extern bool PrinterReady;

// PrinterReady back to false (for tests).
void ResetPrinterState();

}  // namespace folix

#endif  // FOLIX_LISTING_PRINTER_STATE_H_
