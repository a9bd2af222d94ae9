// DOS directory services over POSIX.
#include "platform/dos_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/file_faults.h"
#include "platform/safe_files.h"

namespace folix {

namespace {

// Answers DOS-style file and directory requests with POSIX calls and turns their failures into DOS
// result codes. Names pass through ResolveDosName, and the system call then works on the spelling
// it returns. A directory search reads all its matches into the caller's DosSearch at the start,
// so later steps touch only memory and do not notice files that come or go. Rename, and erase
// unless told otherwise, sync the directory after the change. Packed stamps hold local time;
// copying a stamp bypasses them.
uint32_t PackedTimeOf(const struct stat& st) {
  struct tm tm;
  const time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  // struct tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
  LocalTime lt{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  return PackDosTime(lt);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link that points nowhere still counts as existing
  // and blocks a rename or a new directory of that name.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

int FindFirst(std::string_view pattern, DosSearch* s) {
  *s = DosSearch{};
  const size_t slash = pattern.rfind('/');
  const std::string dir_part = slash == std::string_view::npos ? "" : std::string(pattern.substr(0, slash + 1));
  const std::string_view wildcard = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  const std::string dir = dir_part.empty() ? "." : ResolveDosName(dir_part == "/" ? "/" : dir_part.substr(0, dir_part.size() - 1));
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return errno == ENOENT || errno == ENOTDIR ? kIoPathNotFound : IoResultFromErrno(errno);
  const std::string prefix = dir_part.empty() ? "" : (dir.empty() ? "/" : dir + "/");
  while (const struct dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !DosWildcardMatch(wildcard, name)) continue;
    struct stat st;
    // stat follows links, which lets a link to a regular file through; an entry erased since
    // readdir returned it fails here and is skipped.
    if (stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    s->found.push_back(DosDirEntry{name, static_cast<int64_t>(st.st_size), PackedTimeOf(st)});
  }
  closedir(d);
  // readdir promises no order, so sorting is what makes the sequence of matches repeatable.
  std::sort(s->found.begin(), s->found.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return FindNext(s);
}

int FindNext(DosSearch* s) {
  // At the end the entry keeps the last match; only the result tells that the search is over.
  if (s->next >= s->found.size()) return kIoNoMoreFiles;
  s->entry = s->found[s->next++];
  return kIoOk;
}

std::vector<DosDirEntry> ListMatchingFiles(std::string_view pattern) {
  DosSearch s;
  // The result can be dropped because FindFirst empties the search before it can fail.
  FindFirst(pattern, &s);
  return s.found;
}

int RenameDosFile(std::string_view from, std::string_view to) {
  const std::string source = ResolveDosName(from);
  const std::string target = ResolveDosName(to);
  // Passing ENOENT lets IoResultForPath tell a missing file (2) from a missing directory (3).
  if (!Exists(source)) return IoResultForPath(source, ENOENT);
  // A target that differs from the source only in case is the same DOS
  // name: renaming onto it changes the spelling.
  if (Exists(target) && target != source) return kIoAccessDenied;
  if (!TakeRename(source)) return kIoAccessDenied;
  // When both names resolve to the same file, target holds the old spelling, so the new one must
  // come from the caller's text.
  const std::string final_target = target == source ? std::string(to) : target;
  // Refused by the system too when the target appeared meanwhile (where the
  // file system can tell; else a plain rename).
  int rc = target == source ? -1 : renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, final_target.c_str(), RENAME_NOREPLACE);
  // A change of spelling skips the no-replace call, which would refuse a target that is the source
  // itself. EINVAL and ENOSYS mean the file system or kernel lacks that call.
  if (rc != 0 && (target == source || errno == EINVAL || errno == ENOSYS)) {
    rc = std::rename(source.c_str(), final_target.c_str());
  }
  if (rc != 0) return errno == EEXIST ? kIoAccessDenied : IoResultForPath(final_target, errno);
  // The rename is done; committing the directory makes it survive a crash
  // (a failure there changes nothing about the rename itself).
  SyncDirectoryOf(final_target);
  return kIoOk;
}

int EraseDosFile(std::string_view name, bool commit) {
  const std::string path = ResolveDosName(name);
  struct stat st;
  // With lstat and unlink, a symbolic link is itself erased and the file it points to stays.
  if (lstat(path.c_str(), &st) != 0) return IoResultForPath(path, errno);
  if (S_ISDIR(st.st_mode)) return kIoAccessDenied;
  if (unlink(path.c_str()) != 0) return IoResultForPath(path, errno);
  if (commit) SyncDirectoryOf(path);  // as for a rename
  return kIoOk;
}

int MakeDirectory(std::string_view path) {
  const std::string resolved = ResolveDosName(path);
  if (Exists(resolved)) return kIoAccessDenied;
  if (mkdir(resolved.c_str(), 0777) == 0) return kIoOk;
  return errno == ENOENT ? kIoPathNotFound : IoResultForPath(resolved, errno);
}

int MakeDirectories(std::string_view path, std::vector<std::string>* made) {
  const std::string resolved = ResolveDosName(path);
  struct stat st;
  if (stat(resolved.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? kIoOk : kIoAccessDenied;
  const size_t slash = resolved.find_last_of('/');
  // The recursion ends at the first folder that exists, at the root, or at a name without "/".
  // With only "a" present, "a/b/c" makes "a/b" and then "a/b/c", and `made` lists them in that
  // order.
  if (slash != std::string::npos && slash > 0) {
    const int above = MakeDirectories(resolved.substr(0, slash), made);
    // Folders made before a failure stay on disk and in `made`; undoing them is left to the
    // caller.
    if (above != kIoOk) return above;
  }
  if (mkdir(resolved.c_str(), 0777) != 0) {
    // Made meanwhile by someone else: a directory is all that was asked.
    if (errno == EEXIST && stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kIoOk;
    return errno == EEXIST ? kIoAccessDenied : IoResultForPath(resolved, errno);
  }
  made->push_back(resolved);
  return kIoOk;
}

int RemoveDirectory(std::string_view path) {
  const std::string resolved = ResolveDosName(path);
  if (rmdir(resolved.c_str()) == 0) return kIoOk;
  if (errno == ENOENT || errno == ENOTDIR) return kIoPathNotFound;
  // POSIX lets a system report a directory that is not empty with either of these two codes.
  return errno == ENOTEMPTY || errno == EEXIST ? kIoAccessDenied : IoResultFromErrno(errno);
}

int ChangeDirectory(std::string_view path) {
  const std::string resolved = ResolveDosName(path);
  if (chdir(resolved.c_str()) == 0) return kIoOk;
  return errno == ENOENT || errno == ENOTDIR ? kIoPathNotFound : IoResultFromErrno(errno);
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

std::string ExpandPath(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  // A relative path is put behind the current directory: from "/home/u", "..\DATA\x.dbc" becomes
  // "/home/u/../DATA/x.dbc" and ends as "/home/DATA/x.dbc" before the lookup of case.
  if (p.empty() || p[0] != '/') p = CurrentDirectory() + "/" + p;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    const std::string part = p.substr(start, end - start);
    if (part == "..") {
      // ".." removes the component before it as text, without asking the disk where a link leads;
      // at the root it has no effect.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty()) return "/";
  return ResolveDosName(out);
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const size_t sep = path.find_last_of("/\\");
  const size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
  parts.dir = std::string(path.substr(0, name_start));
  const std::string_view file = path.substr(name_start);
  const size_t dot = file.rfind('.');
  // Without a dot the count is npos, which takes the whole file name. "a\b.tar.gz" splits into
  // "a\", "b.tar" and ".gz", and ".cfg" has an empty name and the extension ".cfg".
  parts.name = std::string(file.substr(0, dot));
  if (dot != std::string_view::npos) parts.ext = std::string(file.substr(dot));
  return parts;
}

uint32_t PackDosTime(const LocalTime& t) {
  // Seven bits hold the year, 0 to 127; clamping keeps an earlier or later year from spilling out
  // of its field. The month, day and time are kept as they are.
  const uint32_t year = static_cast<uint32_t>(std::clamp(t.year, 1980, 2107) - 1980);
  const uint32_t date = year << 9 | static_cast<uint32_t>(t.month) << 5 | static_cast<uint32_t>(t.day);
  const uint32_t time = static_cast<uint32_t>(t.hour) << 11 | static_cast<uint32_t>(t.minute) << 5 |
                        static_cast<uint32_t>(t.second / 2);
  // 2024-03-15 13:45:30 gives the date 44 << 9 | 3 << 5 | 15 = 0x586F and the time 13 << 11 | 45
  // << 5 | 15 = 0x6DAF, together 0x586F6DAF. With the date on top, a later stamp is the larger
  // number.
  return date << 16 | time;
}

LocalTime UnpackDosTime(uint32_t packed) {
  const uint32_t date = packed >> 16, time = packed & 0xFFFF;
  LocalTime t;
  t.year = 1980 + static_cast<int>(date >> 9);
  t.month = static_cast<int>((date >> 5) & 15);
  t.day = static_cast<int>(date & 31);
  t.hour = static_cast<int>(time >> 11);
  t.minute = static_cast<int>((time >> 5) & 63);
  // Seconds are stored halved, so an odd second comes back one lower: 31 is read as 30.
  t.second = static_cast<int>(time & 31) * 2;
  return t;
}

int GetFileStamp(std::string_view name, uint32_t* packed) {
  const std::string path = ResolveDosName(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return IoResultForPath(path, errno);
  *packed = PackedTimeOf(st);
  return kIoOk;
}

int SetFileStamp(std::string_view name, uint32_t packed) {
  const std::string path = ResolveDosName(name);
  const LocalTime t = UnpackDosTime(packed);
  struct tm tm = {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // The stamp does not say whether daylight saving time applied; -1 lets mktime decide from the
  // local zone's rules.
  tm.tm_isdst = -1;
  const time_t when = mktime(&tm);
  // -1 is also the last second of 1969 in UTC, but a stamp cannot reach back before 1980, so here
  // it means failure.
  if (when == static_cast<time_t>(-1)) return IoResultFromErrno(EINVAL);
  // The first value is the access time, the second the change time; both get the stamp.
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? kIoOk : IoResultForPath(path, errno);
}

int CopyFileStamp(std::string_view from, std::string_view to) {
  const std::string source = ResolveDosName(from), target = ResolveDosName(to);
  struct stat st;
  if (stat(source.c_str(), &st) != 0) return IoResultForPath(source, errno);
  // The system's own values keep the nanoseconds, which a packed stamp would round to two seconds;
  // the access time is copied too.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return utimensat(AT_FDCWD, target.c_str(), times, 0) == 0 ? kIoOk : IoResultForPath(target, errno);
}

}  // namespace folix
