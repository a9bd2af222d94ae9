// The interactive program's reaction to a fatal engine error.
#include "shell/engine_reaction.h"

#include "engine/engine_error.h"
#include "screen/error_box.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// Shows the report in the error box and waits for a key.
void ShowReportInBox(const FatalReport& report) {
  ShowFatalErrorBox(report.code, report.text, report.file_name, report.record);
}

}  // namespace

void InstallEngineReaction() {
  FatalReportHook = ShowReportInBox;
  FatalOnCurrentDatabase = true;
}

}  // namespace folix
