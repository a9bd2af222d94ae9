// The backup screen of the utility menu.
#include "utility/backup_database.h"

#include <cstdint>
#include <string>

#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "input/work_progress.h"
#include "store/backup_copy.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "records/entry_form.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "screen/keyboard.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "records/overwrite_question.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

// Asks for the backup name in its box until one is accepted, and holds
// that database in `hold` from before the question about its existing files
// on, so that no other program opens it while the copy replaces it. False
// after Esc.
bool AskBackupName(DatabaseHold& hold) {
  ClearBoxHeader();
  MenuColors = false;
  DrawBox(16, 9, 62, 10, kDoubleLine, false);
  for (;;) {
    EngineOk = true;
    DisplayOnly = false;
    ClearOnType = true;
    EscPressed = false;
    MustEnter = true;
    EditField(17, 8, "Please enter backup database name: ", "FFFFFFFF", BackupName);
    if (EscPressed) break;
    if (SameDosName(BackupName, DatabaseName)) {
      ShowCodedMessage("BDB");
      continue;
    }
    if (hold.Take(BackupName, FileLock::kExclusive) == kIoSharingViolation) {  // another program has it open
      ShowCodedMessage("DIU");
      continue;
    }
    if (!MayOverwriteDatabase(BackupName)) {
      hold.Release();
      continue;
    }
    break;
  }
  CloseBox();
  return !EscPressed;
}

}  // namespace

void BackupDatabase() {
  SelectColor("Normal");
  GotoXY(1, 1);
  ClrEol();
  WriteAt(18, 1, "Backup and Compress Current Database: " + DatabaseName);
  ShowHelpLine("Press ESC to return to Utility Menu");
  DatabaseHold hold;  // until the copy is in place
  if (!AskBackupName(hold)) return;
  ClearWorkWindow();
  WriteAt(20, 12, "Creating Backup Database and Index Files");
  if (UsedCount(ClientData) <= 0) ShowCodedMessage("EMT");
  FlushDatabaseFiles(CurrentDatabaseFiles());  // the backup then writes none of its files
  WorkProgress progress("Backing up");
  const BackupOutcome outcome = WriteBackupCopy(CurrentDatabaseFiles(), BackupName, progress.Hook());
  CurrentRecNo = RecordCount(ClientData) - 1;
  progress.Finish();
  if (outcome.stopped) {
    // The copy was taken away; an older backup of the name stays whole.
    ShowNotice("Backup stopped, no backup written!", kAlignCentre, false, ErrorDelay);
  } else if (outcome.status.refused && outcome.status.code == kIoSharingViolation) {
    ShowCodedMessage("DIU");
  } else if (outcome.status.refused) {
    ShowCodedMessage("CRF");
  } else if (!outcome.status.Done()) {
    ShowNotice(std::string(kErrorPrefix) + "Backup not written: " + EngineErrorText(outcome.status.code) +
                   outcome.status.detail,
               kAlignCentre, true, ErrorDelay);
  } else {
    ShowNotice("Backup database and index files successfully created!", kAlignCentre, false,
               ErrorDelay);
  }
}

}  // namespace folix
