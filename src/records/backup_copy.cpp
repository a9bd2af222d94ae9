// Writing the compressed copy of a database.
#include "records/backup_copy.h"

#include "engine/engine_error.h"
#include "records/client_record.h"
#include "records/index_rebuild.h"

namespace folix {

// Copies the records in use from the source data file into a new one named after base, leaving
// deleted ones behind, then has the three indexes built for the copy. If the data file cannot be
// created, it returns before reading any record.
BackupOutcome WriteBackupCopy(const DatabaseFiles& source, std::string_view base) {
  BackupOutcome outcome;
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  const DatabaseFiles copy{data, ref_index, date_index, name_index};
  EngineOk = true;
  CreateDataFile(data, DataFileName(base), kClientRecordSize);
  if (!EngineOk) {
    outcome.status = BackupStatus::kCreateFailed;
    return outcome;
  }
  ClientRecord record;
  const int32_t total = RecordCount(source.data);
  // Numbering starts at 1 and total itself is excluded: a total of 4 visits records 1, 2 and 3.
  for (int32_t n = 1; n < total; ++n) {
    ReadRecord(source.data, n, &record);
    if (record.Link() != 0) continue;  // deleted
    int32_t copy_no = 0;
    NewRecord(data, copy_no, &record);
    ++outcome.copied;
  }
  RebuildIndexFiles(copy, base);
  CloseDatabaseFiles(copy);
  return outcome;
}

}  // namespace folix
