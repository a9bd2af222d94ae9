// Moving through an index of the current database and reading the record
// found.
#include <string>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/sort_order.h"

namespace folix {

void StepRecord(int order, int move) {
  EngineOk = true;
  int32_t rec_no = CurrentRecNo;
  IndexTree* index = SortIndexOf(CurrentDatabaseFiles(), SortOrderOf(order));
  if (index != nullptr) {
    if (move == kStepFirst || move == kStepLast) ResetCursor(*index);
    std::string key;
    if (move == kStepPrevious || move == kStepLast) {
      StepPrev(*index, rec_no, key);
    } else {
      StepNext(*index, rec_no, key);
    }
    if (!EngineOk) return;
  }
  // A record number outside the data file (a stale index, or no record yet
  // in the deleted order) is no record: CurrentRecNo stays as it was.
  if (rec_no < 1 || rec_no >= RecordCount(ClientData)) {
    EngineOk = false;
    return;
  }
  CurrentRecNo = rec_no;
  ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
}

}  // namespace folix
