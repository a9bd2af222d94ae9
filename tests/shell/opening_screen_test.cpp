// The opening screen and the database files, run headless through the
// whole program: no database yet, a database that cannot be opened, a
// missing index file, creating over an existing database, the command-line
// argument, the defaults file at start, and the flush rhythm of changes.
#include "shell/opening_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/engine_error.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "shell/database_repair.h"
#include "shell/folix_main.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// The help line of the create dialogue (the field editor's cursor position
// follows it at column 78).
constexpr char kCreateHelp[] =
    "Enter database to create, press ENTER, ESC to return to opening screen";

// Copies four bytes in the machine's own byte order; memcpy, because `offset` need not be aligned
// for an int32_t. Bytes too short for the read give 0, the same as a stored 0, so a caller that
// expects 0 must assert the size first.
int32_t Int32At(const std::string& bytes, size_t offset) {
  int32_t v = 0;
  if (bytes.size() >= offset + 4) std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Works as Int32At does, for two bytes: 0x11 0x02 at `offset` reads as 529 on a little-endian
// machine.
uint16_t Uint16At(const std::string& bytes, size_t offset) {
  uint16_t v = 0;
  if (bytes.size() >= offset + 2) std::memcpy(&v, bytes.data() + offset, 2);
  return v;
}

// Reads the files on disk, so it sees only what has been flushed. Use it after Run, when the
// program has ended and closed its database.
std::vector<std::string> Findings(const std::string& base) {
  return CheckDatabase(base).findings;
}

// A defaults file with `company` and the start database `database`.
std::string DefaultsFile(const std::string& company, const std::string& database) {
  // Both names are stored as a length byte followed by the text: `company` at 0 and 1, `database`
  // at 46 and 47. Each replace swaps equal lengths, so the total stays 116 bytes, which the
  // short-file test relies on. A company name over 45 characters would run into byte 46.
  std::string b(116, '\0');
  b[0] = static_cast<char>(company.size());
  b.replace(1, company.size(), company);
  b[46] = static_cast<char>(database.size());
  b.replace(47, database.size(), database);
  // Numbers are stored low byte first: 1500 is 0x05DC, so 0xDC goes to 107 and 0x05 to 108. This
  // pair is the error delay in milliseconds.
  b[107] = static_cast<char>(1500 & 0xFF);
  b[108] = static_cast<char>(1500 >> 8);
  b[109] = static_cast<char>(500 & 0xFF);
  b[110] = static_cast<char>(500 >> 8);
  return b;
}

// Fixture for running the whole program on a key script. A test first puts its files in place,
// then calls Run, then looks at the snapshots, the messages shown and the files left behind.
class OpeningScreenTest : public ::testing::Test {
 protected:
  // Returns only when the program has ended, so `keys` must lead all the way out, for instance
  // with Q in the opening menu or 0 in the main menu. Without `args` the program starts on the
  // opening screen.
  int Run(const std::string& keys, const std::vector<std::string>& args = {}) {
    log_.AddKeys(keys);
    return h_.RunMain(FolixMain, args);
  }
  // Looks through the screens logged during the run, not just the last one: a message counts even
  // if it was replaced long before the end.
  bool Showed(const std::string& message) const { return log_.RowShowed(25, message); }
  bool Error(const std::string& text) const { return Showed("*** Error *** " + text); }

  Headless h_;
  PresentLog log_;
};

// Q is the hot letter of the Quit entry and ends the program without a further question.
TEST_F(OpeningScreenTest, OpensOnTheWelcomeMenu) {
  EXPECT_EQ(Run("<snap welcome>Q"), 0);
  const ScreenImage& s = log_.Snap("welcome");
  EXPECT_TRUE(s.Contains("Welcome to FOLIX"));
  EXPECT_TRUE(s.Contains("Use existing database"));
  EXPECT_TRUE(s.Contains("Start a new database"));
  // The leading blanks are part of the match, so the indent of the entry is checked as well as its
  // text.
  EXPECT_TRUE(s.Contains("        Quit"));
  EXPECT_TRUE(Showed("Shutting Down!"));
  EXPECT_TRUE(h_.Exited());
}

// Esc ends the program at once here, while the main menu asks first; the script therefore holds no
// Y.
TEST_F(OpeningScreenTest, EscInTheMenuEndsTheProgram) {
  EXPECT_EQ(Run("<Esc>"), 0);
  EXPECT_TRUE(h_.Exited());
  EXPECT_TRUE(Showed("Shutting Down!"));
}

TEST_F(OpeningScreenTest, NoDatabaseYetLeadsToCreatingOne) {
  // Enter takes the entry the bar starts on, "Use existing database". With nothing to list, the
  // error leads on to the create dialogue. The first letter typed there replaces the offered
  // CLIENTS, so the field ends as SHOP and needs no Ctrl-U.
  EXPECT_EQ(Run("<Enter><snap create>SHOP<Enter><snap menu>0"), 0);
  EXPECT_TRUE(Error("Database file does not exist!"));
  const ScreenImage& create = log_.Snap("create");
  EXPECT_TRUE(create.Contains("Select Starting Database"));
  EXPECT_TRUE(create.Contains("Please enter new database name: CLIENTS"));
  // rfind from position 0 tests only how the row begins; comparing the whole row would fail on the
  // cursor position shown behind the help.
  EXPECT_EQ(create.RowText(25).rfind(kCreateHelp, 0), 0u);
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for SHOP"));
  for (const char* f : {"SHOP.DBC", "SHOP.IXR", "SHOP.IXD", "SHOP.IXN"}) {
    EXPECT_TRUE(h_.HasFile(f)) << f;
  }
  EXPECT_TRUE(Findings("SHOP").empty());
}

TEST_F(OpeningScreenTest, CreatingFlushesAllFourFilesAtOnce) {
  // Stop at the main menu with the database still open.
  log_.AddKeys("S<Ctrl-U>NEWDB<Enter><snap menu>");
  // The program is left waiting for a key and has not closed anything, so the bytes read below can
  // only come from the flush made on creation.
  EXPECT_TRUE(h_.RunUntilWaiting([] { FolixMain(1, nullptr); }));
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for NEWDB"));
  // Opening a database counts as a change; 0 shows that the flush came after it and restarted the
  // count.
  EXPECT_EQ(ChangeCount, 0);
  std::string data = h_.FileBytes("NEWDB.DBC");
  // One header of 529 bytes and no client yet. The size is asserted before the fields are read,
  // since Int32At would return the expected 0 for an empty file too.
  ASSERT_EQ(data.size(), 529u);
  EXPECT_EQ(Int32At(data, 0), -1);  // FirstFree
  EXPECT_EQ(Int32At(data, 4), 0);   // FreeCount
  EXPECT_EQ(Uint16At(data, 12), 529);
  struct Index {
    const char* name;
    uint16_t page;
  };
  // Each new index file is exactly one page long, and its header repeats that page size at offset
  // 12, where the data file keeps its record size.
  for (const Index& ix : {Index{"NEWDB.IXR", 593}, Index{"NEWDB.IXD", 719},
                          Index{"NEWDB.IXN", 719}}) {
    std::string bytes = h_.FileBytes(ix.name);
    ASSERT_EQ(bytes.size(), ix.page) << ix.name;
    EXPECT_EQ(Int32At(bytes, 0), -1) << ix.name;
    EXPECT_EQ(Int32At(bytes, 8), 0) << ix.name;  // RootPage: empty tree
    EXPECT_EQ(Uint16At(bytes, 12), ix.page) << ix.name;
  }
}

TEST_F(OpeningScreenTest, ChoosingAnExistingDatabaseOpensIt) {
  MakeDatabase("ALPHA", 2);
  MakeDatabase("CLIENTS", 3);
  MakeDatabase("ZETA", 1);
  // The list opens on the default database; Down picks the next one.
  EXPECT_EQ(Run("U<snap list><Down><Enter><snap menu>0"), 0);
  const ScreenImage& list = log_.Snap("list");
  EXPECT_TRUE(list.Contains("ALPHA"));
  EXPECT_TRUE(list.Contains("ZETA"));
  EXPECT_EQ(list.RowText(25),
            "Select database using arrow keys, press ENTER, ESC to return to opening screen");
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for ZETA"));
}

TEST_F(OpeningScreenTest, EscInTheFileListReturnsToTheMenu) {
  MakeDatabase("CLIENTS", 1);
  EXPECT_EQ(Run("U<Esc><snap welcome>Q"), 0);
  EXPECT_TRUE(log_.Snap("welcome").Contains("Welcome to FOLIX"));
}

TEST_F(OpeningScreenTest, KeysTypedOnBehindAnInvalidFileNameCreateNothing) {
  // The space is refused; the rest, typed on meanwhile, would have created
  // MYSHOPX. It is dropped: the field keeps "my" and waits for the user.
  EXPECT_EQ(Run("S<ahead>my shop.x<Enter></ahead><snap after><Esc>Q"), 0);
  EXPECT_TRUE(Error("Invalid filename character!"));
  // The blank after "my" belongs to the match: it shows that no later letter reached the field.
  EXPECT_TRUE(log_.Snap("after").Contains("Please enter new database name: my "));
  // The names that different mishandlings would leave: skipping just the refused characters,
  // ending at the dot, taking Enter after "my", or starting afresh after the space.
  for (const char* f : {"MYSHOPX.DBC", "MYSHOP.DBC", "MY.DBC", "SHOPX.DBC"}) {
    EXPECT_FALSE(h_.HasFile(f)) << f;
  }
}

TEST_F(OpeningScreenTest, BackingOutTakesTheTitleAway) {
  MakeDatabase("CLIENTS", 1);
  // Esc in the create dialogue, and in the file list: the opening menu comes
  // back over the background alone.
  EXPECT_EQ(Run("S<Esc><snap created>U<Esc><snap picked>Q"), 0);
  for (const char* label : {"created", "picked"}) {
    const ScreenImage& s = log_.Snap(label);
    EXPECT_TRUE(s.Contains("Welcome to FOLIX")) << label;
    EXPECT_FALSE(s.Contains("Select Starting Database")) << label;
    // All 80 cells of row 2 must hold the background pattern, so a leftover piece of a frame fails
    // as well, which a search for the title text would miss.
    EXPECT_EQ(RawRow(s, 2), std::string(80, '\xB0')) << label;
  }
}

// The create dialogue offers the default name, not the argument that failed, and leaving it with
// Esc must not create a file for that argument.
TEST_F(OpeningScreenTest, DatabaseNamedOnTheCommandLineThatCannotBeOpened) {
  EXPECT_EQ(Run("<snap create><Esc><snap welcome>Q", {"nosuch"}), 0);
  EXPECT_TRUE(Error("Cannot open database file!"));
  EXPECT_TRUE(log_.Snap("create").Contains("Please enter new database name: CLIENTS"));
  EXPECT_TRUE(log_.Snap("welcome").Contains("Welcome to FOLIX"));
  EXPECT_FALSE(h_.HasFile("NOSUCH.DBC"));
}

TEST_F(OpeningScreenTest, DatabaseInTheListThatCannotBeOpenedIsOfferedAgain) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens any file";
  MakeDatabase("CLIENTS", 1);
  MakeDatabase("LOCKED", 1);
  // Without any permission the file still appears in the directory listing, so it can be picked,
  // but opening it fails.
  ASSERT_EQ(chmod((h_.Dir() + "/LOCKED.DBC").c_str(), 0), 0);
  // Down and Enter pick LOCKED; after the error the file list itself returns, not the create
  // dialogue, and Up and Enter then open CLIENTS.
  EXPECT_EQ(Run("U<Down><Enter><snap again><Up><Enter><snap menu>0"), 0);
  EXPECT_TRUE(Error("Cannot open database file!"));
  EXPECT_TRUE(log_.Snap("again").Contains("LOCKED"));
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for CLIENTS"));
}

