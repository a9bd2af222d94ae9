// One list run, and the print of the record on display.
#include "listing/list_run.h"

#include "engine/engine_error.h"
#include "input/messages.h"
#include "listing/list_output.h"
#include "listing/list_record.h"
#include "lists/list_settings.h"
#include "lists/list_walk.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "store/client_record.h"

namespace folix {

namespace {

// Shows what the list is going to, unless that is the screen.
void ShowRunNotice() {
  if (ScreenOutput) return;
  ShowNotice(ListOutputIsPrinter() ? "Printing!" : "Listing to file!", kAlignCentre, false, 0);
  ThePlatform().Present();  // the notice stands while the lines go out
}

// Walks the records and writes those within all ranges; the number
// written, or -1 when the run ended early (a fault, "DEF", an abort).
int ListRecords() {
  unsigned count = 0;
  while (EngineOk) {
    ErrorShown = false;
    if (InRange(CurrentRecord, kSortByName) && InRange(CurrentRecord, kSortByRefNo) &&
        InRange(CurrentRecord, kSortByDate)) {
      EmitRecord(OutputFormat);
      if (ListOutputFailed()) {
        ShowListOutputFault();
      } else if (!ErrorShown) {
        count = (count + 1) & 0xFFFF;  // the count is 16 bits, as it always was
      }
    }
    if (ErrorShown || ListAborted) return -1;
    SeekInRange(SortField, kSeekNext);
  }
  return static_cast<int>(count);
}

// The run itself: the walk to `destination` and what ends it. It leaves
// CurrentRecord on the last record read.
void ListTo(std::string_view destination) {
  SeekInRange(SortField, kSeekFirst);
  if (!EngineOk) {
    ShowCodedMessage("NRR");
    return;
  }
  OpenListOutput(destination);
  if (!EngineOk) return;
  ShowRunNotice();
  const int count = ListRecords();
  const bool closed = CloseListOutput();
  if (count < 0) return;
  if (!closed) {
    ShowListOutputFault();
    return;
  }
  ShowListedCount(static_cast<unsigned>(count));
}

}  // namespace

void RunList(std::string_view destination) {
  const ClientRecord saved = CurrentRecord;
  const int32_t saved_rec_no = CurrentRecNo;
  ListTo(destination);
  CurrentRecord = saved;
  CurrentRecNo = saved_rec_no;
}

void PrintCurrentRecord() {
  OpenListOutput(DestinationOf(OutputDevice));
  if (!EngineOk) return;
  EmitRecord(OutputFormat);
  const bool failed = ListOutputFailed();
  if (ScreenOutput) {
    CloseListOutput();
    ShowHelpLine("Press any key to continue... ");
    WaitKey();
    ClrScr();
    return;
  }
  if (!CloseListOutput() || failed) ShowListOutputFault();
}

}  // namespace folix
