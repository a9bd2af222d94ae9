// Files of a shared folder by their exact names (see folder_files.h).
#include "platform/folder_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/file_faults.h"

namespace folix {

bool ListFolder(std::string_view dir, std::string_view suffix, FolderListing* listing,
                std::string* error) {
  // Cleared before the folder is opened, so a failure leaves both lists empty.
  listing->files.clear();
  listing->others.clear();
  const std::string d(dir);
  DIR* handle = opendir(d.c_str());
  if (handle == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  while (const dirent* e = readdir(handle)) {
    const std::string name = e->d_name;
    // The length test must come first, since the subtraction would wrap round for a name shorter
    // than the suffix. An empty suffix matches every name, and then "." and ".." land in others.
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    struct stat st;
    // lstat does not follow links, so a link to a regular file goes to others. An entry removed
    // since readdir gave its name is skipped.
    if (lstat((d + "/" + name).c_str(), &st) != 0) continue;
    (S_ISREG(st.st_mode) ? listing->files : listing->others).push_back(name);
  }
  closedir(handle);
  std::sort(listing->files.begin(), listing->files.end());
  std::sort(listing->others.begin(), listing->others.end());
  return true;
}

FileStart ReadFolderFile(std::string_view path, size_t limit, std::string* bytes, size_t* size) {
  bytes->clear();
  *size = 0;
  // O_NOFOLLOW makes open fail on a link as the last part of the path; O_NONBLOCK lets a FIFO
  // without a writer open at once, to be turned away below.
  const int fd = open(std::string(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileStart::kCannotOpen;
  struct stat st;
  // Asks the open descriptor, not the path, so the file tested is the one read even if the name is
  // replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileStart::kNotRegular;
  }
  *size = static_cast<size_t>(st.st_size);
  // With limit 100 and a file of 250 bytes, 100 are read and size says 250, which shows the caller
  // the cut.
  bytes->resize(std::min(limit, *size));
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = FaultableRead(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      bytes->clear();
      return FileStart::kCannotOpen;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // A file that shrank after fstat ends early; this drops the unread zero bytes at the end.
  bytes->resize(got);
  close(fd);
  return FileStart::kRead;
}

bool MakeFolder(std::string_view dir, std::string* error) {
  const std::string d(dir);
  // An existing name is not yet success: the stat below decides whether it is a folder.
  if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "it is no folder";
    return false;
  }
  return true;
}

}  // namespace folix