// The argument is cut to "shop" and upper-cased, then opened in the working directory; /some/where
// need not exist.
TEST_F(OpeningScreenTest, CommandLineNameLosesDirectoryAndExtension) {
  MakeDatabase("SHOP", 1);
  EXPECT_EQ(Run("<snap menu>0", {"/some/where/shop.dbc"}), 0);
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for SHOP"));
}

TEST_F(OpeningScreenTest, MissingNameIndexIsRebuilt) {
  MakeDatabase("SHOP", 3);
  ASSERT_EQ(unlink((h_.Dir() + "/SHOP.IXN").c_str()), 0);
  EXPECT_EQ(Run("<snap menu>0", {"SHOP"}), 0);
  EXPECT_TRUE(Error("Cannot open name index file!"));
  // Only the index that is missing may be reported, although the rebuilding notice speaks of the
  // index files as a whole.
  EXPECT_FALSE(Error("Cannot open RefNo index file!"));
  EXPECT_TRUE(log_.RowShowed(13, "Rebuilding Client Index Files"));
  EXPECT_TRUE(Showed("Index files successfully created!"));
  // Rebuilding an index is announced by its own messages and must not also be reported as a
  // repair.
  EXPECT_FALSE(Showed(kRepairedNotice));
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for SHOP"));
  EXPECT_TRUE(h_.HasFile("SHOP.IXN"));
  std::vector<std::string> findings = Findings("SHOP");
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty vector.
  EXPECT_TRUE(findings.empty()) << findings.front();
  // Three clients must give three keys in the name index, the last of the three counts.
  EXPECT_EQ(CheckDatabase("SHOP").index_keys[2], 3);
}

