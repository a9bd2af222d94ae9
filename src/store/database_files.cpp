// The four files of a client database, without screens.
#include "store/database_files.h"


#include <cstring>
#include <vector>

#include "base/state_reset.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "platform/dos_dir.h"
#include "platform/dos_names.h"
#include "platform/safe_files.h"
#include "platform/small_files.h"
#include "store/client_record.h"
#include "store/close_mark.h"
#include "store/store_guard.h"

namespace folix {

RecordFile ClientData;
IndexTree RefIndex;
IndexTree DateIndex;
IndexTree NameIndex;

namespace {

const bool registered = RegisterStateReset(ResetDatabaseFilesState);

// A sound writer's session: the handles, the database's name and the data
// file it was begun on.
struct SoundSession {
  const RecordFile* data;
  std::string base;
  uint64_t device;
  uint64_t inode;
};
std::vector<SoundSession> SoundSessions;

// Takes the session of `files` out of the list; false when there is none
// (or the data file is no longer the one it was begun on).
bool TakeSoundSession(const DatabaseFiles& files, std::string* base) {
  for (size_t i = 0; i < SoundSessions.size(); ++i) {
    const SoundSession s = SoundSessions[i];
    if (s.data != &files.data) continue;
    SoundSessions.erase(SoundSessions.begin() + static_cast<std::ptrdiff_t>(i));
    *base = s.base;
    return files.data.IsOpen && files.data.file.device == s.device &&
           files.data.file.inode == s.inode;
  }
  return false;
}

// Closes the four files; what CloseDatabaseFiles does without a session.
StoreStatus CloseFiles(const DatabaseFiles& files) {
  return Guarded(files, [&] {
    CloseIndexFile(files.ref_index);
    CloseIndexFile(files.date_index);
    CloseIndexFile(files.name_index);
    CloseDataFile(files.data);
    return StoreOutcome::kDone;
  });
}

// True when `name` is a regular file shorter than `size` bytes: no file of
// records of that size (opening it would end the program on a short read).
bool IsShortFile(const std::string& name, uint32_t size) {
  std::string none;
  int64_t file_size = 0;
  return ReadFileStart(name, 0, &none, &file_size) == FileStart::kRead &&
         file_size < static_cast<int64_t>(size);
}

// False when the file `name` exists but cannot be an index of `key_length`:
// shorter than one page, or a header naming another page size. Opening such
// a file would end the program on the engine's error screen; the client
// database rebuilds it from the data file instead. A file that is missing or
// cannot be read counts as sound here (opening it reports the refusal).
bool IndexFileFits(const std::string& name, int key_length) {
  // Only a regular file fits (a FIFO of that name is not waited on).
  std::string bytes;
  int64_t file_size = 0;
  const FileStart start = ReadFileStart(name, sizeof(FileHeader), &bytes, &file_size);
  if (start == FileStart::kCannotOpen) return true;
  const uint32_t page = PageSizeFor(key_length);
  if (start != FileStart::kRead || file_size < static_cast<int64_t>(page) ||
      bytes.size() < sizeof(FileHeader)) {
    return false;
  }
  FileHeader header{};
  std::memcpy(static_cast<void*>(&header), bytes.data(), sizeof header);
  return header.RecordSize == page;
}

// Opens an index of the database; false, with the index closed, when it
// cannot be opened or is no index of its key length.
bool OpenClientIndex(IndexTree& index, const std::string& name, int key_length,
                     bool duplicates, bool read_only) {
  if (!IndexFileFits(name, key_length)) {
    EngineOk = false;
    return false;
  }
  OpenIndexFile(index, name, key_length, duplicates, OpenMode{FileLock::kNone, read_only});
  return EngineOk;
}

// The status of a file the system refused to open or create: kIoError with
// the system's code.
StoreStatus RefusedStatus(std::string_view name, uint16_t code) {
  StoreStatus status(StoreOutcome::kIoError);
  status.code = code;
  status.file_name = std::string(name);
  status.refused = true;
  return status;
}

// The mark of a close in order held as `files` were opened: the writer that
// left it committed them as they stand, so none needs a commit before it
// is written again.
void TakeAsCommitted(const DatabaseFiles& files) {
  for (RecordFile* f : {&files.data, static_cast<RecordFile*>(&files.ref_index),
                        static_cast<RecordFile*>(&files.date_index),
                        static_cast<RecordFile*>(&files.name_index)}) {
    if (f->IsOpen) f->Uncommitted = false;
  }
}

// Opens the four files, the data file holding `lock`.
OpenOutcome OpenFiles(const DatabaseFiles& files, std::string_view base, FileLock lock,
                      bool read_only, ReaderIndexes indexes = ReaderIndexes::kAll) {
  OpenOutcome outcome;
  if (IsShortFile(DataFileName(base), kClientRecordSize)) {
    ClearRecordFile(files.data);
    outcome.too_short = true;
    outcome.status = RefusedStatus(DataFileName(base), kIoShortRead);
    EngineError = kIoShortRead;
    EngineOk = false;
    return outcome;
  }
  outcome.status = Guarded(files, [&]() -> StoreStatus {
    OpenDataFile(files.data, DataFileName(base), kClientRecordSize, OpenMode{lock, read_only});
    outcome.data_opened = EngineOk;
    outcome.in_use = !EngineOk && EngineError == kIoSharingViolation;
    if (!EngineOk) return RefusedStatus(DataFileName(base), EngineError);
    if (indexes == ReaderIndexes::kAll) {
      outcome.ref_opened = OpenClientIndex(files.ref_index, RefIndexFileName(base),
                                           kRefNoKeyLength, false, read_only);
      outcome.date_opened = OpenClientIndex(files.date_index, DateIndexFileName(base),
                                            kDateKeyLength, true, read_only);
    }
    outcome.name_opened = OpenClientIndex(files.name_index, NameIndexFileName(base),
                                          kNameKeyLength, true, read_only);
    EngineOk = true;
    return StoreOutcome::kDone;
  });
  if (outcome.status.Failed() && outcome.data_opened) {
    outcome = OpenOutcome{.status = outcome.status};
    EngineOk = false;
  }
  if (!outcome.data_opened) EngineError = outcome.status.code;  // the refusal
  return outcome;
}

}  // namespace

DatabaseFiles CurrentDatabaseFiles() {
  return DatabaseFiles{ClientData, RefIndex, DateIndex, NameIndex};
}

std::string DataFileName(std::string_view base) { return std::string(base) + ".DBC"; }
std::string RefIndexFileName(std::string_view base) { return std::string(base) + ".IXR"; }
std::string DateIndexFileName(std::string_view base) { return std::string(base) + ".IXD"; }
std::string NameIndexFileName(std::string_view base) { return std::string(base) + ".IXN"; }

OpenOutcome OpenDatabaseFiles(const DatabaseFiles& files,
                              std::string_view base) {
  OpenOutcome outcome = OpenFiles(files, base, FileLock::kExclusive, false);
  if (!outcome.data_opened) return outcome;
  outcome.closed_in_order = outcome.AllOpened() && ClosedInOrder(base);
  if (outcome.closed_in_order) TakeAsCommitted(files);
  const StoreStatus dropped = DropCloseMark(base, &files);
  if (!dropped.Done()) {
    ForgetDatabaseFiles(files);  // nothing written
    outcome = OpenOutcome{.status = dropped};
    EngineOk = false;
  }
  return outcome;
}

OpenOutcome OpenDatabaseFilesForReading(const DatabaseFiles& files, std::string_view base,
                                        ReaderIndexes indexes) {
  return OpenFiles(files, base, FileLock::kShared, true, indexes);
}

OpenOutcome OpenDatabaseFilesBesideWriter(const DatabaseFiles& files, std::string_view base,
                                          ReaderIndexes indexes) {
  return OpenFiles(files, base, FileLock::kNone, true, indexes);
}

bool DatabaseInUse(std::string_view base) { return FileInUse(DataFileName(base)); }

int DatabaseHold::Take(std::string_view base, FileLock lock) {
  Release();
  AssignFile(data_, DataFileName(base));
  return ResetFile(data_, 1, OpenMode{lock, true});
}

void DatabaseHold::Release() {
  if (IsFileOpen(data_)) CloseFile(data_);
}

StoreStatus OpenDataFileOf(const DatabaseFiles& files, std::string_view base, bool* closed_in_order) {
  if (closed_in_order != nullptr) *closed_in_order = false;
  StoreStatus status = Guarded(files, [&]() -> StoreStatus {
    OpenDataFile(files.data, DataFileName(base), kClientRecordSize,
                 OpenMode{FileLock::kExclusive, false});
    if (!EngineOk) return RefusedStatus(DataFileName(base), EngineError);
    return StoreOutcome::kDone;
  });
  const bool marked = status.Done() && ClosedInOrder(base);
  if (closed_in_order != nullptr) *closed_in_order = marked;
  if (marked) TakeAsCommitted(files);
  // Only the data file is open, and the indexes replacing those the mark
  // names are new files: the erase reaches the disk with the first change
  // to the data file or with the commit of the folder that puts them in
  // place, whichever comes first.
  if (status.Done()) status = DropCloseMark(base, &files);
  if (!status.Done() && files.data.IsOpen) {
    ForgetDatabaseFiles(files);  // nothing written
    EngineOk = false;
  }
  return status;
}

StoreStatus CreateIndexFiles(const DatabaseFiles& files, std::string_view base, bool temporary) {
  auto named = [temporary](const std::string& name) {
    return temporary ? TemporaryNameFor(name) : name;
  };
  return Guarded(files, [&] {
    CloseIndexFile(files.ref_index);
    CloseIndexFile(files.date_index);
    CloseIndexFile(files.name_index);
    CreateIndexFile(files.ref_index, named(RefIndexFileName(base)), kRefNoKeyLength, false);
    CreateIndexFile(files.date_index, named(DateIndexFileName(base)), kDateKeyLength, true);
    CreateIndexFile(files.name_index, named(NameIndexFileName(base)), kNameKeyLength, true);
    return StoreOutcome::kDone;
  });
}

StoreStatus InstallRebuiltIndexes(const DatabaseFiles& files, std::string_view base) {
  return Guarded(files, [&] {
    IndexTree* indexes[3] = {&files.ref_index, &files.date_index, &files.name_index};
    const std::string names[3] = {RefIndexFileName(base), DateIndexFileName(base),
                                  NameIndexFileName(base)};
    FlushFilesTogether(nullptr, {indexes[0], indexes[1], indexes[2]});
    // All three places are looked at before the first is replaced; when one
    // cannot be, the new files go (their handles stay open) and the old stay.
    for (int i = 0; i < 3; ++i) {
      EngineError = static_cast<uint16_t>(MayReplaceFile(names[i]));
      if (EngineError == 0) continue;
      for (IndexTree* index : indexes) EraseDosFile(index->file.name);
      indexes[i]->file.name = names[i];  // the report names it
      CheckIo(*indexes[i], 0);
    }
    // The three renames, then one commit of the folder for all of them: a
    // crash in between leaves each index old or new and whole, and the
    // next open without a mark finds out which.
    for (int i = 0; i < 3; ++i) {
      EngineError = static_cast<uint16_t>(RenameOpenFile(indexes[i]->file, names[i], false));
      if (EngineError != 0) indexes[i]->file.name = names[i];  // the report names it
      CheckIo(*indexes[i], 0);
    }
    // The folder as found on the disk (the name as given may differ in case).
    EngineError = static_cast<uint16_t>(SyncDirectoryOf(indexes[0]->file.path));
    CheckIo(*indexes[0], 0);
    return StoreOutcome::kDone;
  });
}

StoreStatus CreateDatabaseFiles(const DatabaseFiles& files, std::string_view base, CreateMode mode) {
  const bool temporary = mode == CreateMode::kTemporary;
  const std::string data_name = temporary ? TemporaryNameFor(DataFileName(base)) : DataFileName(base);
  // The mark goes before a byte is cut: one that cannot would be believed.
  // A copy under the temporary names cuts nothing of `base`; its mark goes
  // when the copy is put in place.
  StoreStatus status = temporary ? StoreStatus(StoreOutcome::kDone) : DropCloseMark(base);
  if (!status.Done()) {
    EngineOk = false;
    return status;
  }
  status = Guarded(files, [&]() -> StoreStatus {
    CreateDataFile(files.data, data_name, kClientRecordSize, FileLock::kExclusive, mode == CreateMode::kNew);
    if (!EngineOk) {
      const uint16_t code = files.data.file.io_result;
      return RefusedStatus(data_name, code != 0 ? code : 5);
    }
    return StoreOutcome::kDone;
  });
  if (!status.Done()) {
    EngineOk = false;
    return status;
  }
  status = CreateIndexFiles(files, base, temporary);
  // The four new names survive a crash once the files are flushed.
  if (status.Done()) SyncDirectoryOf(DataFileName(base));
  if (status.Done()) BeginSoundSession(files, base);
  return status;
}

StoreStatus InstallDatabaseCopy(const DatabaseFiles& files, std::string_view base) {
  const StoreStatus flushed = FlushDatabaseFiles(files);
  if (!flushed.Done()) return flushed;
  const StoreStatus unmarked = DropCloseMark(base);  // the old files' mark
  if (!unmarked.Done()) return unmarked;
  const std::string data_name = DataFileName(base);
  const std::string index_names[3] = {RefIndexFileName(base), DateIndexFileName(base), NameIndexFileName(base)};
  const StoreStatus places_free = Guarded(files, [&] {
    // All four places are looked at before the first is replaced.
    for (const std::string& name : {data_name, index_names[0], index_names[1], index_names[2]}) {
      EngineError = static_cast<uint16_t>(MayReplaceFile(name));
      if (EngineError == 0) continue;
      files.data.file.name = name;  // the report names it
      CheckIo(files.data, 0);
    }
    for (const std::string& old_index : index_names) EraseDosFile(old_index);
    SyncDirectoryOf(data_name);
    return StoreOutcome::kDone;
  });
  if (!places_free.Done()) return places_free;
  FileIdentity copy;
  IdentityOfOpenFile(files.data.file, &copy);
  StoreStatus installed = Guarded(files, [&] {
    EngineError = static_cast<uint16_t>(RenameOpenFile(files.data.file, data_name));
    CheckIo(files.data, 0);
    return StoreOutcome::kDone;
  });
  if (installed.Done()) installed = InstallRebuiltIndexes(files, base);
  if (!installed.Done()) {
    // What of the copy stands under the names goes, rather than a database
    // without its indexes or a part of the copy.
    FileIdentity there;
    if (IdentityOfFile(data_name, &there) && there == copy) EraseDosFile(data_name);
    for (const std::string& index : index_names) EraseDosFile(index);
    SyncDirectoryOf(data_name);
  }
  return installed;
}

StoreStatus FlushDatabaseFiles(const DatabaseFiles& files) {
  return Guarded(files, [&] {
    FlushFilesTogether(&files.data, {&files.ref_index, &files.name_index, &files.date_index});
    return StoreOutcome::kDone;
  });
}

StoreStatus CloseDatabaseFiles(const DatabaseFiles& files) {
  std::string base;
  if (!TakeSoundSession(files, &base) || FatalInProgress) return CloseFiles(files);
  // The lock outlives the close, so that no other writer comes between the
  // last write and the mark.
  const KeptLock kept(files.data.file);
  StoreStatus status = FlushDatabaseFiles(files);
  if (status.Done()) {
    // Everything is written and committed: the close writes nothing more,
    // so the files' last change is the flush's.
    for (RecordFile* f : {&files.data, static_cast<RecordFile*>(&files.ref_index),
                          static_cast<RecordFile*>(&files.date_index),
                          static_cast<RecordFile*>(&files.name_index)}) {
      f->ReadOnly = true;
    }
    status = CloseFiles(files);
  }
  // A mark that cannot be written costs the next open a survey, no more.
  if (status.Done() && kept.Held()) LeaveCloseMark(base);
  return status;
}

void BeginSoundSession(const DatabaseFiles& files, std::string_view base) {
  EndSoundSession(files);
  if (!files.data.IsOpen || files.data.ReadOnly) return;
  SoundSessions.push_back(
      {&files.data, std::string(base), files.data.file.device, files.data.file.inode});
}

bool InSoundSession(const DatabaseFiles& files) {
  for (const SoundSession& s : SoundSessions) {
    if (s.data == &files.data) return true;
  }
  return false;
}

void EndSoundSession(const DatabaseFiles& files) {
  std::string base;
  TakeSoundSession(files, &base);
}

void ResetDatabaseFilesState() {
  SoundSessions.clear();
  ForgetIndex(RefIndex);
  ForgetIndex(DateIndex);
  ForgetIndex(NameIndex);
  ClearRecordFile(ClientData);
}

}  // namespace folix
