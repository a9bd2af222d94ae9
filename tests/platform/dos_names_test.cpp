/*
 * Checks how DOS file names meet a file system that tells upper from lower case. DosWildcardMatch
 * and SameDosName are given two strings to compare, while ResolveDosName looks at the disk and
 * gives back the spelling found there, directory by directory. A name that is not found comes back
 * as it was passed, so a caller can use the result to create the file.
 */
#include "platform/dos_names.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ScopedTempDir;
using testing::WriteWholeFile;

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosWildcardMatch, FollowsTheDosSearch) {
  // Name and extension are matched as two fields. "*.*" takes README because the second star
  // accepts an empty extension, while "*" alone asks for an empty extension and so refuses
  // README.TXT. In "LSTCFMT?.DEF" the "?" takes the 1 of LstCFmt10 and the 0 is left over, so
  // there is no match. In "A?C.TXT" the "?" may match the end of A, but the C then has nothing to
  // match.
  const WildcardCase cases[] = {
      {"*.DBC", "CLIENTS.DBC", true},
      {"*.DBC", "clients.dbc", true},
      {"*.DBC", "CLIENTS.IXR", false},
      {"*.DBC", "CLIENTS", false},
      {"*.DBC", "CLIENTS.DBCX", false},
      {"CLIENTS.*", "CLIENTS.IXN", true},
      {"CLIENTS.*", "clients", true},
      {"CLIENTS.*", "CLIENTSX.IXN", false},
      {"*.*", "README", true},
      {"*.*", "a.b", true},
      {"*.*", ".hidden", true},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"LSTCFMT?.DEF", "LstCFmt3.def", true},
      {"LSTCFMT?.DEF", "LstCFmt.def", true},  // "?" matches the end of the field
      {"LSTCFMT?.DEF", "LstCFmt10.def", false},
      {"A?C.TXT", "A.TXT", false},
      {"A*Z.TXT", "ABC.TXT", true},  // after "*" the field is ignored
      {"???.*", "AB", true},
      {"???.*", "ABCD", false},
      {"C?IENTS.DB?", "CLIENTS.DBC", true},
      {"CLIENTS.DBC", "Clients.Dbc", true},
      {"CLIENTS.DBC", "CLIENTS.DB", false},
      {"", "", true},
      {"", "A", false},
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.matches)
        << "pattern " << c.pattern << " name " << c.name;
  }
}

TEST(SameDosName, IgnoresOnlyAsciiCase) {
  EXPECT_TRUE(SameDosName("Clients.Dbc", "CLIENTS.DBC"));
  EXPECT_FALSE(SameDosName("CLIENTS.DBC", "CLIENTS.DB"));
  EXPECT_FALSE(SameDosName("\x82", "\x90"));  // é and É are different names
}

TEST(ResolveDosName, FindsAnExistingFileWhateverItsCase) {
  ScopedTempDir dir;
  WriteWholeFile("clients.dbc", "x");
  EXPECT_EQ(ResolveDosName("CLIENTS.DBC"), "clients.dbc");
  EXPECT_EQ(ResolveDosName("clients.dbc"), "clients.dbc");
  EXPECT_EQ(ResolveDosName("Clients.Dbc"), "clients.dbc");
}

TEST(ResolveDosName, KeepsANewNameExactlyAsBuilt) {
  ScopedTempDir dir;
  EXPECT_EQ(ResolveDosName("NEW.DBC"), "NEW.DBC");
  // A missing directory is no error here either: the whole path stays as given.
  EXPECT_EQ(ResolveDosName("nodir/NEW.DBC"), "nodir/NEW.DBC");
  EXPECT_EQ(ResolveDosName(""), "");
}

TEST(ResolveDosName, ResolvesDirectoriesAndPrefersAnExactSpelling) {
  ScopedTempDir dir;
  ASSERT_EQ(mkdir("Data", 0755), 0);
  WriteWholeFile("Data/Folix.def", "x");
  EXPECT_EQ(ResolveDosName("DATA/FOLIX.DEF"), "Data/Folix.def");
  EXPECT_EQ(ResolveDosName(dir.path() + "/DATA/FOLIX.DEF"), dir.path() + "/Data/Folix.def");
  // A new file in an existing directory: the directory as on disk, the name
  // as built.
  EXPECT_EQ(ResolveDosName("data/NEW.LST"), "Data/NEW.LST");
  // The two files can only exist side by side where the file system is case sensitive.
  WriteWholeFile("A.TXT", "1");
  WriteWholeFile("a.txt", "2");
  EXPECT_EQ(ResolveDosName("a.txt"), "a.txt");
  // Neither file is spelled A.txt and both match without case. "A" (0x41) sorts before "a" (0x61),
  // so A.TXT is taken, whatever order the directory lists them in.
  EXPECT_EQ(ResolveDosName("A.txt"), "A.TXT");  // the first in byte order
}

}  // namespace
}  // namespace folix