TEST_F(OpeningScreenTest, IndexFileThatIsNoIndexIsRebuiltToo) {
  struct Case {
    const char* what;
    const char* file;
    const char* message;
    std::string bytes;
  };
  // 14 + 705 = 719 bytes is the right length for a name index, so the length cannot give this file
  // away; only the page size stored in it can. Bytes 0x51 0x02 make 0x0251, which is 593.
  std::string other_size = std::string(14, '\0') + std::string(705, '\0');
  other_size[12] = static_cast<char>(0x51);  // 593: the RefNo index's page size
  other_size[13] = 0x02;
  const Case cases[] = {
      {"emptied", "SHOP.IXR", "Cannot open RefNo index file!", ""},
      {"shorter than a page", "SHOP.IXD", "Cannot open date index file!", std::string(100, '\0')},
      {"another page size", "SHOP.IXN", "Cannot open name index file!", other_size},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own Headless and log, so neither files nor messages of an earlier case
    // can satisfy a later one.
    Headless h;
    MakeDatabase("SHOP", 3);
    // Must come after MakeDatabase, which would otherwise write a good index over the damaged one.
    h.PutFile(c.file, c.bytes);
    PresentLog log;
    log.AddKeys("<snap menu>0");
    EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
    EXPECT_TRUE(log.RowShowed(25, std::string("*** Error *** ") + c.message));
    EXPECT_TRUE(log.Snap("menu").Contains("Main Menu for SHOP"));
    std::vector<std::string> findings = Findings("SHOP");
    EXPECT_TRUE(findings.empty()) << findings.front();
  }
}

