// A lock on a database file held as another program holds it: through a
// descriptor of its own that the program's file layer knows nothing of.
//
//   ForeignLock other("CLIENTS.DBC", LOCK_EX);  // another FOLIX has it open
#ifndef FOLIX_TESTS_SUPPORT_FOREIGN_LOCK_H_
#define FOLIX_TESTS_SUPPORT_FOREIGN_LOCK_H_

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace folix::testing {

class ForeignLock {
 public:
  // Takes the flock `how` (LOCK_SH or LOCK_EX) on the existing file `path`;
  // a test failure when it cannot.
  ForeignLock(const char* path, int how) : fd_(open(path, O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(flock(fd_, how | LOCK_NB), 0) << path;
  }
  ~ForeignLock() {
    if (fd_ >= 0) close(fd_);
  }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

 private:
  int fd_;
};

}  // namespace folix::testing

#endif  // FOLIX_TESTS_SUPPORT_FOREIGN_LOCK_H_
