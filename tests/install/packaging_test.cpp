// Installing the Linux way: the programs answer --help and --version
// without a terminal, `cmake --install` and the Debian package put the
// programs and manual pages where Linux users look for them, and the
// manual pages render without warnings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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

// The options a text names: "-x" or "--word" standing at the start of a
// line or after a blank, "[", "|", "(", ",", or a quote.
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool starts = i == 0 || std::string_view(" \t\n[|(,'\"").find(text[i - 1]) != std::string_view::npos;
    if (text[i] != '-' || !starts) continue;
    const size_t j = i + (i + 1 < text.size() && text[i + 1] == '-' ? 2 : 1);
    if (j >= text.size() || text[j] < 'a' || text[j] > 'z') continue;
    size_t end = j;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') ||
                                 (text[end] >= '0' && text[end] <= '9') || text[end] == '-')) {
      ++end;
    }
    found.insert(text.substr(i, end - i));
    i = end;
  }
  return found;
}

const std::vector<std::string> kInstalled = {
    "bin/folix -> ../lib/folix/folix",
    "bin/folix-install -> ../lib/folix/folix-install",
    "bin/folixdb -> ../lib/folix/folixdb",
    "lib/folix/folix",
    "lib/folix/folix-install",
    "lib/folix/folixdb",
    "share/doc/folix/FOLIX.DOC",
    "share/doc/folix/README",
    "share/doc/folix/changelog.gz",
    "share/doc/folix/copyright",
    "share/man/man1/folix-install.1.gz",
    "share/man/man1/folix.1.gz",
    "share/man/man1/folixdb.1.gz",
};

// The programs of an installed tree under `prefix`.
const char* const kInstalledPrograms[] = {"lib/folix/folix", "lib/folix/folixdb",
                                          "lib/folix/folix-install"};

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
      {"dist/install", "--help", "usage: install\n"},
      {"folix-install", "--version", "folix-install (FOLIX) 1."},
      {"folix-install", "--help", "usage: folix-install\n"},
  };
  for (const Case& c : cases) {
    const ToolResult r = RunProgram(kBuild + "/" + c.program, {c.arg});
    EXPECT_EQ(r.exit_code, 0) << c.program << " " << c.arg << ": " << r.err;
    EXPECT_TRUE(r.out.starts_with(c.starts)) << c.program << " " << c.arg << ": " << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << "terminal control in " << c.program;
    EXPECT_EQ(r.err, "") << c.program;
  }
}

// An option FOLIX does not know, or a second database, is a wrong command
// line: the usage on standard error and exit code 2, before the terminal is
// touched (these run without one). "--" lets a database be named "-A".
TEST(ProgramsTest, FolixRefusesUnknownOptionsAndExtraArguments) {
  const std::vector<std::vector<std::string>> lines = {
      {"-x"}, {"--bogus"}, {"a", "b"}, {"--version", "--bogus"}, {"--help", "x"},
      {"--", "a", "b"}, {"-D"},
  };
  for (const auto& args : lines) {
    const ToolResult r = RunProgram(kBuild + "/folix", args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find("usage: folix [D | NAME]"), std::string::npos) << args[0] << ": " << r.err;
    EXPECT_EQ(r.out, "") << args[0];
  }
  const ToolResult bogus = RunProgram(kBuild + "/folix", {"--bogus"});
  EXPECT_NE(bogus.err.find("unknown option '--bogus'"), std::string::npos) << bogus.err;
  const ToolResult extra = RunProgram(kBuild + "/folix", {"a", "b"});
  EXPECT_NE(extra.err.find("unexpected argument 'b'"), std::string::npos) << extra.err;
  // A name after "--" goes on to the terminal, which is missing here.
  const ToolResult dashed = RunProgram(kBuild + "/folix", {"--", "-A"});
  EXPECT_EQ(dashed.exit_code, 1) << dashed.err;
  EXPECT_NE(dashed.err.find("must be a terminal"), std::string::npos) << dashed.err;
}

