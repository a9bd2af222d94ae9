// Temporary bodies for the services the shell calls that are still being
// built elsewhere: the program defaults, the current database, the opening
// screen and the top line. Each does the least the shell needs; whoever lands
// the real one deletes its body here (an archive link does not report the
// second definition, so please look).
#include "engine/engine_error.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/platform.h"
#include "shell/database.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "shell/top_line.h"
#include "utility/startup_init.h"

namespace folix {

// Top line.
std::string CompanyName;
std::string TopLineDate;
void TopLineOn() {
  TopLineInUse = true;  // the top line's rows, without its clock
  MessageRow = 24;
  ResetWorkWindow();
}
void RefreshKeyRange() {}
void ShowStatusLine() {}
void TopLineOff() {
  TopLineInUse = false;
  MessageRow = 25;
  ResetWorkWindow();
}

}  // namespace folix
