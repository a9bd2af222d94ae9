// Whole-file copies and real paths over POSIX.
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dos_file.h"
#include "platform/dos_names.h"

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
    const ssize_t w = write(fd, data, n);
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
    const ssize_t r = read(fd, data + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

CopyResult CopyWholeFile(std::string_view from, std::string_view to, size_t buffer_bytes) {
  const std::string source = ResolveDosName(from), target = ResolveDosName(to);
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Failed(CopyStep::kOpenSource, source, errno);
  struct stat st = {};
  int err = 0;
  if (fstat(in, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
  }
  if (err != 0) {
    CloseQuietly(in);
    return Failed(CopyStep::kOpenSource, source, err);
  }
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0 && existing.st_dev == st.st_dev &&
      existing.st_ino == st.st_ino) {
    CloseQuietly(in);
    return CopyResult{CopyStep::kSameFile, kIoAccessDenied};
  }
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    err = errno;
    CloseQuietly(in);
    return Failed(CopyStep::kCreateTarget, target, err);
  }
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
  if (result.ok() && fsync(out) != 0 && errno != EINVAL && errno != EROFS) {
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
