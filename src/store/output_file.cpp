// The one door for output files.
#include "store/output_file.h"

#include <string>
#include <vector>

#include "base/program_files.h"
#include "base/strings.h"
#include "platform/dos_dir.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "store/database_files.h"

namespace folix {

namespace {

// The extensions of a database's files.
constexpr const char* kDatabaseExtensions[] = {".DBC", ".IXR", ".IXD", ".IXN", ".IXM"};

// The last part of a path: the file's own name.
std::string_view OwnName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The directory part of a path, "" for a plain name.
std::string DirectoryPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool HasDatabaseExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  for (const char* ext : kDatabaseExtensions) {
    if (SameDosName(name.substr(dot), ext)) return true;
  }
  return false;
}

bool IsSettingsFileName(std::string_view name) {
  if (SameDosName(name, kDefaultsFileName) || SameDosName(name, kColorsFileName)) return true;
  for (char d = '0'; d <= '9'; ++d) {
    if (SameDosName(name, ListPositionsFileName(d)) || SameDosName(name, ListTextsFileName(d))) return true;
  }
  return false;
}

// True when one of the current database's open files is `id`.
bool IsOpenDatabaseFile(const FileIdentity& id) {
  for (const DosFile* file : {&ClientData.file, &RefIndex.file, &DateIndex.file, &NameIndex.file}) {
    FileIdentity open;
    if (IdentityOfOpenFile(*file, &open) && open == id) return true;
  }
  return false;
}

// True when a kept file of directory `dir` ("" the working directory) is
// `id`.
bool IsKeptFileOf(const std::string& dir, const FileIdentity& id) {
  for (const DosDirEntry& entry : ListMatchingFiles(dir + "*.*")) {
    if (!IsKeptFileName(entry.name)) continue;
    FileIdentity kept;
    if (IdentityOfFile(dir + entry.name, &kept) && kept == id) return true;
  }
  return false;
}

// True when `id` is a kept file for an output named `name`.
bool IsKeptIdentity(std::string_view name, const FileIdentity& id) {
  if (IsOpenDatabaseFile(id) || IsKeptFileOf("", id)) return true;
  const std::string dir = DirectoryPart(name);
  return !dir.empty() && IsKeptFileOf(dir, id);
}

}  // namespace

bool IsKeptFileName(std::string_view name) {
  const std::string trimmed = TrimRightChar(' ', name);
  const std::string_view own = OwnName(trimmed);
  if (own.empty()) return false;
  return HasDatabaseExtension(own) || IsSettingsFileName(own);
}

bool IsKeptFile(std::string_view name) {
  const std::string trimmed = TrimRightChar(' ', name);
  if (IsKeptFileName(trimmed)) return true;
  FileIdentity id;
  return !trimmed.empty() && IdentityOfFile(trimmed, &id) && IsKeptIdentity(trimmed, id);
}

OutputOpen OpenOutputFile(TextFile& f, std::string_view name, OutputMode mode) {
  AssignText(f, name);
  if (IsKeptFileName(name)) return OutputOpen::kKeptFile;
  if (f.kind != TextFile::Kind::kDisk) return OutputOpen::kNotRegular;
  const std::string path(name);
  OutputRefusal refusal = OutputRefusal::kNone;
  const KeptFileTest kept = [&path](const FileIdentity& id) { return IsKeptIdentity(path, id); };
  if (OpenOutputText(f, mode, kept, &refusal) == kIoOk) return OutputOpen::kOpened;
  if (refusal == OutputRefusal::kKeptFile) return OutputOpen::kKeptFile;
  return refusal == OutputRefusal::kNotRegular ? OutputOpen::kNotRegular : OutputOpen::kFailed;
}

}  // namespace folix
