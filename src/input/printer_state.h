// Whether the user has confirmed that the printer is ready.
//
// The printer question of the list output is asked only while this is
// false. It is cleared at start-up, when the list parameter screen shows a
// label format, and whenever the coded message "PRT" is shown, so that the
// question comes back after a printer problem and before labels are printed.
#ifndef FOLIX_INPUT_PRINTER_STATE_H_
#define FOLIX_INPUT_PRINTER_STATE_H_

namespace folix {

extern bool PrinterReady;

// PrinterReady back to false (for tests).
void ResetPrinterState();

}  // namespace folix

#endif  // FOLIX_INPUT_PRINTER_STATE_H_
