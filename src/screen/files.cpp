// The kit's file routines over the DOS name services and POSIX.
#include "screen/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "screen/dos_names.h"
#include "screen/strings.h"

namespace folix {

namespace {

// True when `path` names a regular file.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True when a regular file can be opened for reading.
bool CanOpenForReading(const std::string& path) {
  // The type is checked before opening because a directory can also be opened read-only, and
  // opening a pipe could block.
  if (!IsRegularFile(path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Case-free comparison for sorting the matches.
bool LessByName(const FoundFile& a, const FoundFile& b) {
  const std::string ua = UpperCase(a.name), ub = UpperCase(b.name);
  // Names that differ only in case fall back to their exact bytes, so the order never depends on
  // how the directory lists them.
  return ua != ub ? ua < ub : a.name < b.name;
}

}  // namespace

bool FileExists(std::string_view name) {
  return !name.empty() && CanOpenForReading(ResolveDosName(name));
}

// The matches are collected and the directory closed before returning, so callers can rename or
// erase files while walking the list. A directory that cannot be opened gives an empty list.
std::vector<FoundFile> FindFiles(std::string_view pattern) {
  std::vector<FoundFile> found;
  DIR* d = ::opendir(".");
  if (d == nullptr) return found;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !DosWildcardMatch(pattern, name)) continue;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({name, static_cast<int64_t>(st.st_size)});
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), LessByName);
  return found;
}

void RenameFiles(std::string_view old_base, std::string_view new_base) {
  const std::string pattern = std::string(old_base) + ".*";
  for (const FoundFile& f : FindFiles(pattern)) {
    if (!CanOpenForReading(f.name)) continue;
    const std::string target = std::string(new_base) + FileNamePart(f.name, kExtPart);
    if (target == f.name) continue;
    // DOS refuses to rename onto an existing file; so does this.
    const std::string existing = ResolveDosName(target);
    // A POSIX rename would silently replace the target. A target that resolves to the source file
    // itself is let through, so a change of case alone still works.
    if (IsRegularFile(existing) && existing != f.name) continue;
    std::rename(f.name.c_str(), target.c_str());
  }
}

void EraseFiles(std::string_view pattern) {
  for (const FoundFile& f : FindFiles(pattern)) {
    if (CanOpenForReading(f.name)) ::unlink(f.name.c_str());
  }
}

void SetShellPrompt(std::string_view text) {
  const char* old_prompt = std::getenv("PROMPT");
  std::string prompt(text);
  std::string mark(text);
  // PROMPT and PS1 get different texts: `mark` is only what `text` adds after the old PROMPT. With
  // PROMPT "$n$g" and text "$n$gX", PROMPT becomes "$n$gX" but PS1 gets just "X" in front. If
  // PROMPT is unset or no prefix of `text`, PS1 gets all of `text`.
  if (old_prompt == nullptr) {
    prompt = "$n$g" + prompt;
  } else if (std::string_view(text).substr(0, std::string_view(old_prompt).size()) ==
             old_prompt) {
    mark = std::string(text.substr(std::string_view(old_prompt).size()));
  }
  ::setenv("PROMPT", prompt.c_str(), 1);
  const char* old_ps1 = std::getenv("PS1");
  const std::string ps1 = mark + (old_ps1 != nullptr ? old_ps1 : "$ ");
  ::setenv("PS1", ps1.c_str(), 1);
}

}  // namespace folix
