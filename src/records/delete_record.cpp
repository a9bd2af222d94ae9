// Deleting the client on display, with its confirmation.
#include "records/delete_record.h"

#include <cstdint>
#include <string>

#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "screen/keyboard.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/sort_order.h"

namespace folix {

namespace {

// Asks "Confirm delete (Y/N)? " with N as the default; true for Y, which is
// echoed.
bool ConfirmDelete() {
  ShowHelpLine("Confirm delete (Y/N)? ");
  uint8_t answer = AskChar('N');
  if (answer == keys::kExtended) {
    ReadKey();  // an extended key is no answer; drop its scan code
    return false;
  }
  if (answer != 'Y' && answer != 'y') return false;
  WriteChar('Y');
  return true;
}

// Makes the client that followed `deleted` (record `deleted_no`) in the scan
// order current, or the first one when it was the last. Among clients with
// the same name key or date, which the index orders by record number, the
// one after the deleted record follows it, not the first of them. EngineOk
// tells success.
void ShowFollowingRecord(const ClientRecord& deleted, int32_t deleted_no) {
  // The deleted records have no index: the walk is then by name.
  SortOrder order = SortOrderOf(SortField);
  if (order == SortOrder::kDeleted) order = SortOrder::kName;
  IndexTree* index = SortIndexOf(CurrentDatabaseFiles(), order);
  std::string key = SortKeyOf(deleted, order);
  TruncateKey(*index, key);
  const std::string deleted_key = key;
  int32_t ref = deleted_no;
  FindAtLeast(*index, ref, key);
  while (EngineOk && key == deleted_key && ref < deleted_no) StepNext(*index, ref, key);
  if (EngineOk) {
    CurrentRecNo = ref;
  } else {
    StepRecord(SortField, kStepFirst);
  }
  if (EngineOk) ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
}

}  // namespace

void DeleteRecord() {
  if (!ConfirmDelete()) return;
  ClientRecord deleted = CurrentRecord;
  const int32_t deleted_no = CurrentRecNo;
  EngineOk = true;
  StoreOutcome outcome =
      DeleteClient(CurrentDatabaseFiles(), CurrentRecNo, &CurrentRecord);
  if (outcome != StoreOutcome::kDone) {
    // The record on display is no client in use (nothing was changed).
    ShowCodedMessage("NOR");
    return;
  }
  NoteChange();
  if (UsedCount(ClientData) > 0 && EngineOk) {
    ShowFollowingRecord(deleted, deleted_no);
    if (EngineOk) {
      ShowNotice("Record deleted!", kAlignCentre, false, NoticeDelay);
    } else {
      ShowCodedMessage("NOR");
    }
  } else {
    ShowCodedMessage("EMT");
  }
}

}  // namespace folix
