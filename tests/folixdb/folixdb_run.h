// Runs build/folixdb as a separate process in the working directory.
#ifndef FOLIX_TESTS_FOLIXDB_FOLIXDB_RUN_H_
#define FOLIX_TESTS_FOLIXDB_FOLIXDB_RUN_H_

#include <string>
#include <vector>

namespace folix::testing {

struct ToolRun {
  int code = -1;     // the exit code (-1 when it did not exit normally)
  std::string out;   // standard output
  std::string err;   // standard error
};

// Runs folixdb with `args`, feeding `input` on standard input.
ToolRun RunFolixdb(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace folix::testing

#endif  // FOLIX_TESTS_FOLIXDB_FOLIXDB_RUN_H_
