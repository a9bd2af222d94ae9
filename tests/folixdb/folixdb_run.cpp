// Runs build/folixdb as a separate process (see folixdb_run.h).
#include "folixdb/folixdb_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace folix::testing {
namespace {

// The argument quoted for /bin/sh.
std::string ShellQuoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

ToolRun RunFolixdb(const std::vector<std::string>& args, const std::string& input) {
  WriteWholeFile(".folixdb_in", input);
  std::string command = ShellQuoted(std::string(FOLIX_BUILD_DIR) + "/folixdb");
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  command += " <.folixdb_in >.folixdb_out 2>.folixdb_err";
  int status = std::system(command.c_str());
  ToolRun run;
  if (status != -1 && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.out = ReadWholeFile(".folixdb_out");
  run.err = ReadWholeFile(".folixdb_err");
  std::remove(".folixdb_in");
  std::remove(".folixdb_out");
  std::remove(".folixdb_err");
  return run;
}

}  // namespace folix::testing
