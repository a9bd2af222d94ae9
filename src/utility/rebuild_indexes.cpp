// The rebuild of the index files: the screen around the rebuild of the
// records subsystem.
#include "utility/rebuild_indexes.h"

#include <string>

#include "base/dates.h"
#include "base/strings.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "screen/keyboard.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/index_rebuild.h"

namespace folix {

namespace {

// The one-line form of a listed record: the name cut to 43 characters,
// "RefNo ", the RefNo, " Ent ", the entry date, " RecNo " and the record
// number in 5 columns.
std::string RecordLine(const ClientRecord& record, int32_t rec_no) {
  return std::string(record.Name.View().substr(0, 43)) + "RefNo " +
         FormatRefNo(record.RefNo.View()) + " Ent " +
         DisplayDate(record.EntryDate.View(), DateFormat) + " RecNo " +
         IntToStrRight(rec_no, 5);
}

// Writes one line of the rebuild's list at the cursor (the screen list of
// the list output, without its paging, until the list output offers it).
void WriteListLine(const std::string& text) {
  WriteText(text);
  WriteText("\r\n");
}

}  // namespace

void RebuildIndexes() {
  EngineOk = true;
  ClrScr();
  GotoXY(26, 12);
  WriteText("Rebuilding Client Index Files");
  bool duplicates = false;
  if (UsedCount(ClientData) <= 0) {
    ShowCodedMessage("EMT");
    RebuildIndexFiles(CurrentDatabaseFiles(), DatabaseName);
  } else {
    SavedRecord = CurrentRecord;
    RebuildOutcome outcome = RebuildIndexFiles(CurrentDatabaseFiles(), DatabaseName);
    for (const RebuildDuplicate& d : outcome.duplicates) {
      ShowCodedMessage("DRN");
      WriteListLine(RecordLine(d.record, d.rec_no));
      DuplicateRefNo = false;
      duplicates = true;
    }
    CurrentRecord = SavedRecord;
    CurrentRecNo = RecordCount(ClientData) - 1;
  }
  NoteChange();
  ShowNotice("Index files successfully created!", kAlignCentre, false, ErrorDelay);
  if (!duplicates) return;
  WriteText("\r\n");
  WriteListLine("The above records were not inserted into the index files due to duplicate");
  ShowHelpLine("Reference numbers, press any key to continue... ");
  WaitKey();
}

}  // namespace folix
