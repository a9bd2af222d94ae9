// Runs build/folixdb as a separate process (see folixdb_run.h).
#include "folixdb/folixdb_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace folix::testing {
namespace {

// The argument quoted for /bin/sh.
std::string ShellQuoted(const std::string& arg) {
  // Single quotes keep sh from expanding anything inside them. A quote in the text has to close
  // the string, add an escaped quote and reopen it: a'b becomes 'a'\''b'. An empty argument
  // becomes a pair of quotes, so it still counts as an argument.
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

// The three scratch files have fixed names in the working directory, so two runs there must not
// overlap. The prefix goes in unquoted for the shell to interpret.
ToolRun RunFolixdbWith(const std::string& prefix, const std::vector<std::string>& args,
                       const std::string& input) {
  WriteWholeFile(".folixdb_in", input);
  std::string command = prefix + ShellQuoted(std::string(FOLIX_BUILD_DIR) + "/folixdb");
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  command += " <.folixdb_in >.folixdb_out 2>.folixdb_err";
  int status = std::system(command.c_str());
  ToolRun run;
  // Without a normal exit, code keeps its default of -1.
  if (status != -1 && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.out = ReadWholeFile(".folixdb_out");
  run.err = ReadWholeFile(".folixdb_err");
  std::remove(".folixdb_in");
  std::remove(".folixdb_out");
  std::remove(".folixdb_err");
  return run;
}

ToolRun RunFolixdb(const std::vector<std::string>& args, const std::string& input) {
  return RunFolixdbWith("", args, input);
}

ToolRun RunFolixdbUnprivileged(const std::vector<std::string>& args, bool* possible,
                               const std::string& input) {
  *possible = true;
  if (geteuid() != 0) return RunFolixdbWith("", args, input);
  *possible = std::system("command -v setpriv >/dev/null 2>&1") == 0;
  if (!*possible) return ToolRun{};
  // The trailing space separates setpriv's options from the quoted program path.
  return RunFolixdbWith("setpriv --reuid=65534 --regid=65534 --clear-groups ", args, input);
}

}  // namespace folix::testing
