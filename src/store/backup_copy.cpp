// Writing the compressed copy of a database.
#include "store/backup_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "platform/dos_dir.h"
#include "platform/safe_files.h"
#include "store/bulk_store.h"
#include "store/client_record.h"
#include "store/index_rebuild.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// Erases the four files of a copy that was not completed: those under the
// temporary names (the name `base` itself still holds what it held).
void RemoveCopy(std::string_view base) {
  for (const std::string& name : {DataFileName(base), RefIndexFileName(base), DateIndexFileName(base),
                                  NameIndexFileName(base)}) {
    EraseDosFile(TemporaryNameFor(name));
  }
}

}  // namespace

BackupOutcome WriteBackupCopy(const DatabaseFiles& source, std::string_view base,
                              const ProgressHook& progress) {
  BackupOutcome outcome;
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  const DatabaseFiles copy{data, ref_index, date_index, name_index};
  // The copy is written under temporary names and put in place whole at
  // the end, so that a crash or a kill never leaves a part of it under the
  // backup's name.
  if (const int taken = MayReplaceFile(DataFileName(base)); taken != kIoOk) {
    outcome.status = StoreOutcome::kIoError;  // a folder or a link stands there
    outcome.status.code = static_cast<uint16_t>(taken);
    outcome.status.file_name = DataFileName(base);
    outcome.status.refused = true;
    return outcome;
  }
  outcome.status = CreateDatabaseFiles(copy, base, CreateMode::kTemporary);
  if (outcome.status.refused) return outcome;
  if (outcome.status.Done()) {
    outcome.status = Guarded(copy, [&]() -> StoreStatus {
      // The records go out in runs, the keys into the indexes at once.
      ClientKeySet keys;
      RecordAppender records(data);
      ClientRecord record;
      const int32_t total = RecordCount(source.data);
      ProgressSteps steps(progress);
      for (int32_t n = 1; n < total; ++n) {
        if (!steps.GoOn(n, total - 1)) {
          outcome.stopped = true;  // the copy is taken away below
          return StoreOutcome::kDone;
        }
        ReadRecord(source.data, n, &record);
        if (!IsClientInUse(record)) continue;  // deleted, or never written
        keys.Add(record, records.Add(record));
        ++outcome.copied;
      }
      records.Flush();
      BuildClientIndexes(copy, keys);  // a RefNo taken before: copied, no keys
      EngineOk = true;
      const StoreStatus installed = InstallDatabaseCopy(copy, base);
      if (!installed.Done()) return installed;
      CloseIndexFile(ref_index);
      CloseIndexFile(date_index);
      CloseIndexFile(name_index);
      CloseDataFile(data);
      return StoreOutcome::kDone;
    });
  }
  EngineOk = true;
  if (!outcome.status.Done() || outcome.stopped) {
    ForgetDatabaseFiles(copy);
    RemoveCopy(base);
    outcome.copied = 0;
  }
  return outcome;
}

}  // namespace folix