TEST_F(OpeningScreenTest, CreatingOverAnExistingDatabaseAnsweredNKeepsIt) {
  MakeDatabase("SHOP", 4);
  std::string before = h_.FileBytes("SHOP.DBC");
  // Ctrl-U empties the field before SHOP is typed. After n the dialogue goes on with the typed
  // name, so Esc is needed to get back to the menu and Q to leave.
  EXPECT_EQ(Run("S<Ctrl-U>SHOP<Enter><snap asked>n<snap again><Esc>Q"), 0);
  EXPECT_EQ(log_.Snap("asked").RowText(25),
            "Database file exists, do you wish to overwrite (Y/N)?");
  EXPECT_TRUE(log_.Snap("again").Contains("Please enter new database name: SHOP"));
  EXPECT_EQ(log_.Snap("again").RowText(25).rfind(kCreateHelp, 0), 0u);
  // Compares every byte, so even a rewritten header would show.
  EXPECT_EQ(h_.FileBytes("SHOP.DBC"), before);
  EXPECT_EQ(CheckDatabase("SHOP").clients, 4);
}

TEST_F(OpeningScreenTest, AnArrowKeyAtTheOverwriteQuestionIsNoAndTypesNothing) {
  MakeDatabase("SHOP", 4);
  // Down arrives as 0 and the scan code 80, which is the letter P: the scan
  // code must not land in the name field as a typed character.
  EXPECT_EQ(Run("S<Ctrl-U>SHOP<Enter><Down><snap again><Esc>Q"), 0);
  EXPECT_TRUE(log_.Snap("again").Contains("Please enter new database name: SHOP"));
  EXPECT_EQ(log_.Snap("again").RowText(25).rfind(kCreateHelp, 0), 0u);
  EXPECT_FALSE(h_.HasFile("P.DBC"));
  EXPECT_EQ(CheckDatabase("SHOP").clients, 4);
}

