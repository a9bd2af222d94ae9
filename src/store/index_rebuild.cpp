// Building the three index files of a database again from its data file.
#include "store/index_rebuild.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_error.h"
#include "engine/index_build.h"
#include "engine/index_file.h"
#include "platform/dos_dir.h"
#include "platform/safe_files.h"
#include "store/store_guard.h"

namespace folix {

// Each list gets one entry per call, and the shared record number is all that ties a client's
// three entries together afterwards.
void ClientKeySet::Add(const ClientRecord& record, int32_t rec_no) {
  ClientKeys keys = KeysOf(record);
  ref.push_back({std::move(keys.ref_no), rec_no});
  date.push_back({std::move(keys.date), rec_no});
  name.push_back({std::move(keys.name), rec_no});
}

void ClientKeySet::Reserve(size_t count) {
  for (std::vector<IndexEntry>* keys : {&ref, &date, &name}) keys->reserve(count);
}

// The RefNo index goes first because only its build tells which records are refused. If records 3
// and 7 share a RefNo, 7 lands in `taken`, and its date and name keys are removed before those
// indexes are built.
std::vector<int32_t> BuildClientIndexes(const DatabaseFiles& files, ClientKeySet& keys) {
  std::vector<IndexEntry> taken;
  BuildIndex(files.ref_index, keys.ref, &taken);
  std::vector<int32_t> left_out;
  for (const IndexEntry& e : taken) left_out.push_back(e.ref);
  // The binary search below needs ascending order, and the caller gets the numbers in that order
  // too.
  std::sort(left_out.begin(), left_out.end());
  const auto left_out_of = [&left_out](const IndexEntry& e) {
    return std::binary_search(left_out.begin(), left_out.end(), e.ref);
  };
  for (std::vector<IndexEntry>* others : {&keys.date, &keys.name}) {
    others->erase(std::remove_if(others->begin(), others->end(), left_out_of), others->end());
  }
  BuildIndex(files.date_index, keys.date);
  BuildIndex(files.name_index, keys.name);
  return left_out;
}

namespace {

// The rebuild itself; RebuildIndexFiles runs it guarded. The keys are
// gathered before the indexes are touched, so that a rebuild stopped on
// the way leaves them as they were.
StoreStatus Rebuild(const DatabaseFiles& files, std::string_view base, const ProgressHook& progress,
                    RebuildOutcome& outcome) {
  EngineOk = true;
  ClientKeySet keys;
  ClientRecord record;
  const int32_t total = RecordCount(files.data);
  keys.Reserve(static_cast<size_t>(std::max(total - 1 - std::max(files.data.FreeCount, 0), 0)));
  ProgressSteps steps(progress);
  // The records come in blocks of about 128 KiB, one transfer each.
  constexpr int32_t kBlockRecords = 248;
  const auto block = std::make_unique_for_overwrite<ClientRecord[]>(kBlockRecords);
  for (int32_t first = 1; first < total; first += kBlockRecords) {
    const int32_t count = std::min(kBlockRecords, total - first);
    ReadRecordRun(files.data, first, count, block.get());
    for (int32_t i = 0; i < count; ++i) {
      if (!steps.GoOn(first + i, total - 1)) {
        outcome.stopped = true;
        return StoreOutcome::kDone;
      }
      // Deleted, or never written: no keys.
      if (IsClientInUse(block[i])) keys.Add(block[i], first + i);
    }
  }
  const StoreStatus created = CreateIndexFiles(files, base, /*temporary=*/true);
  if (!created.Done()) return created;
  for (int32_t n : BuildClientIndexes(files, keys)) {
    ReadRecord(files.data, n, &record);
    outcome.duplicates.push_back(RebuildDuplicate{n, record});
  }
  outcome.indexed = static_cast<int32_t>(keys.ref.size());
  const StoreStatus installed = InstallRebuiltIndexes(files, base);
  if (!installed.Done()) return installed;
  EngineOk = true;
  return StoreOutcome::kDone;
}

// Takes away the temporary index files of a rebuild of `base` that did not
// finish: nothing but the old indexes stays behind.
void EraseTemporaryIndexes(std::string_view base) {
  for (const std::string& name :
       {RefIndexFileName(base), DateIndexFileName(base), NameIndexFileName(base)}) {
    EraseDosFile(TemporaryNameFor(name));
  }
}

}  // namespace

RebuildOutcome RebuildIndexFiles(const DatabaseFiles& files, std::string_view base,
                                 const ProgressHook& progress) {
  RebuildOutcome outcome;
  std::optional<FatalReport> failure;
  {
    // A failure comes back here even on the current database, so that the
    // temporary files can go before the fatal error screen.
    EngineFailureScope scope;
    try {
      outcome.status = Rebuild(files, base, progress, outcome);
    } catch (const EngineFailure& caught) {
      failure = caught.report;
    }
  }
  if (failure) {
    ForgetIndex(files.ref_index);
    ForgetIndex(files.date_index);
    ForgetIndex(files.name_index);
    EraseTemporaryIndexes(base);
    if (FatalOnCurrentDatabase && &files.data == &ClientData) {
      EngineError = failure->code;
      FatalEngineError(failure->file_name, failure->record);
    }
    ForgetDatabaseFiles(files);
    outcome.status = FailureStatus(*failure);
  } else if (outcome.status.Failed()) {
    EraseTemporaryIndexes(base);
  }
  if (outcome.status.Failed()) EngineOk = false;
  return outcome;
}

}  // namespace folix
