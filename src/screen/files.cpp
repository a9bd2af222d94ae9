// The kit's file routines over the POSIX directory and environment services.
#include "screen/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
  if (!IsRegularFile(path)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A letter's upper case; every other byte itself.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// DOS matching of one name part against one pattern part: '?' takes any
// single character (or none at the end), '*' ends the part and takes the
// rest; letters compare without regard to case.
bool MatchPart(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;
      continue;
    }
    if (p != '?' && Upper(p) != Upper(part[i])) return false;
  }
  return i >= part.size();
}

// Splits a file name at its last dot into name and extension (without dot).
void SplitAtDot(std::string_view name, std::string_view& base, std::string_view& ext) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) {
    base = name;
    ext = std::string_view();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

// DOS wildcard match of a whole file name: "*.*" matches every name, dot or
// not; "*.DBC" only names with the extension DBC.
bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  SplitAtDot(pattern, pbase, pext);
  SplitAtDot(name, nbase, next);
  if (pattern.find('.') == std::string_view::npos) pext = std::string_view();
  return MatchPart(pbase, nbase) && MatchPart(pext, next);
}

// Case-free comparison for sorting the matches.
bool LessByName(const FoundFile& a, const FoundFile& b) {
  const std::string ua = UpperCase(a.name), ub = UpperCase(b.name);
  return ua != ub ? ua < ub : a.name < b.name;
}

}  // namespace

std::string ExistingFileName(std::string_view name) {
  const std::string exact(name);
  if (IsRegularFile(exact)) return exact;
  const std::string dir = FileNamePart(name, kDirPart);
  const std::string leaf(name.substr(dir.size()));
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return exact;
  const std::string wanted = UpperCase(leaf);
  std::vector<std::string> candidates;
  while (const dirent* e = ::readdir(d)) {
    if (UpperCase(e->d_name) == wanted) candidates.push_back(dir + e->d_name);
  }
  ::closedir(d);
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& c : candidates) {
    if (IsRegularFile(c)) return c;
  }
  return exact;
}

bool FileExists(std::string_view name) {
  return !name.empty() && CanOpenForReading(ExistingFileName(name));
}

std::vector<FoundFile> FindFiles(std::string_view pattern) {
  std::vector<FoundFile> found;
  DIR* d = ::opendir(".");
  if (d == nullptr) return found;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !MatchesDosPattern(pattern, name)) continue;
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
    const std::string existing = ExistingFileName(target);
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
