// The interactive program's reaction to a fatal engine error.
#include "shell/engine_reaction.h"

#include <string>

#include "engine/engine_error.h"
#include "platform/dos_file.h"
#include "screen/error_box.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// Shows the report in the error box and waits for a key.
void ShowReportInBox(const FatalReport& report) {
  // A failed write says what it met: a full disk, the file size limit.
  const std::string text = report.code == kIoShortWrite ? report.text + WriteFailureReason() : report.text;
  ShowFatalErrorBox(report.code, text, report.file_name, report.record);
}

}  // namespace

void InstallEngineReaction() {
  FatalReportHook = ShowReportInBox;
  FatalOnCurrentDatabase = true;
}

}  // namespace folix
