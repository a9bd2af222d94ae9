// The kit's file routines over the DOS directory and environment services.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/state_reset.h"
#include "base/strings.h"
#include "platform/dos_env.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"

namespace folix {

namespace {

// True when the regular file `name` (found whatever its case) can be opened
// for reading.
bool CanOpenForReading(std::string_view name) {
  // stat follows a symbolic link, so a link to a regular file counts as that file. The type is
  // checked before open, because opening a FIFO for reading would wait for a writer.
  const std::string path = ResolveDosName(name);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Only a real open tells whether this process may read the file; the descriptor is closed again
  // at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Case-free order of file names, the exact bytes breaking ties.
bool LessByName(const DosDirEntry& a, const DosDirEntry& b) {
  const std::string ua = UpperCase(a.name), ub = UpperCase(b.name);
  // "a.dbc" and "A.DBC" are equal in upper case, so the bytes decide and "A.DBC" comes first.
  // Without the tie-break std::sort could leave such pairs in either order.
  return ua != ub ? ua < ub : a.name < b.name;
}

}  // namespace

bool FileExists(std::string_view name) { return !name.empty() && CanOpenForReading(name); }

bool NameExists(std::string_view name) {
  if (name.empty()) return false;
  struct stat st;
  return lstat(ResolveDosName(name).c_str(), &st) == 0;
}

std::vector<DosDirEntry> FindFiles(std::string_view pattern) {
  std::vector<DosDirEntry> found = ListMatchingFiles(pattern);
  std::sort(found.begin(), found.end(), LessByName);
  return found;
}

namespace {

// The new name of `file` when its base becomes `new_base`.
std::string RenamedFile(const std::string& file, std::string_view new_base) {
  // The extension part carries its dot, so "OLD.DBC" with the new base "NEW" gives "NEW.DBC".
  return std::string(new_base) + FileNamePart(file, kExtPart);
}

}  // namespace

void RenameFiles(std::string_view old_base, std::string_view new_base) {
  // The list is complete before the first rename, so a file under its new name is not met again.
  // old_base becomes part of a pattern here, so a wildcard in it works as one, unlike in
  // FilesOfBase.
  for (const DosDirEntry& f : FindFiles(std::string(old_base) + ".*")) {
    if (!CanOpenForReading(f.name)) continue;
    // A failed rename (the target exists) is skipped, as DOS does.
    RenameDosFile(f.name, RenamedFile(f.name, new_base));
  }
}

void EraseFiles(std::string_view pattern) {
  for (const DosDirEntry& f : FindFiles(pattern)) {
    if (CanOpenForReading(f.name)) EraseDosFile(f.name);
  }
}

std::vector<DosDirEntry> FilesOfBase(std::string_view base) {
  std::vector<DosDirEntry> found;
  for (DosDirEntry& f : FindFiles("*.*")) {
    const size_t dot = f.name.rfind('.');
    // Without a dot, rfind gives npos and substr keeps the whole name. "A.B.DBC" has the base
    // "A.B", not "A".
    if (SameDosName(std::string_view(f.name).substr(0, dot), base)) found.push_back(std::move(f));
  }
  return found;
}

std::vector<DosDirEntry> DatabaseFilesOfBase(std::string_view base) {
  std::vector<DosDirEntry> found;
  for (DosDirEntry& f : FilesOfBase(base)) {
    const std::string ext = UpperCase(FileNamePart(f.name, kExtPart));
    // rfind with position 0 tests for a prefix: ".DBC" passes, while ".TXT" does not.
    if (ext.rfind(".DB", 0) == 0 || ext.rfind(".IX", 0) == 0) found.push_back(std::move(f));
  }
  return found;
}

void EraseDatabaseFiles(std::string_view base) {
  for (const DosDirEntry& f : DatabaseFilesOfBase(base)) {
    if (CanOpenForReading(f.name)) EraseDosFile(f.name);
  }
}

namespace {

// True when a file of `files` (the files of `old_base`) would meet an
// existing name under `new_base`, or the two bases are one name.
bool Collides(const std::vector<DosDirEntry>& files, std::string_view old_base,
              std::string_view new_base) {
  // Tested before the loop, so that equal names collide even when there are no files to rename.
  if (SameDosName(old_base, new_base)) return true;
  for (const DosDirEntry& f : files) {
    // NameExists rather than FileExists: an unreadable file, a folder or a dangling link also
    // takes the name.
    if (NameExists(RenamedFile(f.name, new_base))) return true;
  }
  return false;
}

}  // namespace

bool BaseRenameCollides(std::string_view old_base, std::string_view new_base) {
  return Collides(DatabaseFilesOfBase(old_base), old_base, new_base);
}

RenameOutcome RenameBaseFiles(std::string_view old_base, std::string_view new_base) {
  RenameOutcome outcome;
  // One listing serves both the collision check and the renames, so the names checked are exactly
  // those renamed.
  const std::vector<DosDirEntry> files = DatabaseFilesOfBase(old_base);
  if (Collides(files, old_base, new_base)) {
    outcome.result = kIoAccessDenied;
    outcome.target_taken = true;
    return outcome;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    outcome.result = RenameDosFile(files[i].name, RenamedFile(files[i].name, new_base));
    if (outcome.result == kIoOk) continue;
    // Undoes the earlier renames, last first: a failure at i = 2 restores files 1 and 0, and one
    // at i = 0 restores none. A failed restore does not stop the others, and result keeps the code
    // of the rename that failed.
    for (size_t back = i; back-- > 0;) {
      if (RenameDosFile(RenamedFile(files[back].name, new_base), files[back].name) != kIoOk) {
        outcome.rolled_back = false;
      }
    }
    return outcome;
  }
  return outcome;
}

namespace {

std::string prompt_mark;

void ResetPromptMark() { prompt_mark.clear(); }
const bool kPromptMarkReset = RegisterStateReset(ResetPromptMark);

}  // namespace

std::string ShellPromptMark() { return prompt_mark; }

void SetShellPrompt(std::string_view text) {
  std::string mark(text);
  if (!HasEnv("PROMPT")) {
    SetEnv("PROMPT", "$n$g" + std::string(text));
  } else {
    const std::string old_prompt = GetEnv("PROMPT");
    // With PROMPT "$p$g" and text "$p$g{FOLIX} " the mark is "{FOLIX} ". A text that does not
    // begin with the old prompt is the mark as a whole.
    if (text.substr(0, old_prompt.size()) == old_prompt) mark = text.substr(old_prompt.size());
    SetEnv("PROMPT", text);
  }
  // An unset PS1 counts as "$ ", so the mark still has a prompt to stand before.
  SetEnv("PS1", mark + (HasEnv("PS1") ? GetEnv("PS1") : std::string("$ ")));
  prompt_mark = mark;
}

}  // namespace folix
