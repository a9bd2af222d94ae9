// Directory search, rename, erase, directories, paths and date stamps.
#include "platform/dos_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos_file.h"
#include "support/headless.h"

namespace folix {
namespace {

// Tries the DOS-style directory calls on a small real directory and compares their results and
// error codes. Names reduces a pattern search to its file names in the order found, which the
// expected lists rely on. SetUp builds files and directories in mixed case, because lookups must
// find a name whatever its spelling while results show the spelling on disk. Many steps build on
// the one before, such as a rename followed by another of the renamed file, so their order
// matters.
std::vector<std::string> Names(std::string_view pattern) {
  std::vector<std::string> names;
  for (const DosDirEntry& e : ListMatchingFiles(pattern)) names.push_back(e.name);
  return names;
}

using Strings = std::vector<std::string>;

class DosDirTest : public ::testing::Test {
 protected:
  // Directories are made by relative path, which works because h_ has already made its own
  // directory the current one. SUB.DBC is a directory with a data file's extension, there to prove
  // that searches return regular files only.
  void SetUp() override {
    h_.PutFile("clients.dbc", "12345");
    h_.PutFile("OTHER.DBC", "");
    h_.PutFile("Clients.Ixr", "x");
    h_.PutFile("notes.txt", "abc");
    h_.PutFile("noext", "");
    std::filesystem::create_directory("SUB.DBC");
    std::filesystem::create_directory("Sub");
    h_.PutFile("Sub/inner.TXT", "1");
  }
  Headless h_;
};

TEST_F(DosDirTest, WildcardSearchOverRegularFilesWithoutCase) {
  // Matching ignores case but sorting doesn't: capitals come first, so OTHER.DBC precedes
  // clients.dbc.
  EXPECT_EQ(Names("*.DBC"), (Strings{"OTHER.DBC", "clients.dbc"}));
  EXPECT_EQ(Names("clients.*"), (Strings{"Clients.Ixr", "clients.dbc"}));
  EXPECT_EQ(Names("*.*"), (Strings{"Clients.Ixr", "OTHER.DBC", "clients.dbc", "noext", "notes.txt"}));
  // Without a dot the pattern matches only names that have no extension, whereas *.* takes those
  // too.
  EXPECT_EQ(Names("*"), (Strings{"noext"}));
  EXPECT_EQ(Names("?????.TXT"), (Strings{"notes.txt"}));
  // The directory part is also found without case, and the names come back without it.
  EXPECT_EQ(Names("sub/*.txt"), (Strings{"inner.TXT"}));
  EXPECT_TRUE(Names("*.ZZZ").empty());
}

TEST_F(DosDirTest, FindFirstAndNextGiveNameAndSize) {
  DosSearch s;
  ASSERT_EQ(FindFirst("*.dbc", &s), kIoOk);
  EXPECT_EQ(s.entry.name, "OTHER.DBC");
  EXPECT_EQ(s.entry.size, 0);
  ASSERT_EQ(FindNext(&s), kIoOk);
  EXPECT_EQ(s.entry.name, "clients.dbc");
  EXPECT_EQ(s.entry.size, 5);
  EXPECT_EQ(FindNext(&s), kIoNoMoreFiles);
  // The end is lasting: asking again repeats the code instead of starting over.
  EXPECT_EQ(FindNext(&s), kIoNoMoreFiles);
  EXPECT_EQ(FindFirst("*.ZZZ", &s), kIoNoMoreFiles);
  // A missing directory has its own code, distinct from a directory in which nothing matches.
  EXPECT_EQ(FindFirst("missing/*.DBC", &s), kIoPathNotFound);
}

TEST_F(DosDirTest, RenameFindsTheSourceWhateverItsCase) {
  EXPECT_EQ(RenameDosFile("NOTES.TXT", "MEMO.TXT"), kIoOk);
  EXPECT_TRUE(h_.HasFile("MEMO.TXT"));
  EXPECT_FALSE(h_.HasFile("notes.txt"));
  EXPECT_EQ(RenameDosFile("MEMO.TXT", "OTHER.DBC"), kIoAccessDenied);  // no replacing
  // The target matches an existing file without case, but it is the source itself, so this is no
  // collision.
  EXPECT_EQ(RenameDosFile("memo.txt", "Memo.Txt"), kIoOk);              // respelling
  EXPECT_TRUE(h_.HasFile("Memo.Txt"));
  EXPECT_EQ(RenameDosFile("GONE.TXT", "X.TXT"), kIoFileNotFound);
  EXPECT_EQ(RenameDosFile("nodir/GONE.TXT", "X.TXT"), kIoPathNotFound);
}

TEST_F(DosDirTest, EraseAndDirectories) {
  EXPECT_EQ(EraseDosFile("NOEXT"), kIoOk);
  EXPECT_FALSE(h_.HasFile("noext"));
  EXPECT_EQ(EraseDosFile("NOEXT"), kIoFileNotFound);
  EXPECT_EQ(EraseDosFile("SUB.DBC"), kIoAccessDenied);
  EXPECT_EQ(MakeDirectory("NEW"), kIoOk);
  EXPECT_EQ(MakeDirectory("new"), kIoAccessDenied);  // exists, whatever the case
  EXPECT_EQ(MakeDirectory("no/such/parent"), kIoPathNotFound);
  EXPECT_EQ(ChangeDirectory("new"), kIoOk);
  // The path shows the name as created, NEW, although the change asked for new.
  EXPECT_EQ(CurrentDirectory(), h_.Dir() + "/NEW");
  // Going back up is needed for the relative names below, and so that NEW is not the current
  // directory when it is removed.
  EXPECT_EQ(ChangeDirectory(".."), kIoOk);
  EXPECT_EQ(ChangeDirectory("nowhere"), kIoPathNotFound);
  EXPECT_EQ(RemoveDirectory("sub"), kIoAccessDenied);  // not empty
  EXPECT_EQ(RemoveDirectory("NEW"), kIoOk);
}

TEST_F(DosDirTest, ExpandPath) {
  const std::string d = h_.Dir();
  // Neither a nor b exists; the dots are resolved in the text alone.
  EXPECT_EQ(ExpandPath("a/../b/./c"), d + "/b/c");
  EXPECT_EQ(ExpandPath("SUB\\INNER.TXT"), d + "/Sub/inner.TXT");  // found without case
  EXPECT_EQ(ExpandPath("."), d);
  EXPECT_EQ(ExpandPath("/usr//lib/"), "/usr/lib");
  EXPECT_EQ(ExpandPath("/.."), "/");
  // A name not on disk keeps its spelling, and the trailing slash is dropped.
  EXPECT_EQ(ExpandPath("new.dir/"), d + "/new.dir");
}

TEST(SplitPathTest, TakesBothSeparators) {
  // dir keeps its trailing separator and ext its dot, so the three parts joined give the path
  // again. Only the last dot after the last separator starts an extension: a.b.c splits into a.b
  // and .c, and dir.d/file has none.
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"/usr/local/FOLIX.EXE", "/usr/local/", "FOLIX", ".EXE"},
      {"C:\\FOLIX\\FOLIX.EXE", "C:\\FOLIX\\", "FOLIX", ".EXE"},
      {"a\\b/c.d", "a\\b/", "c", ".d"},
      {"CLIENTS", "", "CLIENTS", ""},
      {"dir.d/file", "dir.d/", "file", ""},
      {"a.b.c", "", "a.b", ".c"},
      {"trail/", "trail/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
  }
}

TEST_F(DosDirTest, DateStamps) {
  const LocalTime t{1994, 7, 15, 13, 5, 8, 0};
  const uint32_t packed = PackDosTime(t);
  // The date is the high word, with years counted from 1980: 1994 gives 14, and the word is 7168 +
  // 224 + 15 = 7407.
  EXPECT_EQ(packed >> 16, (14u << 9) | (7u << 5) | 15u);
  // Seconds are stored in steps of two, so 8 becomes 4.
  EXPECT_EQ(packed & 0xFFFF, (13u << 11) | (5u << 5) | 4u);
  const LocalTime back = UnpackDosTime(packed);
  EXPECT_EQ(back.year, 1994);
  EXPECT_EQ(back.day, 15);
  // An even second survives the round trip; an odd one could not.
  EXPECT_EQ(back.second, 8);
  ASSERT_EQ(SetFileStamp("NOTES.TXT", packed), kIoOk);
  uint32_t read = 0;
  ASSERT_EQ(GetFileStamp("notes.txt", &read), kIoOk);
  EXPECT_EQ(read, packed);
  ASSERT_EQ(CopyFileStamp("notes.txt", "noext"), kIoOk);
  ASSERT_EQ(GetFileStamp("noext", &read), kIoOk);
  EXPECT_EQ(read, packed);
  EXPECT_EQ(GetFileStamp("missing", &read), kIoFileNotFound);
}

}  // namespace
}  // namespace folix
