// The rebuild of the index files: the screen around the rebuild of the
// records subsystem.
#include "utility/rebuild_indexes.h"

#include "engine/engine_error.h"
#include "input/messages.h"
#include "input/work_progress.h"
#include "listing/list_output.h"
#include "listing/list_record.h"
#include "lists/list_settings.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "screen/keyboard.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/index_rebuild.h"

namespace folix {

// Esc does not end the work here at once: the progress hook passed to the rebuild carries the
// stop, and its result is looked at only after both branches have joined.
void RebuildIndexes(bool stoppable) {
  EngineOk = true;
  OpenListOutput(kScreenDestination);
  GotoXY(26, 12);
  WriteText("Rebuilding Client Index Files");
  bool duplicates = false;
  WorkProgress progress("Indexing", stoppable);
  if (UsedCount(ClientData) <= 0) {
    ShowCodedMessage("EMT");
    RebuildIndexFiles(CurrentDatabaseFiles(), DatabaseName, progress.Hook());
  } else {
    // Put back after the loop, so the caller keeps its record whatever the rebuild and the listing
    // do to CurrentRecord.
    SavedRecord = CurrentRecord;
    RebuildOutcome outcome = RebuildIndexFiles(CurrentDatabaseFiles(), DatabaseName, progress.Hook());
    for (const RebuildDuplicate& d : outcome.duplicates) {
      ShowCodedMessage("DRN");
      EmitClient(d.record, d.rec_no, kFormatLine);
      DuplicateRefNo = false;
      duplicates = true;
    }
    CurrentRecord = SavedRecord;
    // Record numbers start at 0, so a count of 11 gives 10. This is set after a stopped rebuild
    // too.
    CurrentRecNo = RecordCount(ClientData) - 1;
  }
  progress.Finish();
  if (progress.Stopped()) {
    // The index files were not touched: the database is as it was.
    ShowNotice("Rebuild stopped, the old index files are kept!", kAlignCentre, false, ErrorDelay);
    return;
  }
  // Must stay below the stop check, since a stopped rebuild counts as no change.
  NoteChange();
  ShowNotice("Index files successfully created!", kAlignCentre, false, ErrorDelay);
  if (!duplicates) return;
  EmitLine("");
  // The sentence runs on in the help line below; change both texts together.
  EmitLine("The above records were not inserted into the index files due to duplicate");
  ShowHelpLine("Reference numbers, press any key to continue... ");
  WaitKey();
}

}  // namespace folix