TEST_F(OpeningScreenTest, CreatingOverAnExistingDatabaseAnsweredYReplacesIt) {
  MakeDatabase("SHOP", 4);
  EXPECT_EQ(Run("S<Ctrl-U>SHOP<Enter>y<snap menu>0"), 0);
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for SHOP"));
  // Back to the bare header: the four old clients are gone from the file, not merely marked as
  // deleted.
  EXPECT_EQ(h_.FileBytes("SHOP.DBC").size(), 529u);
  EXPECT_EQ(CheckDatabase("SHOP").clients, 0);
}

// The argument d, in either case, stands for the default database and is not taken as a database
// name.
TEST_F(OpeningScreenTest, ArgumentDWithoutDefaultsFileOpensClients) {
  MakeDatabase("CLIENTS", 1);
  EXPECT_EQ(Run("<snap menu>0", {"d"}), 0);
  const ScreenImage& menu = log_.Snap("menu");
  EXPECT_TRUE(menu.Contains("Main Menu for CLIENTS"));
  EXPECT_EQ(menu.RowText(1).substr(2, 15), "UNKNOWN COMPANY");
  EXPECT_FALSE(h_.HasFile("Folix.def"));  // nothing written
}

TEST_F(OpeningScreenTest, DefaultsFileNamesTheCompanyAndTheStartDatabase) {
  MakeDatabase("SHOP", 1);
  h_.PutFile("Folix.def", DefaultsFile("ACME TRADING", "SHOP"));
  EXPECT_EQ(Run("<snap menu>0", {"D"}), 0);
  const ScreenImage& menu = log_.Snap("menu");
  EXPECT_TRUE(menu.Contains("Main Menu for SHOP"));
  EXPECT_EQ(menu.RowText(1).substr(2, 12), "ACME TRADING");
}

TEST_F(OpeningScreenTest, ShortDefaultsFileGivesTheBuiltInDefaults) {
  MakeDatabase("CLIENTS", 1);
  MakeDatabase("SHOP", 1);
  // One byte short of the full 116. Both names still lie whole within the 115 bytes, yet neither
  // may be used: the file counts completely or not at all. SHOP exists, so the menu title tells
  // which name was taken.
  h_.PutFile("Folix.def", DefaultsFile("ACME TRADING", "SHOP").substr(0, 115));
  EXPECT_EQ(Run("<snap menu>0", {"D"}), 0);
  const ScreenImage& menu = log_.Snap("menu");
  EXPECT_TRUE(menu.Contains("Main Menu for CLIENTS"));
  EXPECT_EQ(menu.RowText(1).substr(2, 15), "UNKNOWN COMPANY");
  // The short file is left as it was, neither completed nor rewritten.
  EXPECT_EQ(h_.FileBytes("Folix.def").size(), 115u);
}

TEST_F(OpeningScreenTest, ADefaultDatabaseNameWithADirectoryIsNotOffered) {
  // A defaults file from elsewhere must not make the program create or open
  // a database outside the working directory.
  ASSERT_EQ(mkdir((h_.Dir() + "/SUB").c_str(), 0755), 0);
  h_.PutFile("Folix.def", DefaultsFile("ACME TRADING", "SUB/X"));
  // Enter accepts the offered name unchanged. No CLIENTS database exists yet, so no overwrite
  // question comes in between.
  EXPECT_EQ(Run("S<snap create><Enter><snap menu>0"), 0);
  EXPECT_TRUE(log_.Snap("create").Contains("Please enter new database name: CLIENTS"));
  EXPECT_TRUE(log_.Snap("menu").Contains("Main Menu for CLIENTS"));
  EXPECT_TRUE(h_.HasFile("CLIENTS.DBC"));
  EXPECT_FALSE(h_.HasFile("SUB/X.DBC"));
}

TEST_F(OpeningScreenTest, CreateDialogueStartsFromTheDefaultDatabaseName) {
  MakeDatabase("SHOP", 1);
  h_.PutFile("Folix.def", DefaultsFile("ACME TRADING", "STORE"));
  // SHOP was open before the restart; the dialogue still offers STORE.
  EXPECT_EQ(Run("3S<snap create><Esc>Q", {"SHOP"}), 0);
  EXPECT_TRUE(log_.Snap("create").Contains("Please enter new database name: STORE"));
}

}  // namespace
}  // namespace folix
