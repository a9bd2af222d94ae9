// The kit's file routines: existence, the directory search, renaming and
// erasing groups of files, and the shell prompt.
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdlib>

#include "support/headless.h"

namespace folix {
namespace {

// Keeps the order of the search result, so the comparisons below also check how FindFiles sorts.
std::vector<std::string> Names(const std::vector<DosDirEntry>& found) {
  std::vector<std::string> names;
  for (const DosDirEntry& f : found) names.push_back(f.name);
  return names;
}

// A directory is listed in no fixed order, so the names are sorted by byte value: SALES.IXR comes
// before SALES.txt.
std::vector<std::string> DirNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a new fixture and with it a new Headless, whose own directory holds the files;
// the plain names used below refer to it.
class FilesTest : public ::testing::Test {
 protected:
  void WriteFileBytes(const std::string& name, std::string_view bytes) { h_.PutFile(name, bytes); }
  std::string ReadFileBytes(const std::string& name) { return h_.FileBytes(name); }
  Headless h_;
};

TEST_F(FilesTest, FileExistsWhateverTheCase) {
  WriteFileBytes("clients.dbc", "x");
  EXPECT_TRUE(FileExists("CLIENTS.DBC"));
  EXPECT_TRUE(FileExists("clients.dbc"));
  EXPECT_FALSE(FileExists("CLIENTS.IXR"));
  EXPECT_FALSE(FileExists(""));
  std::filesystem::create_directory("SUB.DBC");
  EXPECT_FALSE(FileExists("SUB.DBC"));  // a directory is no file
}

TEST_F(FilesTest, AFileThatCannotBeOpenedCountsAsMissing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens every file";
  WriteFileBytes("LOCKED.DBC", "x");
  ::chmod("LOCKED.DBC", 0);
  EXPECT_FALSE(FileExists("LOCKED.DBC"));
}

TEST_F(FilesTest, FindFilesFollowsDosWildcards) {
  for (const char* n : {"CLIENTS.DBC", "sales.dbc", "CLIENTS.IXR", "README", "a.b.DBC", "X.DBCX"}) {
    WriteFileBytes(n, "12345");
  }
  // The name fits "*.DBC", but the directory is absent from the lists below: the search gives
  // files only.
  std::filesystem::create_directory("DIR.DBC");
  // The wanted lists are in order without regard to case: a.b.DBC stands before CLIENTS.DBC,
  // though by byte value "C" comes first. The extension begins at the last dot, so a.b.DBC fits
  // "*.DBC", while "?.DB*" refuses it because its base "a.b" is longer than one character.
  struct Case { const char* pattern; std::vector<std::string> want; };
  const Case cases[] = {
      {"*.DBC", {"a.b.DBC", "CLIENTS.DBC", "sales.dbc"}},
      {"*.dbc", {"a.b.DBC", "CLIENTS.DBC", "sales.dbc"}},
      {"CLIENTS.*", {"CLIENTS.DBC", "CLIENTS.IXR"}},
      {"*.*", {"a.b.DBC", "CLIENTS.DBC", "CLIENTS.IXR", "README", "sales.dbc", "X.DBCX"}},
      {"*", {"README"}},
      {"?.DB*", {"X.DBCX"}},
      {"SALES.DB?", {"sales.dbc"}},
      {"NOTHING.*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(FindFiles(c.pattern)), c.want) << c.pattern;
  EXPECT_EQ(FindFiles("README")[0].size, 5);
}

TEST_F(FilesTest, RenameFilesMovesEveryExtensionOfTheBase) {
  for (const char* n : {"CLIENTS.DBC", "CLIENTS.IXR", "CLIENTS.IXD", "CLIENTS.IXN", "CLIENTS.BAK",
                        "clients.txt", "CLIENTSX.DBC", "OTHER.DBC"}) {
    // Each file holds its own first name, so its contents tell where it came from after the
    // renaming.
    WriteFileBytes(n, n);
  }
  // The base must match as a whole, which leaves CLIENTSX.DBC alone. Extensions keep their case:
  // clients.txt becomes SALES.txt.
  RenameFiles("CLIENTS", "SALES");
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"CLIENTSX.DBC", "OTHER.DBC", "SALES.BAK",
                                                  "SALES.DBC", "SALES.IXD", "SALES.IXN",
                                                  "SALES.IXR", "SALES.txt"}));
  EXPECT_EQ(ReadFileBytes("SALES.IXN"), "CLIENTS.IXN");
}

TEST_F(FilesTest, RenameNeverOverwritesAnExistingFile) {
  WriteFileBytes("OLD.DBC", "old");
  WriteFileBytes("OLD.IXR", "old");
  // The lower-case spelling matters: the file system would let NEW.DBC exist beside it, so the
  // rename has to look for the target without regard to case.
  WriteFileBytes("new.dbc", "precious");
  RenameFiles("OLD", "NEW");
  EXPECT_EQ(ReadFileBytes("new.dbc"), "precious");
  EXPECT_EQ(ReadFileBytes("OLD.DBC"), "old");
  // One refused file does not stop the group: OLD.IXR is still renamed after OLD.DBC had to stay.
  EXPECT_EQ(ReadFileBytes("NEW.IXR"), "old");
}

TEST_F(FilesTest, EraseFilesTakesEveryMatch) {
  for (const char* n : {"CLIENTS.DBC", "clients.ixr", "CLIENTS.IXD", "CLIENTS.DBT", "KEEP.DBC"}) {
    WriteFileBytes(n, "x");
  }
  // "DB*" takes the extensions DBC and DBT, and "IX*" below takes ixr and IXD in either case.
  EraseFiles("CLIENTS.DB*");
  EraseFiles("CLIENTS.IX*");
  EXPECT_EQ(DirNames(), std::vector<std::string>{"KEEP.DBC"});
  EraseFiles("NONE.*");  // nothing to do, nothing reported
  EXPECT_EQ(DirNames(), std::vector<std::string>{"KEEP.DBC"});
}

class PromptTest : public ::testing::Test {
 protected:
  Headless h_;  // puts the environment back afterwards
};

TEST_F(PromptTest, AnExistingPromptIsReplacedAndPs1Marked) {
  ::setenv("PROMPT", "$p$g", 1);
  ::setenv("PS1", "\\u@\\h:\\w\\$ ", 1);
  // PROMPT is set to the whole argument. PS1 keeps its old text and gets only the "{FOLIX} " part
  // in front, without the DOS codes $p$g, which mean nothing to a Unix shell.
  SetShellPrompt("$p$g{FOLIX} ");
  EXPECT_STREQ(std::getenv("PROMPT"), "$p$g{FOLIX} ");
  EXPECT_STREQ(std::getenv("PS1"), "{FOLIX} \\u@\\h:\\w\\$ ");
}

TEST_F(PromptTest, WithoutPromptTheDosDefaultComesFirst) {
  ::unsetenv("PROMPT");
  ::unsetenv("PS1");
  // With no PROMPT set, "$n$g" is put before the argument. With no PS1 either, the mark is
  // followed by a plain "$ ".
  SetShellPrompt("{FOLIX} ");
  EXPECT_STREQ(std::getenv("PROMPT"), "$n$g{FOLIX} ");
  EXPECT_STREQ(std::getenv("PS1"), "{FOLIX} $ ");
}

}  // namespace
}  // namespace folix
