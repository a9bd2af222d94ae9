// Writing files so that a crash leaves the old one or the new one.
#include "platform/safe_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/file_faults.h"

namespace folix {
namespace {

// The directory part of `path` ("." for a plain name).
std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A slash at index 0 is itself the directory, since cutting before it would leave an empty path;
  // "data/a.db" is cut to "data".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// 0 when `path` is missing or a regular file (not a link), else 5.
int MayReplace(const std::string& path) {
  struct stat st;
  // lstat looks at a link itself rather than at its target, so a link fails the S_ISREG test
  // below. A missing name passes because there is nothing to overwrite.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? kIoOk : IoResultFromErrno(errno);
  return S_ISREG(st.st_mode) ? kIoOk : kIoAccessDenied;
}

// Writes all of `bytes` to `fd` and, with `commit`, commits them; the I/O
// result.
int WriteAllAndSync(int fd, std::string_view bytes, bool commit) {
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = FaultableWrite(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoResultFromErrno(errno);
    if (n == 0) return kIoShortWrite;
    put += static_cast<size_t>(n);
  }
  if (!commit) return kIoOk;
  if (FaultableFsync(fd) != 0 && errno != EINVAL && errno != EROFS) return IoResultFromErrno(errno);
  return kIoOk;
}

}  // namespace

int MayReplaceFile(std::string_view name) {
  const std::string path = ResolveDosName(name);
  return path.empty() ? kIoFileNotFound : MayReplace(path);
}

std::string TemporaryNameFor(std::string_view name) { return std::string(name) + ".tmp"; }

int SyncDirectoryOf(std::string_view path) {
  const std::string dir = DirectoryOf(path);
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return IoResultFromErrno(errno);
  int result = kIoOk;
  if (FaultableFsync(fd) != 0 && errno != EINVAL && errno != EROFS) result = IoResultFromErrno(errno);
  close(fd);
  return result;
}

namespace {

// Renames `from` over the exact path `to` and, with `commit`, commits the
// directory.
int RenameOver(std::string_view from, const std::string& to, bool commit = true) {
  if (const int refused = MayReplace(to)) return refused;
  if (rename(std::string(from).c_str(), to.c_str()) != 0) return IoResultForPath(to, errno);
  return commit ? SyncDirectoryOf(to) : kIoOk;
}

// Writes `bytes` to the exact path `to` by way of its temporary name, the
// new file with the permission bits `mode` (less the umask).
int WriteOver(const std::string& to, std::string_view bytes, unsigned mode = 0644, bool commit = true) {
  if (const int refused = MayReplace(to)) return refused;
  const std::string temp = TemporaryNameFor(to);
  if (const int refused = MayReplace(temp)) return refused;
  // A left-over of an earlier crash goes first, so that the new file gets
  // `mode` rather than keeping the left-over's.
  unlink(temp.c_str());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      static_cast<mode_t>(mode));
  if (fd < 0) return errno == ELOOP ? kIoAccessDenied : IoResultForPath(temp, errno);
  int result = WriteAllAndSync(fd, bytes, commit);
  if (close(fd) != 0 && result == kIoOk && errno != EINTR) result = IoResultFromErrno(errno);
  if (result == kIoOk) result = RenameOver(temp, to, commit);
  if (result != kIoOk) unlink(temp.c_str());
  return result;
}

}  // namespace

int ReplaceFile(std::string_view from, std::string_view name, bool commit) {
  const std::string to = ResolveDosName(name);
  if (to.empty()) return kIoFileNotFound;
  return RenameOver(from, to, commit);
}

int WriteFileSafely(std::string_view name, std::string_view bytes, unsigned mode) {
  const std::string to = ResolveDosName(name);
  if (to.empty()) return kIoFileNotFound;
  return WriteOver(to, bytes, mode);
}

int WriteFileUncommitted(std::string_view name, std::string_view bytes) {
  const std::string to = ResolveDosName(name);
  if (to.empty()) return kIoFileNotFound;
  return WriteOver(to, bytes, 0644, false);
}

int WritePathSafely(std::string_view path, std::string_view bytes) {
  if (path.empty()) return kIoFileNotFound;
  return WriteOver(std::string(path), bytes);
}

int RemovePathSafely(std::string_view path) {
  const std::string p(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return errno == ENOENT ? kIoOk : IoResultFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return kIoAccessDenied;
  if (unlink(p.c_str()) != 0) return errno == ENOENT ? kIoOk : IoResultForPath(p, errno);
  return SyncDirectoryOf(p);
}

}  // namespace folix
