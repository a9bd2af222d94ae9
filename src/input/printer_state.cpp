// Whether the user has confirmed that the printer is ready.
#include "input/printer_state.h"

#include "base/state_reset.h"

namespace folix {

bool PrinterReady;

namespace {
const bool started = StartState(ResetPrinterState);  // the start values
}  // namespace

void ResetPrinterState() { PrinterReady = false; }

}  // namespace folix
