// Whole-file copies and real paths over POSIX.
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/file_faults.h"
#include "platform/safe_files.h"

namespace folix {

namespace {

// Closes `fd` unless it is -1; true when the close succeeded.
bool CloseQuietly(int fd) { return fd < 0 || close(fd) == 0; }

CopyResult Failed(CopyStep step, const std::string& path, int err) {
  return CopyResult{step, IoResultForPath(path, err)};
}

// Writes all `n` bytes of `data` to `fd`; false with errno set when the
// system took fewer (a write of nothing counts as a full disk).
bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = FaultableWrite(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Reads up to `n` bytes, retrying after signals and short reads until the
// buffer is full or the file ends; -1 with errno set on an error.
ssize_t ReadFull(int fd, char* data, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = FaultableRead(fd, data + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

namespace {

// Opens the source of a copy for reading: a regular file, its status in
// `st`; -1 with the failure in `result` otherwise.
int OpenCopySource(const std::string& source, struct stat* st, CopyResult* result) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *result = Failed(CopyStep::kOpenSource, source, errno);
    return -1;
  }
  int err = 0;
  if (fstat(in, st) != 0) {
    err = errno;
  } else if (!S_ISREG(st->st_mode)) {
    err = S_ISDIR(st->st_mode) ? EISDIR : EACCES;
  }
  if (err != 0) {
    CloseQuietly(in);
    *result = Failed(CopyStep::kOpenSource, source, err);
    return -1;
  }
  return in;
}

// Copies everything of `in` (whose status is `st`) to `out` through a
// buffer of `buffer_bytes`, commits it to disk, gives it the source's
// modification time and permission bits and closes both.
CopyResult CopyData(int in, const struct stat& st, const std::string& source, int out,
                    const std::string& target, size_t buffer_bytes) {
  std::vector<char> buffer(buffer_bytes == 0 ? 1 : buffer_bytes);
  CopyResult result;
  for (;;) {
    const ssize_t got = ReadFull(in, buffer.data(), buffer.size());
    if (got < 0) {
      result = Failed(CopyStep::kRead, source, errno);
      break;
    }
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(got))) {
      result = Failed(CopyStep::kWrite, target, errno);
      break;
    }
    if (static_cast<size_t>(got) < buffer.size()) break;
  }
  if (result.ok() && FaultableFsync(out) != 0 && errno != EINVAL && errno != EROFS) {
    result = Failed(CopyStep::kFinish, target, errno);
  }
  if (result.ok()) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    (void)futimens(out, times);
    (void)fchmod(out, st.st_mode & 0777);
  }
  CloseQuietly(in);
  if (!CloseQuietly(out) && result.ok()) result = Failed(CopyStep::kFinish, target, errno);
  return result;
}

}  // namespace

CopyResult CopyWholeFile(std::string_view from, std::string_view to, size_t buffer_bytes) {
  const std::string source = ResolveDosName(from), target = ResolveDosName(to);
  struct stat st = {};
  CopyResult result;
  const int in = OpenCopySource(source, &st, &result);
  if (in < 0) return result;
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0 && existing.st_dev == st.st_dev &&
      existing.st_ino == st.st_ino) {
    CloseQuietly(in);
    return CopyResult{CopyStep::kSameFile, kIoAccessDenied};
  }
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    const int err = errno;
    CloseQuietly(in);
    return Failed(CopyStep::kCreateTarget, target, err);
  }
  return CopyData(in, st, source, out, target, buffer_bytes);
}

CopyResult CopyToFreshFile(std::string_view from, std::string_view to, size_t buffer_bytes,
                           std::string* made) {
  made->clear();
  const std::string source = ResolveDosName(from), target = ResolveDosName(to);
  struct stat st = {};
  CopyResult result;
  const int in = OpenCopySource(source, &st, &result);
  if (in < 0) return result;
  const size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string fresh = dir + "." + base + ".XXXXXX";
  // mkostemp creates the name exclusively: never through a link, never
  // over anything that stands there.
  const int out = mkostemp(fresh.data(), O_CLOEXEC);
  if (out < 0) {
    const int err = errno;
    CloseQuietly(in);
    return Failed(CopyStep::kCreateTarget, target, err);
  }
  result = CopyData(in, st, source, out, target, buffer_bytes);
  if (result.ok()) {
    *made = fresh;
  } else {
    unlink(fresh.c_str());
  }
  return result;
}

int MayMoveIntoPlace(std::string_view to) {
  struct stat st;
  const bool folder = lstat(ResolveDosName(to).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return folder ? kIoAccessDenied : kIoOk;
}

int MoveIntoPlace(std::string_view from, std::string_view to) {
  const std::string target = ResolveDosName(to);
  if (MayMoveIntoPlace(target) != kIoOk || !TakeRename(target)) return kIoAccessDenied;
  const std::string source(from);
  if (std::rename(source.c_str(), target.c_str()) != 0) return IoResultForPath(target, errno);
  SyncDirectoryOf(target);
  return kIoOk;
}

std::string RealPath(std::string_view path) {
  const std::string p(path);
  char* real = realpath(p.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out(real);
  std::free(real);
  return out;
}

std::string OwnProgramPath(std::string_view fallback) {
  const std::string self = RealPath("/proc/self/exe");
  return self.empty() ? std::string(fallback) : self;
}

}  // namespace folix
