// The walk of a list: an index from the lower bound, or the chain of freed
// records.
#include "lists/list_walk.h"

#include <string>
#include <vector>

#include "base/strings.h"
#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "lists/list_settings.h"
#include "store/database_files.h"
#include "store/sort_order.h"

namespace folix {

namespace {

// The records of the chain visited so far: a link back to one of them
// would go round for ever.
std::vector<bool> ChainVisited;

// True when `n` is a client record of the data file.
bool IsDataRecord(int32_t n) { return n > 0 && n < RecordCount(ClientData); }

// Reads record `n` as the walk's current record.
void ReadWalkRecord(int32_t n) {
  ReadRecord(ClientData, n, &CurrentRecord);
  CurrentRecNo = n;
}

// The first entry not below `lower`, or the next entry, of `index`; entries
// for records outside the data file are passed over.
void SeekIndex(IndexTree& index, const std::string& lower, int step) {
  int32_t ref = 0;
  std::string key = lower;
  if (step == kSeekFirst) {
    FindAtLeast(index, ref, key);
  } else {
    StepNext(index, ref, key);
  }
  while (EngineOk && !IsDataRecord(ref)) StepNext(index, ref, key);
  if (EngineOk) ReadWalkRecord(ref);
}

// The head of the chain of freed records, or the link of the record read
// last.
void SeekChain(int step) {
  int32_t n = ClientData.FirstFree;
  if (step == kSeekFirst) {
    ChainVisited.assign(static_cast<size_t>(RecordCount(ClientData) > 0 ? RecordCount(ClientData) : 0),
                        false);
  } else {
    n = CurrentRecord.Link();
  }
  if (!IsDataRecord(n) || static_cast<size_t>(n) >= ChainVisited.size() || ChainVisited[n]) {
    EngineOk = false;
    return;
  }
  ChainVisited[n] = true;
  ReadWalkRecord(n);
}

// The lower bound of the range of `order`'s key, where its walk starts.
const std::string& LowerBoundOf(SortOrder order) {
  if (order == SortOrder::kName) return MinName;
  if (order == SortOrder::kRefNo) return MinRefNo;
  return MinDate;
}

// The bounds of a name compare against the name's first characters,
// upper-cased.
bool NameInRange(std::string_view name) {
  if (NameRangeAll) return true;
  if (UpperCase(name.substr(0, MinName.size())) < MinName) return false;
  return IsBlank(MaxName) || UpperCase(name.substr(0, MaxName.size())) <= MaxName;
}

bool DateInRange(std::string_view date) {
  if (DateRangeAny) return true;
  if (date < std::string_view(MinDate)) return false;
  return IsBlank(MaxDate) || date <= std::string_view(MaxDate);
}

}  // namespace

void SeekInRange(uint8_t sort, int step) {
  EngineOk = true;
  const SortOrder order = SortOrderOf(sort);
  if (order == SortOrder::kDeleted) {
    SeekChain(step);
  } else {
    SeekIndex(*SortIndexOf(CurrentDatabaseFiles(), order), LowerBoundOf(order), step);
  }
  EngineOk = EngineOk && InRange(CurrentRecord, sort);
}

bool InRange(const ClientRecord& record, int key) {
  switch (SortOrderOf(key)) {
    case SortOrder::kName: return NameInRange(record.Name.View());
    case SortOrder::kRefNo: {
      const std::string_view ref_no = record.RefNo.View();
      return !(ref_no < std::string_view(MinRefNo)) && !(ref_no > std::string_view(MaxRefNo));
    }
    case SortOrder::kDate: return DateInRange(record.EntryDate.View());
    case SortOrder::kDeleted: return true;
  }
  return true;
}

}  // namespace folix
