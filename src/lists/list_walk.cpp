// The walk of a list: an index from the lower bound, or the chain of freed
// records.
#include "lists/list_walk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/state_reset.h"
#include "base/strings.h"
#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "lists/list_settings.h"
#include "store/database_files.h"
#include "store/record_window.h"
#include "store/sort_order.h"

namespace folix {

const DataSurvey* ListWalkSurvey = nullptr;

namespace {

const bool registered = RegisterStateReset(ResetListWalkState);

// The records of the chain visited so far: a link back to one of them
// would go round for ever.
std::vector<bool> ChainVisited;

// The entries of `survey` a walk in `order` takes.
const std::vector<SurveyEntry>& EntriesOf(const DataSurvey& survey, SortOrder order) {
  if (order == SortOrder::kRefNo) return survey.ref_entries;
  if (order == SortOrder::kDate) return survey.date_entries;
  return survey.name_entries;
}

// True when `n` is a client record of the data file.
bool IsDataRecord(int32_t n) { return n > 0 && n < RecordCount(ClientData); }

// Reads record `n` as the walk's current record.
void ReadWalkRecord(int32_t n) {
  ReadRecord(ClientData, n, &CurrentRecord);
  CurrentRecNo = n;
}

// The walk through a key order: the entries from the lower bound on, taken
// from the index (or the survey, when one is given) a window at a time, and
// the window's records read ahead in runs. Windows start small, so that a
// short range reads little, and grow to kMaxWindow.
class KeyWalk {
 public:
  void Start(SortOrder order, const std::string& lower) {
    order_ = order;
    refs_.clear();
    at_ = 0;
    window_ = kFirstWindow;
    first_ = true;
    lower_ = lower;
    ended_ = false;
    if (ListWalkSurvey != nullptr) {
      entries_ = &EntriesOf(*ListWalkSurvey, order);
      next_entry_ = static_cast<size_t>(
          std::lower_bound(entries_->begin(), entries_->end(), MakeSurveyEntry(lower, 0)) -
          entries_->begin());
    } else {
      entries_ = nullptr;
    }
  }

  // The next record of the walk; false at its end.
  bool Next() {
    if (at_ == refs_.size()) Fill();
    if (at_ == refs_.size()) return false;
    records_.CopyRecord(at_, &CurrentRecord);
    CurrentRecNo = refs_[at_];
    ++at_;
    return true;
  }

 private:
  static constexpr size_t kFirstWindow = 64;
  static constexpr size_t kMaxWindow = 8192;

  // The next window of entries that lead to records of the data file.
  void Fill() {
    refs_.clear();
    at_ = 0;
    while (!ended_ && refs_.size() < window_) {
      entries_taken_.clear();
      ended_ = !NextEntries(window_ - refs_.size(), &entries_taken_);
      for (const int32_t ref : entries_taken_) {
        if (IsDataRecord(ref)) refs_.push_back(ref);
      }
    }
    window_ = std::min(window_ * 2, RecordWindow::ReadsMapped(ClientData) ? kMappedWindowRecords : kMaxWindow);
    records_.Read(ClientData, refs_);
  }

  // Appends the record numbers of the next entries, at most `count`, to
  // `refs`; false when the entries ended.
  bool NextEntries(size_t count, std::vector<int32_t>* refs) {
    if (entries_ != nullptr) {
      for (; count > 0 && next_entry_ < entries_->size(); --count) refs->push_back((*entries_)[next_entry_++].rec_no);
      return next_entry_ < entries_->size();
    }
    IndexTree& index = *SortIndexOf(CurrentDatabaseFiles(), order_);
    if (first_) {
      first_ = false;
      int32_t ref = 0;
      std::string key = lower_;
      FindAtLeast(index, ref, key);
      if (!EngineOk) {
        EngineOk = true;
        return false;
      }
      refs->push_back(ref);
      --count;
    }
    StepNextRefs(index, count, refs);
    const bool more = EngineOk;
    EngineOk = true;
    return more;
  }

  SortOrder order_ = SortOrder::kName;
  std::string lower_;
  bool first_ = true;
  bool ended_ = false;
  const std::vector<SurveyEntry>* entries_ = nullptr;
  size_t next_entry_ = 0;
  std::vector<int32_t> entries_taken_;
  std::vector<int32_t> refs_;
  size_t at_ = 0;
  size_t window_ = kFirstWindow;
  RecordWindow records_;
};

KeyWalk TheKeyWalk;

// The first record not below `lower`, or the next record, in `order`.
void SeekKey(SortOrder order, const std::string& lower, int step) {
  if (step == kSeekFirst) TheKeyWalk.Start(order, lower);
  EngineOk = TheKeyWalk.Next();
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
    SeekKey(order, LowerBoundOf(order), step);
  }
  EngineOk = EngineOk && InRange(CurrentRecord, sort);
}

void ResetListWalkState() {
  ListWalkSurvey = nullptr;
  TheKeyWalk = KeyWalk();
  ChainVisited.clear();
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
