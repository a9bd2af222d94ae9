// The walk orders: their indexes and keys.
#include "store/sort_order.h"

namespace folix {

SortOrder SortOrderOf(int number) {
  switch (number) {
    case 0: return SortOrder::kName;
    case 1: return SortOrder::kRefNo;
    case 2: return SortOrder::kDate;
    default: return SortOrder::kDeleted;
  }
}

// The pointer leads to the tree itself, not to a copy, so a cursor moved through it, as StepRecord
// does, is moved for every user of that tree.
IndexTree* SortIndexOf(const DatabaseFiles& files, SortOrder order) {
  switch (order) {
    case SortOrder::kName: return &files.name_index;
    case SortOrder::kRefNo: return &files.ref_index;
    case SortOrder::kDate: return &files.date_index;
    case SortOrder::kDeleted: break;
  }
  return nullptr;
}

std::string SortKeyOf(const ClientRecord& record, SortOrder order) {
  // KeysOf forms the keys for all three indexes and one is picked, so a change there also changes
  // the keys returned here.
  const ClientKeys keys = KeysOf(record);
  switch (order) {
    case SortOrder::kName: return keys.name;
    case SortOrder::kRefNo: return keys.ref_no;
    case SortOrder::kDate: return keys.date;
    case SortOrder::kDeleted: break;
  }
  return std::string();
}

}  // namespace folix
