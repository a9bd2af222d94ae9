// Moving through an index of the current database and reading the record
// found.
#include <string>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "records/client_record.h"
#include "records/database_files.h"

namespace folix {
namespace {

IndexTree* IndexOfOrder(int order) {
  switch (order) {
    case 0: return &NameIndex;
    case 1: return &RefIndex;
    case 2: return &DateIndex;
    default: return nullptr;
  }
}

}  // namespace

void StepRecord(int order, int move) {
  EngineOk = true;
  IndexTree* index = IndexOfOrder(order);
  if (index != nullptr) {
    if (move == kStepFirst || move == kStepLast) ResetCursor(*index);
    int32_t ref = 0;
    std::string key;
    if (move == kStepPrevious || move == kStepLast) {
      StepPrev(*index, ref, key);
    } else {
      StepNext(*index, ref, key);
    }
    if (!EngineOk) return;
    CurrentRecNo = ref;
  }
  // A record number outside the data file (a stale index, or no record yet
  // in the deleted order) is no record.
  if (CurrentRecNo < 1 || CurrentRecNo >= RecordCount(ClientData)) {
    EngineOk = false;
    return;
  }
  ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
}

}  // namespace folix
