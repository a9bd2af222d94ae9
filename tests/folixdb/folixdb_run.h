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

// As RunFolixdb, with `prefix` put before the command in the /bin/sh
// command line ("ulimit -f 8; ", a program that runs the rest).
ToolRun RunFolixdbWith(const std::string& prefix, const std::vector<std::string>& args,
                       const std::string& input = "");

// As RunFolixdb, but as a user without the right to change files it does not
// own (root otherwise writes read-only files), so that read-only files are
// read-only to it. False in `*possible` when this cannot be arranged.
ToolRun RunFolixdbUnprivileged(const std::vector<std::string>& args, bool* possible,
                               const std::string& input = "");

}  // namespace folix::testing

#endif  // FOLIX_TESTS_FOLIXDB_FOLIXDB_RUN_H_
