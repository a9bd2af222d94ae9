// Installing the Linux way: the programs answer --help and --version
// without a terminal, `cmake --install` and the Debian package put the
// programs and manual pages where Linux users look for them, and the
// manual pages render without warnings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

namespace fs = std::filesystem;

// Both paths come from macros the build must define as string literals. The tests paste them
// between single quotes into shell command lines, so neither may hold a single quote.
const std::string kBuild = FOLIX_BUILD_DIR;
const std::string kSource = FOLIX_SOURCE_DIR;

// Runs a shell command line; its output in `out`.
ToolResult Shell(const std::string& command) { return RunProgram("/bin/sh", {"-c", command}); }

// `command -v` exits with 0 only when the shell can find the tool, so the exit code is the answer
// and the output is dropped. `tool` goes in unquoted and must be one plain word.
bool Have(const std::string& tool) { return Shell("command -v " + tool + " >/dev/null").exit_code == 0; }

// Every path under `root`, relative, sorted; links shown as "name -> target".
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string p = e.path().lexically_relative(root).string();
    if (e.is_symlink()) p += " -> " + fs::read_symlink(e.path()).string();
    // is_directory() follows links, so a link to a directory would be dropped without the second
    // test. Real directories are left out; their files stand for them.
    if (!e.is_directory() || e.is_symlink()) paths.push_back(p);
  }
  // The iterator promises no order, and the callers compare the result with a list written out in
  // order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Both install tests compare with this list, so it must stay in the byte order std::sort gives:
// capitals before small letters, and "folix-install.1" before "folix.1" because '-' comes before
// '.'. The link targets are relative, so they read the same under every prefix.
const std::vector<std::string> kInstalled = {
    "bin/folix -> ../lib/folix/folix",
    "bin/folix-install -> ../lib/folix/install",
    "bin/folixdb -> ../lib/folix/folixdb",
    "lib/folix/FOLIX.DOC",
    "lib/folix/README",
    "lib/folix/folix",
    "lib/folix/folixdb",
    "lib/folix/install",
    "share/doc/folix/FOLIX.DOC",
    "share/doc/folix/README",
    "share/man/man1/folix-install.1",
    "share/man/man1/folix.1",
    "share/man/man1/folixdb.1",
};

TEST(ProgramsTest, AnswerHelpAndVersionWithoutATerminal) {
  struct Case {
    std::string program, arg, starts;
  };
  const Case cases[] = {
      {"folix", "--version", "folix 1."},
      {"folix", "--help", "usage: folix [D | NAME]"},
      {"folixdb", "--version", "folixdb 1."},
      {"folixdb", "--help", "usage: folixdb COMMAND"},
      {"dist/install", "--version", "install (FOLIX) 1."},
      {"dist/install", "--help", "usage: install"},
  };
  for (const Case& c : cases) {
    const ToolResult r = RunProgram(kBuild + "/" + c.program, {c.arg});
    EXPECT_EQ(r.exit_code, 0) << c.program << " " << c.arg << ": " << r.err;
    // Only the major version is pinned: "folix 1.0" and "folix 1.7" both pass, "folix 2.0" does
    // not.
    EXPECT_TRUE(r.out.starts_with(c.starts)) << c.program << " " << c.arg << ": " << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << "terminal control in " << c.program;
    EXPECT_EQ(r.err, "") << c.program;
  }
}

// Without a terminal the program itself refuses to start (and says so).
TEST(ProgramsTest, FolixWithoutATerminalSaysSo) {
  const ToolResult r = RunProgram(kBuild + "/folix", {});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err, "");
}

TEST(DistributionTest, FolderHoldsTheFiveFiles) {
  const std::string dist = kBuild + "/dist";
  // The lists must be equal, so an extra file in the folder fails the test just as a missing one
  // does.
  EXPECT_EQ(Tree(dist), (std::vector<std::string>{"FOLIX.DOC", "README", "folix", "folixdb", "install"}));
  for (const char* program : {"install", "folix", "folixdb"}) {
    EXPECT_EQ(access((dist + "/" + program).c_str(), X_OK), 0) << program;
  }
  EXPECT_EQ(testing::ReadWholeFile(dist + "/FOLIX.DOC"), testing::ReadWholeFile(kSource + "/doc/FOLIX.DOC"));
}

TEST(InstallTest, CmakeInstallPutsProgramsAndManualPages) {
  testing::ScopedTempDir prefix;
  // --prefix overrides the prefix the build was configured with, so the files land in the
  // temporary directory.
  const ToolResult r = Shell("cmake --install '" + kBuild + "' --prefix '" + prefix.path() + "'");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(Tree(prefix.path()), kInstalled);
  for (const char* program : {"folix", "folixdb", "folix-install"}) {
    // access() follows links, so this also proves that each relative link in bin leads to a file
    // that can be run.
    EXPECT_EQ(access((prefix.path() + "/bin/" + program).c_str(), X_OK), 0) << program;
  }
  const ToolResult v = RunProgram(prefix.path() + "/bin/folix", {"--version"});
  EXPECT_TRUE(v.out.starts_with("folix 1.")) << v.out << v.err;
}

TEST(InstallTest, DebianPackageHoldsTheSameTree) {
  if (!Have("cpack") || !Have("dpkg-deb")) GTEST_SKIP() << "cpack or dpkg-deb missing";
  testing::ScopedTempDir out;
  const ToolResult r = Shell("cd '" + kBuild + "' && cpack -G DEB -B '" + out.path() + "'");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // The `*` stands outside the quotes so that the shell expands it; the test need not know the
  // rest of the package's file name.
  const ToolResult list = Shell("dpkg-deb -c '" + out.path() + "'/folix_*.deb");
  ASSERT_EQ(list.exit_code, 0) << list.err;
  std::vector<std::string> paths;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    // A listing line has mode, owner, size and time before the path. From "... ./usr/bin/folix ->
    // ../lib/folix/folix" the six characters of "./usr/" are skipped, which leaves "bin/folix ->
    // ../lib/folix/folix", the form Tree() gives.
    const size_t at = line.find("./usr/");
    // Directories end in "/" in the listing and are left out, as in Tree().
    if (at == std::string::npos || line.ends_with("/")) continue;
    paths.push_back(line.substr(at + 6));
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, kInstalled);
  // Asked for two fields, dpkg-deb prints each with its name in front, which the search for
  // "Package: folix" relies on; for a single field it prints the bare value.
  const ToolResult info = Shell("dpkg-deb -f '" + out.path() + "'/folix_*.deb Package Depends");
  EXPECT_NE(info.out.find("Package: folix"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("libncursesw6"), std::string::npos) << info.out;
}

TEST(ManualPagesTest, RenderWithoutWarnings) {
  if (!Have("man")) GTEST_SKIP() << "man is missing";
  for (const std::string page : {"folix.1", "folixdb.1", "folix-install.1"}) {
    // -l reads the page from the source tree instead of searching the installed manuals, and
    // MANWIDTH fixes the line width whatever the environment says. Warnings come on stderr, so it
    // must be empty.
    const ToolResult r =
        Shell("MANWIDTH=80 man --warnings=w -l '" + kSource + "/doc/" + page + "'");
    EXPECT_EQ(r.exit_code, 0) << page << ": " << r.err;
    EXPECT_EQ(r.err, "") << page;
    EXPECT_NE(r.out.find("NAME"), std::string::npos) << page;
    EXPECT_NE(r.out.find("SYNOPSIS"), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace folix
