// One list run, and the print of the record on display.
#include "listing/list_run.h"

#include "engine/engine_error.h"
#include "input/messages.h"
#include "input/work_progress.h"
#include "listing/list_output.h"
#include "listing/list_record.h"
#include "lists/list_settings.h"
#include "lists/list_walk.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/progress_steps.h"

namespace folix {

namespace {

// Shows what the list is going to, unless that is the screen.
void ShowRunNotice() {
  if (ScreenOutput) return;
  ShowNotice(ListOutputIsPrinter() ? "Printing!" : "Listing to file!", kAlignCentre, false, 0);
  ThePlatform().Present();  // the notice stands while the lines go out
}

// Walks the records and writes those within all ranges; the number
// written, or -1 when the run ended early (a fault, "DEF", an abort, a
// stop). `steps` hears each record the walk reaches, of `last`.
int ListRecords(ProgressSteps& steps, int32_t last) {
  unsigned count = 0;
  int32_t reached = 0;
  while (EngineOk) {
    ++reached;
    if (!steps.GoOn(reached, reached > last ? reached : last)) return -1;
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

// The records the walk of SortField can reach at most: the clients in use,
// or the freed records for the list of deleted ones.
int32_t WalkLength() {
  return SortField == kSortDeleted ? ClientData.FreeCount : UsedCount(ClientData);
}

// Says what a list to a file that was stopped left behind.
void ShowListStopped(bool removed) {
  ShowNotice(removed ? "List stopped, list file removed!" : "List stopped, nothing added to the list file!",
             kAlignCentre, false, ErrorDelay);
}

// The run itself: the walk to `destination` and what ends it. It leaves
// CurrentRecord on the last record read. A list to a file shows how far
// it has come (input/work_progress.h); Esc stops it and takes the file
// back, so that no half list looks whole.
void ListTo(std::string_view destination) {
  SeekInRange(SortField, kSeekFirst);
  if (!EngineOk) {
    ShowCodedMessage("NRR");
    return;
  }
  OpenListOutput(destination);
  if (!EngineOk) return;
  ShowRunNotice();
  WorkProgress progress("Listing");
  const bool to_file = !ScreenOutput && !ListOutputIsPrinter();
  ProgressSteps steps(to_file ? ProgressHook(progress.Hook()) : ProgressHook());
  const int count = ListRecords(steps, WalkLength());
  if (progress.Stopped()) {
    const bool removed = DiscardListOutput();
    progress.Finish();
    ShowListStopped(removed);
    return;
  }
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
