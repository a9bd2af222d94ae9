// A fresh temporary directory for one test, made the working directory for
// the test's lifetime and removed with everything in it afterwards.
#ifndef FOLIX_TESTS_SUPPORT_TEMP_DIR_H_
#define FOLIX_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>

namespace folix::testing {

class ScopedTempDir {
 public:
  // Creates the directory under the system's temporary folder and changes
  // into it.
  ScopedTempDir();
  // Changes back to the previous working directory and removes the
  // directory tree.
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// The whole content of the file at `path` ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);
// Replaces the file at `path` with `bytes`.
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace folix::testing

#endif  // FOLIX_TESTS_SUPPORT_TEMP_DIR_H_
