// Reading the start of a small regular file.
#include "platform/small_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_names.h"

namespace folix {

FileStart ReadFileStart(std::string_view name, size_t limit, std::string* bytes, int64_t* size) {
  bytes->clear();
  // O_NONBLOCK lets opening a FIFO that has no writer return at once; O_NOFOLLOW fails on a link
  // in the last path component.
  const int fd =
      open(ResolveDosName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return FileStart::kCannotOpen;
  struct stat st;
  // Asked of the open descriptor, so type and size belong to the very file read below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileStart::kNotRegular;
  }
  if (size != nullptr) *size = static_cast<int64_t>(st.st_size);
  char buf[4096];
  while (bytes->size() < limit) {
    // With a limit of 5000, full reads ask for 4096, then 904 bytes.
    const size_t want = limit - bytes->size() < sizeof buf ? limit - bytes->size() : sizeof buf;
    const ssize_t n = read(fd, buf, want);
    // End of file and a read error both end here and still give kRead, so `bytes` may be shorter
    // than `limit`.
    if (n <= 0) break;
    bytes->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return FileStart::kRead;
}

std::string SettingsFileTrouble(std::string_view name, size_t want) {
  const std::string path = ResolveDosName(name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? "" : std::string("cannot be read: ") + std::strerror(errno);
  }
  if (S_ISLNK(st.st_mode)) return "is a link";
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  // Opened only to learn whether reading is permitted.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  close(fd);
  if (static_cast<uint64_t>(st.st_size) < want) {
    return "is too short (" + std::to_string(st.st_size) + " of " + std::to_string(want) +
           " bytes)";
  }
  // Reached by elimination: the contents are not examined here.
  return "holds settings out of range";
}

}  // namespace folix
