// Whether the printer was found on line.
#include "listing/printer_state.h"

namespace folix {

bool PrinterReady = false;

void ResetPrinterState() { PrinterReady = false; }

}  // namespace folix
