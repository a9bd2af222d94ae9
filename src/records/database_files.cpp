// The four files of a client database, without screens.
#include "records/database_files.h"

#include "engine/engine_error.h"
#include "records/client_record.h"
#include "engine/page_buffer.h"
#include "screen/state_reset.h"

namespace folix {

// Holds the program-wide handles of one data file and its three indexes, and opens, creates,
// flushes and closes the four as a set. The functions work on whatever handles a DatabaseFiles
// refers to, so the same code serves these globals and a caller's own local handles. Results
// travel through the shared EngineOk flag, which opening also breaks down per file in its outcome.
RecordFile ClientData;
IndexTree RefIndex;
IndexTree DateIndex;
IndexTree NameIndex;

namespace {

// The initializer runs for its side effect: it registers the reset during static initialization,
// before main code can ask for one.
const bool registered = RegisterStateReset(ResetDatabaseFilesState);

// Closes an index without writing anything and clears every field.
void ForgetIndex(IndexTree& index) {
  ForgetIndexPages(index);
  ClearRecordFile(index);
  index.AllowDuplicates = false;
  index.KeyLength = 0;
  index.Root = 0;
  index.Cursor = CursorPath{};
}

}  // namespace

// The struct refers to the globals instead of copying them, so opening or closing through it
// changes these very handles.
DatabaseFiles CurrentDatabaseFiles() {
  return DatabaseFiles{ClientData, RefIndex, DateIndex, NameIndex};
}

// The base is used as given, with no check for an extension: "CLIENTS" gives "CLIENTS.DBC".
std::string DataFileName(std::string_view base) { return std::string(base) + ".DBC"; }
std::string RefIndexFileName(std::string_view base) { return std::string(base) + ".IXR"; }
std::string DateIndexFileName(std::string_view base) { return std::string(base) + ".IXD"; }
std::string NameIndexFileName(std::string_view base) { return std::string(base) + ".IXN"; }

OpenOutcome OpenDatabaseFiles(const DatabaseFiles& files,
                              std::string_view base) {
  OpenOutcome outcome;
  OpenDataFile(files.data, DataFileName(base), kClientRecordSize);
  outcome.data_opened = EngineOk;
  // Without the data file no index is tried, and their flags keep the outcome's initial values.
  if (!EngineOk) return outcome;
  // The last argument says whether equal keys may occur: refused for RefNo, allowed for dates and
  // names.
  OpenIndexFile(files.ref_index, RefIndexFileName(base), kRefNoKeyLength, false);
  outcome.ref_opened = EngineOk;
  OpenIndexFile(files.date_index, DateIndexFileName(base), kDateKeyLength, true);
  outcome.date_opened = EngineOk;
  OpenIndexFile(files.name_index, NameIndexFileName(base), kNameKeyLength, true);
  outcome.name_opened = EngineOk;
  // An index that failed to open is reported only in the outcome; EngineOk ends true once the data
  // file is open, so callers must check the flags.
  EngineOk = true;
  return outcome;
}

void CreateIndexFiles(const DatabaseFiles& files, std::string_view base) {
  // The handles are about to be reused for new files, so whatever they hold is closed first.
  CloseIndexFile(files.ref_index);
  CloseIndexFile(files.date_index);
  CloseIndexFile(files.name_index);
  CreateIndexFile(files.ref_index, RefIndexFileName(base), kRefNoKeyLength, false);
  CreateIndexFile(files.date_index, DateIndexFileName(base), kDateKeyLength, true);
  CreateIndexFile(files.name_index, NameIndexFileName(base), kNameKeyLength, true);
}

void CreateDatabaseFiles(const DatabaseFiles& files, std::string_view base) {
  CreateDataFile(files.data, DataFileName(base), kClientRecordSize);
  // A failed data file leaves the index handles and files untouched.
  if (!EngineOk) return;
  CreateIndexFiles(files, base);
}

void FlushDatabaseFiles(const DatabaseFiles& files) {
  // Each file is checked by itself, since a database can be open with an index missing.
  if (files.data.IsOpen) FlushDataFile(files.data);
  if (files.ref_index.IsOpen) FlushIndexFile(files.ref_index);
  if (files.name_index.IsOpen) FlushIndexFile(files.name_index);
  if (files.date_index.IsOpen) FlushIndexFile(files.date_index);
}

void CloseDatabaseFiles(const DatabaseFiles& files) {
  CloseIndexFile(files.ref_index);
  CloseIndexFile(files.date_index);
  CloseIndexFile(files.name_index);
  CloseDataFile(files.data);
}

void ResetDatabaseFilesState() {
  ForgetIndex(RefIndex);
  ForgetIndex(DateIndex);
  ForgetIndex(NameIndex);
  ClearRecordFile(ClientData);
}

}  // namespace folix
