// Storing the entry form's record, and main menu entry 1.
#include "records/insert_modify.h"

#include "base/dates.h"
#include "base/state_reset.h"
#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "records/entry_form.h"
#include "screen/colors.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"

namespace folix {

uint16_t ProposedRefNo = 1;
bool RestoreOwnRecord = false;

namespace {

const bool kResetRegistered = RegisterStateReset(ResetInsertModifyState);

// Shows the coded message of a store that failed; `failed` is the code of
// a refused record or key ("ADD" or "MOD").
void ShowStoreOutcome(StoreOutcome outcome, MessageCode failed) {
  switch (outcome) {
    case StoreOutcome::kDone:
      break;
    case StoreOutcome::kRefNoOutOfRange:
      ShowCodedMessage("REF");
      break;
    case StoreOutcome::kDuplicateRefNo:
      ShowCodedMessage("DRN");
      break;
    case StoreOutcome::kStoreFailed:
    case StoreOutcome::kNotFound:
    case StoreOutcome::kIoError:  // only on a database other than the current one
    case StoreOutcome::kDamaged:
      ShowCodedMessage(failed);
      break;
  }
}

// Blanks CurrentRecord for a new client entered today.
void BlankNewRecord() {
  BlankRecord(&CurrentRecord);
  CurrentRecord.EntryDate.Set(TodayStored());
}

}  // namespace

int32_t NextRecordNumber() {
  if (ClientData.FirstFree > 0) return ClientData.FirstFree;
  return UsedCount(ClientData) + 1;
}

void InsertRecord() {
  EngineOk = true;
  StoreOutcome outcome =
      RestoreOwnRecord ? RestoreClient(CurrentDatabaseFiles(), &CurrentRecord, &CurrentRecNo)
                       : InsertClient(CurrentDatabaseFiles(), &CurrentRecord, &CurrentRecNo);
  if (outcome != StoreOutcome::kDone) {
    ShowStoreOutcome(outcome, "ADD");
    return;
  }
  NoteChange();
  ShowNotice("Record inserted!", kAlignCentre, false, NoticeDelay);
}

void ModifyRecord() {
  EngineOk = true;
  StoreOutcome outcome = ModifyClient(CurrentDatabaseFiles(), SavedRecord,
                                      &CurrentRecord, CurrentRecNo);
  if (outcome != StoreOutcome::kDone) {
    ShowStoreOutcome(outcome, "MOD");
    return;
  }
  NoteChange();
  ShowNotice("Record modified!", kAlignCentre, false, NoticeDelay);
}

void AddRecords() {
  ClearWorkWindow();
  ErrorShown = false;
  EngineOk = true;
  EscPressed = false;
  SavedRecord = CurrentRecord;
  int32_t kept_rec_no = CurrentRecNo;
  while (!EscPressed) {
    if (!ErrorShown) {  // after a failed store the typed record stays
      ProposedRefNo = static_cast<uint16_t>(FreeRefNo(CurrentDatabaseFiles()));
      BlankNewRecord();
    }
    CurrentRecord.RefNo.Set(ProposedRefNo > 0 ? RefNoText(ProposedRefNo) : std::string(5, ' '));
    CurrentRecNo = NextRecordNumber();
    EntryForm(kDisplayForm);
    EntryForm(kInsertForm);
    if (!EscPressed && !ErrorShown) kept_rec_no = CurrentRecNo;
  }
  CurrentRecord = SavedRecord;
  CurrentRecNo = kept_rec_no;
}

void ResetInsertModifyState() {
  ProposedRefNo = 1;
  RestoreOwnRecord = false;
}

}  // namespace folix
