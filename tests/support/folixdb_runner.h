// Runs the folixdb tool (build/folixdb), or any other program, in the
// current working directory, for tests that prepare databases with it or
// check the files the program wrote.
//
//   ToolResult r = RunFolixdb({"check", "CLIENTS"});
//   EXPECT_EQ(r.exit_code, 0) << r.err;
#ifndef FOLIX_TESTS_SUPPORT_FOLIXDB_RUNNER_H_
#define FOLIX_TESTS_SUPPORT_FOLIXDB_RUNNER_H_

#include <string>
#include <string_view>
#include <vector>

namespace folix {

struct ToolResult {
  int exit_code = -1;  // the exit status, or -1 when it did not exit
  std::string out;     // everything it wrote to standard output
  std::string err;     // and to standard error
};

// Runs folixdb with `args`, feeding `input` on its standard input.
ToolResult RunFolixdb(const std::vector<std::string>& args,
                      std::string_view input = {});

// Runs the program `tool` (a path) with `args` the same way, with no
// terminal: standard input from `input`, the outputs kept.
ToolResult RunProgram(const std::string& tool, const std::vector<std::string>& args,
                      std::string_view input = {});

// Imports the CSV text `csv` (a header row naming the columns, then one row
// per client) into database `name`, creating it when missing; a test
// failure when the tool reports a problem.
void ImportClients(const std::string& name, std::string_view csv);

// The CSV export of database `name` in the given order ("name", "refno",
// "date" or "record"); a test failure when the tool fails.
std::string ExportClients(const std::string& name,
                          const std::string& order = "refno");

// True when `folixdb check` passes on database `name`; a failing check is
// reported with the tool's findings.
bool CheckPasses(const std::string& name);

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_FOLIXDB_RUNNER_H_
