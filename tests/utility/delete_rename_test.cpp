// Deleting and renaming databases through the utility menu: another
// database and the current one, the confirmation, names already taken,
// a rename that fails half way, names on disk in another case, and file
// names that look like wildcards.
#include "utility/database_delete_rename.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "utility/defaults.h"
#include "utility/utility_fixture.h"

namespace folix {
namespace {

class DeleteRenameTest : public UtilityTest {
 protected:
  // CLIENTS (current, 3 clients) and OTHER (2 clients), with two more files
  // of OTHER's name: OTHER.DBT (a database file) and OTHER.TXT (not one).
  void SetUp() override {
    MakeDatabase("CLIENTS", 3);
    MakeDatabase("OTHER", 2);
    h_.PutFile("OTHER.DBT", "notes");
    h_.PutFile("OTHER.TXT", "letter");
  }

  bool HasAll(const std::string& base, std::initializer_list<const char*> exts) const {
    bool all = true;
    for (const char* ext : exts) {
      if (!h_.HasFile(base + ext)) {
        ADD_FAILURE() << base + ext << " is missing";
        all = false;
      }
    }
    return all;
  }
  bool HasNone(const std::string& base, std::initializer_list<const char*> exts) const {
    bool none = true;
    for (const char* ext : exts) {
      if (h_.HasFile(base + ext)) {
        ADD_FAILURE() << base + ext << " is still there";
        none = false;
      }
    }
    return none;
  }
};

constexpr std::initializer_list<const char*> kFour = {".DBC", ".IXR", ".IXD", ".IXN"};

TEST_F(DeleteRenameTest, DeletingAnotherDatabaseKeepsItsOtherFiles) {
  // The list preselects CLIENTS; Down is OTHER. Enter at the confirmation
  // means No and offers the list again; Y deletes.
  EXPECT_EQ(Run("54D<snap list><Down><Enter><snap confirm><Enter><snap kept><Down><Enter>Y"
                "<snap after><Esc><snap menu><Esc>0"),
            0);
  const ScreenImage& list = log_.Snap("list");
  EXPECT_TRUE(list.Contains("Delete a Database, current database: CLIENTS"));
  EXPECT_TRUE(list.Contains("OTHER"));
  EXPECT_EQ(list.RowText(25), "Choose the database you wish to delete, press ENTER, ESC to exit");
  EXPECT_EQ(log_.Snap("confirm").RowText(25).rfind("Confirm delete of OTHER (Y/N)? ", 0), 0u);
  EXPECT_TRUE(log_.Snap("kept").Contains("OTHER"));
  EXPECT_TRUE(log_.RowShowed(25, "Database OTHER has been deleted!"));
  EXPECT_FALSE(log_.Snap("after").Contains("OTHER"));  // the list drawn anew
  EXPECT_TRUE(log_.Snap("menu").Contains("Utility Menu for CLIENTS"));
  EXPECT_TRUE(HasNone("OTHER", {".DBC", ".IXR", ".IXD", ".IXN", ".DBT"}));
  EXPECT_TRUE(h_.HasFile("OTHER.TXT"));
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(DeleteRenameTest, DeletingTheCurrentDatabaseLeadsBackToTheOpeningScreen) {
  EXPECT_EQ(Run("54D<Enter><snap confirm>y<snap after><Esc><snap opening>Q"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "Current database file selected!"));
  EXPECT_TRUE(log_.RowShowed(25, "Database CLIENTS has been deleted!"));
  // The list comes back headed with what is open now: nothing.
  EXPECT_TRUE(log_.Snap("confirm").Contains("Delete a Database, current database: CLIENTS"));
  EXPECT_TRUE(log_.Snap("after").Contains("Delete a Database, current database: none"));
  EXPECT_FALSE(log_.Snap("after").Contains("CLIENTS"));
  EXPECT_TRUE(HasNone("CLIENTS", kFour));
  EXPECT_TRUE(log_.Snap("opening").Contains("Welcome to FOLIX"));
  EXPECT_TRUE(Sound("OTHER"));
}

TEST_F(DeleteRenameTest, AWildcardInAFileNameIsTakenLiterally) {
  // A file named "*.DBC" is a database of the base "*": deleting it must
  // not delete every database.
  h_.PutFile("*.DBC", std::string(529, '\0'));
  EXPECT_EQ(Run("54D<Up><Enter>Y<Esc><Esc>0"), 0);  // "*" sorts before CLIENTS
  EXPECT_TRUE(log_.RowShowed(25, "Database * has been deleted!"));
  EXPECT_FALSE(h_.HasFile("*.DBC"));
  EXPECT_TRUE(HasAll("CLIENTS", kFour));
  EXPECT_TRUE(HasAll("OTHER", kFour));
}

// The files a delete erases are the ones a rename moves: the data and
// index files (DB*, IX*); a user's OTHER.TXT keeps its name.
TEST_F(DeleteRenameTest, RenamingAnotherDatabaseRenamesItsDatabaseFiles) {
  EXPECT_EQ(Run("54R<snap list><Down><Enter><snap ask>archive<Enter><snap after><Esc><Esc>0"), 0);
  EXPECT_TRUE(log_.Snap("list").Contains("Rename a Database, current database: CLIENTS"));
  EXPECT_EQ(RawRow(log_.Snap("ask"), 11).substr(20, 27), "OTHER is to be renamed to: ");
  EXPECT_TRUE(log_.RowShowed(25, "Database OTHER has been renamed to: ARCHIVE"));
  EXPECT_TRUE(HasNone("OTHER", {".DBC", ".IXR", ".IXD", ".IXN", ".DBT"}));
  EXPECT_TRUE(HasAll("ARCHIVE", {".DBC", ".IXR", ".IXD", ".IXN", ".DBT"}));
  EXPECT_EQ(h_.FileBytes("OTHER.TXT"), "letter");
  EXPECT_FALSE(h_.HasFile("ARCHIVE.TXT"));
  EXPECT_TRUE(Sound("ARCHIVE"));
}

// A database named FOLIX shares its name with the program's own files:
// renaming it moves its four files and nothing of the program's.
TEST_F(DeleteRenameTest, RenamingADatabaseNamedFolixLeavesTheProgramsFiles) {
  MakeDatabase("FOLIX", 2);
  DefaultsRecord defaults;
  SetBuiltInDefaults(&defaults);
  const std::string settings(reinterpret_cast<const char*>(&defaults), sizeof defaults);
  h_.PutFile("Folix.def", settings);
  h_.PutFile("FOLIX.DOC", "the manual");
  h_.PutFile("FOLIX.TXT", "the user's notes");
  EXPECT_EQ(Run("54R<Down><Enter>shop<Enter><Esc><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "Database FOLIX has been renamed to: SHOP"));
  EXPECT_TRUE(HasAll("SHOP", kFour));
  EXPECT_TRUE(HasNone("FOLIX", kFour));
  EXPECT_EQ(h_.FileBytes("Folix.def"), settings);
  EXPECT_EQ(h_.FileBytes("FOLIX.DOC"), "the manual");
  EXPECT_EQ(h_.FileBytes("FOLIX.TXT"), "the user's notes");
  EXPECT_EQ(FindFiles("FOLIX.*").size(), 3u);  // Folix.def, FOLIX.DOC and FOLIX.TXT
  EXPECT_TRUE(Sound("SHOP"));
}

TEST_F(DeleteRenameTest, RenamingTheCurrentDatabaseReopensItUnderItsNewName) {
  EXPECT_EQ(Run("54R<Enter>shop<Enter><snap after><Esc><snap menu><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "Current database file selected!"));
  EXPECT_TRUE(log_.RowShowed(25, "Database CLIENTS has been renamed to: SHOP"));
  EXPECT_TRUE(log_.Snap("menu").Contains("Utility Menu for SHOP"));
  EXPECT_TRUE(log_.Snap("menu").Contains("Usd=    3"));
  EXPECT_TRUE(HasNone("CLIENTS", kFour));
  EXPECT_TRUE(Sound("SHOP"));
}

TEST_F(DeleteRenameTest, ANameAlreadyTakenIsDaeAndAskedAgain) {
  // OTHER to CLIENTS, to its own name, and to a name of which only a stray
  // index file exists: each "DAE"; then Esc twice leaves.
  h_.PutFile("STRAY.IXN", "x");
  EXPECT_EQ(Run("54R<Down><Enter>clients<Enter><snap again><Ctrl-U>other<Enter><Ctrl-U>stray<Enter>"
                "<Esc><Esc><Esc>0"),
            0);
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Database file already exists!"));
  EXPECT_TRUE(log_.Snap("again").Contains("OTHER is to be renamed to: "));
  EXPECT_GE(log_.BellCount(), 3);
  EXPECT_FALSE(log_.RowShowed(25, "has been renamed"));
  EXPECT_TRUE(HasAll("OTHER", {".DBC", ".IXR", ".IXD", ".IXN", ".DBT", ".TXT"}));
  EXPECT_EQ(h_.FileBytes("STRAY.IXN"), "x");
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(DeleteRenameTest, ARenameThatFailsHalfWayEndsWithTheOldNames) {
  // The third of the four renames fails: the first two are renamed back,
  // the user is told, and the current database opens again as before.
  InjectedFileFaults.renames_left = 2;
  EXPECT_EQ(Run("54R<Enter>shop<Enter><snap after><Esc><snap menu><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "Database CLIENTS could not be renamed, it keeps its name!"));
  EXPECT_FALSE(log_.RowShowed(25, "Database CLIENTS has been renamed to: SHOP"));
  EXPECT_TRUE(log_.Snap("menu").Contains("Utility Menu for CLIENTS"));
  EXPECT_TRUE(HasAll("CLIENTS", kFour));
  EXPECT_TRUE(HasNone("SHOP", kFour));
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(DeleteRenameTest, NamesInAnotherCaseOnDiskAreFound) {
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN", ".DBT", ".TXT"}) {
    std::string lower = std::string("other") + ext;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(std::rename((h_.Dir() + "/OTHER" + ext).c_str(), (h_.Dir() + "/" + lower).c_str()), 0);
  }
  EXPECT_EQ(Run("54R<Down><Enter>moved<Enter><Esc><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "Database OTHER has been renamed to: MOVED"));
  EXPECT_EQ(FindFiles("other.*").size(), 1u);  // other.txt, no database file
  EXPECT_EQ(FindFiles("MOVED.*").size(), 6u);  // the five and the mark of OTHER's close
  EXPECT_TRUE(Sound("MOVED"));
}

}  // namespace
}  // namespace folix
