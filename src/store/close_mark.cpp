// The mark of a database closed in order.
#include "store/close_mark.h"

#include <vector>

#include "platform/dos_dir.h"
#include "platform/dos_file.h"
#include "platform/files.h"
#include "platform/safe_files.h"
#include "platform/small_files.h"
#include "store/database_files.h"

namespace folix {

namespace {

// The first line of every mark, so that no other file is taken for one.
constexpr std::string_view kMarkTitle = "FOLIX database closed in order\n";

// How long a close waits at most for the clock to pass the files' last
// change; a file system whose times are coarser gets no mark.
constexpr int kWaitLimitMs = 25;

// Longer than any mark; a larger file is no mark.
constexpr size_t kMarkLimit = 1024;

// The text of the mark for the four files of `base` as they stand; empty
// when one of them is not a regular file.
std::string MarkText(std::string_view base) {
  std::string text(kMarkTitle);
  const std::string names[4] = {DataFileName(base), RefIndexFileName(base),
                                DateIndexFileName(base), NameIndexFileName(base)};
  for (const std::string& name : names) {
    const std::string stamp = FileStamp(name);
    if (stamp.empty()) return "";
    text += name.substr(name.size() - 3) + " " + stamp + "\n";
  }
  return text;
}

StoreStatus MarkFailure(std::string_view base, int code) {
  StoreStatus status(StoreOutcome::kIoError);
  status.code = static_cast<uint16_t>(code);
  status.file_name = CloseMarkFileName(base);
  return status;
}

}  // namespace

std::string CloseMarkFileName(std::string_view base) { return std::string(base) + ".IXM"; }

bool ClosedInOrder(std::string_view base) {
  std::string bytes;
  int64_t size = 0;
  if (ReadFileStart(CloseMarkFileName(base), kMarkLimit, &bytes, &size) != FileStart::kRead) {
    return false;
  }
  if (size != static_cast<int64_t>(bytes.size())) return false;
  const std::string expected = MarkText(base);
  return !expected.empty() && bytes == expected;
}

StoreStatus DropCloseMark(std::string_view base, const DatabaseFiles* before_change) {
  const std::string name = CloseMarkFileName(base);
  if (!NameExists(name)) return StoreOutcome::kDone;
  const int result = EraseDosFile(name, before_change == nullptr);
  if (result != kIoOk && result != kIoFileNotFound) return MarkFailure(base, result);
  if (before_change != nullptr) {
    for (RecordFile* f : {&before_change->data, static_cast<RecordFile*>(&before_change->ref_index),
                          static_cast<RecordFile*>(&before_change->date_index),
                          static_cast<RecordFile*>(&before_change->name_index)}) {
      // The mark's folder is the file's own, as found on the disk.
      if (f->IsOpen) f->file.commit_before_change = f->file.path;
    }
  }
  return StoreOutcome::kDone;
}

StoreStatus LeaveCloseMark(std::string_view base) {
  // A change after the mark must not share the time of the last change
  // before it.
  const std::vector<std::string> names = {DataFileName(base), RefIndexFileName(base),
                                          DateIndexFileName(base), NameIndexFileName(base)};
  if (!WaitPastLastChange(names, kWaitLimitMs)) return MarkFailure(base, kIoFileNotFound);
  const std::string text = MarkText(base);
  if (text.empty()) return MarkFailure(base, kIoFileNotFound);
  // Not committed: the files it stands for are, and a mark a power failure
  // takes away or leaves short only costs the next open a survey.
  const int result = WriteFileUncommitted(CloseMarkFileName(base), text);
  if (result != kIoOk) return MarkFailure(base, result);
  return StoreOutcome::kDone;
}

}  // namespace folix