// The installer names itself as it was started, never by the path of the
// program it resolved to (/usr/lib/folix/...): here without a terminal.
TEST(ProgramsTest, TheInstallerNamesItselfAsStarted) {
  for (const std::string program : {"folix-install", "dist/install"}) {
    const ToolResult r = RunProgram(kBuild + "/" + program, {});
    EXPECT_EQ(r.exit_code, 1) << program;
    const std::string name = program.substr(program.rfind('/') + 1);
    EXPECT_TRUE(r.err.starts_with(name + ": the standard input and output must be a terminal"))
        << program << ": " << r.err;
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

// Installed stripped, the programs carry no symbols or debugging
// information, and each is hardened as Debian builds are: a position-
// independent executable with read-only relocations bound at start.
TEST(InstallTest, StrippedInstallGivesSmallHardenedPrograms) {
  if (!Have("readelf")) GTEST_SKIP() << "readelf is missing";
  testing::ScopedTempDir prefix;
  const ToolResult r =
      Shell("cmake --install '" + kBuild + "' --strip --prefix '" + prefix.path() + "'");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  for (const char* program : kInstalledPrograms) {
    const std::string path = prefix.path() + "/" + program;
    const ToolResult sections = Shell("readelf -S -W '" + path + "'");
    ASSERT_EQ(sections.exit_code, 0) << program << sections.err;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << program << " is not stripped";
    EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos) << program;
    const ToolResult header = Shell("readelf -h -l -d -W '" + path + "'");
    EXPECT_NE(header.out.find("DYN (Position-Independent Executable"), std::string::npos)
        << program << " is no PIE";
    EXPECT_NE(header.out.find("GNU_RELRO"), std::string::npos) << program << " has no RELRO";
    EXPECT_NE(header.out.find("BIND_NOW"), std::string::npos) << program << " binds lazily";
  }
}

TEST(InstallTest, DebianPackageHoldsTheSameTree) {
  if (!Have("cpack") || !Have("dpkg-deb")) GTEST_SKIP() << "cpack or dpkg-deb missing";
  testing::ScopedTempDir out;
  const ToolResult r = Shell("cd '" + kBuild + "' && cpack -G DEB -B '" + out.path() + "'");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const ToolResult list = Shell("dpkg-deb -c '" + out.path() + "'/folix_*.deb");
  ASSERT_EQ(list.exit_code, 0) << list.err;
  std::vector<std::string> paths;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("./usr/");
    if (at == std::string::npos || line.ends_with("/")) continue;
    paths.push_back(line.substr(at + 6));
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, kInstalled);
  const ToolResult info = Shell("dpkg-deb -f '" + out.path() + "'/folix_*.deb Package Depends");
  EXPECT_NE(info.out.find("Package: folix"), std::string::npos) << info.out;
  // The programs write the screen through terminfo alone: the package
  // needs no screen library.
  EXPECT_EQ(info.out.find("libncursesw6"), std::string::npos) << info.out;
  // The library versions the programs need (GLIBC 2.34 and later).
  EXPECT_NE(info.out.find("libc6 (>= 2."), std::string::npos) << info.out;
  const ToolResult about = Shell("dpkg-deb -f '" + out.path() + "'/folix_*.deb Description Maintainer");
  EXPECT_NE(about.out.find("\n FOLIX keeps the clients of a small business"), std::string::npos)
      << about.out;  // an extended description
  EXPECT_EQ(about.out.find("localhost"), std::string::npos) << about.out;
}

// The options each program's --help tells are the options its manual page
// tells, and every option of the page's synopsis is in the --help; for
// folixdb also every command and its own --help. (Manual pages are
// rendered as plain ASCII text.)
TEST(ManualPagesTest, TellTheSameOptionsAsTheHelp) {
  if (!Have("man")) GTEST_SKIP() << "man is missing";
  struct Case {
    std::string page;
    std::vector<std::vector<std::string>> helps;  // arguments of the program
    std::string program;
  };
  std::vector<std::vector<std::string>> folixdb_helps = {{"--help"}};
  const ToolResult overview = RunProgram(kBuild + "/folixdb", {"--help"});
  // The overview lists each command on a line "  folixdb COMMAND ...".
  std::set<std::string> commands;
  std::istringstream lines(overview.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  folixdb ") || line.size() < 11 || line[10] < 'a' || line[10] > 'z') continue;
    commands.insert(line.substr(10, line.find(' ', 10) - 10));
  }
  EXPECT_GE(commands.size(), 9u) << overview.out;
  for (const std::string& command : commands) folixdb_helps.push_back({"help", command});
  const Case cases[] = {
      {"folix.1", {{"--help"}}, "folix"},
      {"folixdb.1", folixdb_helps, "folixdb"},
      {"folix-install.1", {{"--help"}}, "folix-install"},
  };
  for (const Case& c : cases) {
    const ToolResult page =
        Shell("LC_ALL=C MANWIDTH=1000 man -l '" + kSource + "/doc/" + c.page + "' 2>/dev/null");
    ASSERT_EQ(page.exit_code, 0) << c.page;
    std::string help;
    for (const auto& args : c.helps) {
      const ToolResult r = RunProgram(kBuild + "/" + c.program, args);
      EXPECT_EQ(r.exit_code, 0) << c.program << " " << args.back() << ": " << r.err;
      help += r.out;
    }
    // The synopsis holds the program's own options only (the rest of the
    // page also quotes other commands, such as lp -d).
    const size_t from = page.out.find("SYNOPSIS"), to = page.out.find("DESCRIPTION");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << c.page;
    const std::set<std::string> in_page = OptionsIn(page.out), in_help = OptionsIn(help);
    const std::set<std::string> in_synopsis = OptionsIn(page.out.substr(from, to - from));
    for (const std::string& o : in_help) {
      EXPECT_TRUE(in_page.count(o)) << c.page << " does not tell " << o << " of " << c.program << " --help";
    }
    for (const std::string& o : in_synopsis) {
      EXPECT_TRUE(in_help.count(o)) << c.program << " --help does not tell " << o << " of " << c.page;
    }
    if (c.program == "folixdb") {
      for (const std::string& command : commands) {
        EXPECT_NE(page.out.find("folixdb " + command), std::string::npos) << command;
      }
    }
  }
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
