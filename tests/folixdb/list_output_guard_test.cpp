// folixdb list -o never writes over a database or settings file, never
// through a link and never into a pipe, device or folder: exit code 2, the
// directory exactly as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "listing/list_fixture.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"

namespace folix {
namespace {

// Every entry of the directory `dir` (and of its folder "sub"): its kind
// and, for a regular file, its bytes.
std::map<std::string, std::string> DirectoryImage(const std::string& dir) {
  std::map<std::string, std::string> image;
  // Only this one level is walked, with "sub" as a second root. Before "sub" exists, opendir fails
  // and it is skipped. The full path is the key, so equal names in the two folders stay apart.
  for (const std::string& folder : {dir, dir + "/sub"}) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) continue;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "/" + name;
      struct stat st;
      // lstat describes the link itself, so a dangling link still gets an entry and a link to a
      // database file is not read as that file.
      if (lstat(path.c_str(), &st) != 0) continue;
      std::string what = S_ISLNK(st.st_mode) ? "link" : S_ISFIFO(st.st_mode) ? "fifo" : S_ISDIR(st.st_mode) ? "dir" : "file:";
      // Opening a FIFO for reading would block until a writer came, so only regular files are
      // opened. An empty one leaves just "file:", which still differs from a missing entry.
      if (S_ISREG(st.st_mode)) {
        FILE* f = fopen(path.c_str(), "rb");
        char buf[4096];
        size_t n;
        while (f != nullptr && (n = fread(buf, 1, sizeof buf, f)) > 0) what.append(buf, n);
        if (f != nullptr) fclose(f);
      }
      image[path] = what;
    }
    closedir(d);
  }
  return image;
}

struct GuardCase {
  const char* label;
  const char* output;                 // the -o argument
  // Runs in the working directory once the databases and "sub" exist; nullptr means nothing to
  // prepare.
  std::function<void()> prepare;      // what stands there first
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GuardCase; failures then show the label.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.label; }

class ListOutputGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ListOutputGuard, RefusesWithExitTwoAndTouchesNothing) {
  const GuardCase& c = GetParam();
  Headless h;
  MakeThirtyClients();
  ImportClients("OTHER", Fixture("thirty_clients.csv"));
  // The cases spell this name and the next in another letter case, so the refusal must not depend
  // on case.
  h.PutFile("Folix.def", std::string(116, '\0'));
  h.PutFile("LstCtxt3.def", "texts\r\n");
  h.PutFile("REAL.TXT", "the user's own text\n");
  ASSERT_EQ(mkdir("sub", 0755), 0);
  if (c.prepare) c.prepare();
  // Taken after prepare, so the link or FIFO belongs to the image. Comparing whole maps catches a
  // new, a lost and a changed entry alike.
  const auto before = DirectoryImage(h.Dir());
  ToolResult r = RunFolixdb({"list", "CLIENTS", "-o", c.output});
  EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("refusing"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Records listed"), std::string::npos) << r.out;
  EXPECT_EQ(DirectoryImage(h.Dir()), before);
  // Appending is held to the same image, since the first run must have left it unchanged.
  r = RunFolixdb({"list", "CLIENTS", "-o", c.output, "--append"});
  EXPECT_EQ(r.exit_code, 2) << r.out << r.err;
  EXPECT_EQ(DirectoryImage(h.Dir()), before);
  EXPECT_TRUE(CheckPasses("CLIENTS"));
  EXPECT_TRUE(CheckPasses("OTHER"));
}

// NEW.IXD, sub/SHOP.dbc and Colors.def do not exist, so only the name can give them away. The
// HARD.LST cases are the reverse: a plain name on a regular file that shares its data with a
// database file.
INSTANTIATE_TEST_SUITE_P(
    EachKeptOrStrangeFile, ListOutputGuard,
    ::testing::Values(
        GuardCase{"own_data_file", "CLIENTS.DBC", nullptr},
        GuardCase{"other_index_in_lower_case", "other.ixr", nullptr},
        GuardCase{"other_name_index", "Other.IxN", nullptr},
        GuardCase{"date_index_of_no_database", "NEW.IXD", nullptr},
        GuardCase{"database_name_in_a_folder", "sub/SHOP.dbc", nullptr},
        GuardCase{"defaults_file", "FOLIX.DEF", nullptr},
        GuardCase{"colours_file_not_there", "Colors.def", nullptr},
        GuardCase{"list_format_file", "lstctxt3.def", nullptr},
        GuardCase{"link_to_the_data_file", "DATA.LST", [] { ASSERT_EQ(symlink("OTHER.DBC", "DATA.LST"), 0); }},
        GuardCase{"link_to_a_plain_file", "LINK.LST", [] { ASSERT_EQ(symlink("REAL.TXT", "LINK.LST"), 0); }},
        GuardCase{"dangling_link", "GONE.LST", [] { ASSERT_EQ(symlink("NOWHERE.TXT", "GONE.LST"), 0); }},
        GuardCase{"hard_link_to_an_index", "HARD.LST", [] { ASSERT_EQ(link("OTHER.IXN", "HARD.LST"), 0); }},
        GuardCase{"hard_link_in_a_folder", "sub/HARD.LST", [] { ASSERT_EQ(link("CLIENTS.DBC", "sub/HARD.LST"), 0); }},
        GuardCase{"fifo_without_reader", "PIPE.LST", [] { ASSERT_EQ(mkfifo("PIPE.LST", 0600), 0); }},
        GuardCase{"device", "/dev/null", nullptr},
        GuardCase{"folder", "sub", nullptr}));

// A plain new file and an existing one are written as before.
TEST(ListOutputGuardTest, AnOrdinaryFileIsWrittenAndAppended) {
  Headless h;
  MakeThirtyClients();
  ToolResult r = RunFolixdb({"list", "CLIENTS", "-o", "OUT.LST"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string once = h.FileBytes("OUT.LST");
  // With an empty list, once + once would equal once and the comparisons below would prove
  // nothing.
  ASSERT_FALSE(once.empty());
  // The lower-case name must reach the existing OUT.LST, which then holds the list twice.
  r = RunFolixdb({"list", "CLIENTS", "-o", "out.lst", "--append"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(h.FileBytes("OUT.LST"), once + once);
  r = RunFolixdb({"list", "CLIENTS", "-o", "OUT.LST"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Without --append the doubled file shrinks back to a single copy.
  EXPECT_EQ(h.FileBytes("OUT.LST"), once);
}

}  // namespace
}  // namespace folix
