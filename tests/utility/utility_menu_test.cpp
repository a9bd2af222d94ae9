// The utility menu run through the whole program: its entries and hot
// keys, the remembered entry, the refused special search, the two
// questions, and the ways in from the main menu and the scan screen.
#include "utility/utility_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "utility/utility_fixture.h"

namespace folix {
namespace {

class UtilityMenuTest : public UtilityTest {
 protected:
  void SetUp() override { MakeDatabase("CLIENTS", 0); }
};

TEST_F(UtilityMenuTest, MainMenuEntryFiveShowsTheEightEntries) {
  EXPECT_EQ(Run("5<snap menu><Esc><snap main>0"), 0);
  const ScreenImage& menu = log_.Snap("menu");
  EXPECT_TRUE(menu.Contains("Utility Menu for CLIENTS"));
  const char* entries[] = {
      "1 - Add another database to current database",
      "2 - Backup and compress current database",
      "3 - Change default parameters",
      "4 - Delete or Rename a database",
      "5 - Rebuild index files for current database",
      "6 - Special Search",
      "7 - Undelete a previously deleted record",
      "8 - Execute Dos",
  };
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(RawRow(menu, 7 + k).substr(14, std::string(entries[k - 1]).size()), entries[k - 1]);
  }
  EXPECT_EQ(UtilityBar(menu), 1);
  EXPECT_EQ(menu.RowText(25), "Press ESC to exit Utility Menu");
  EXPECT_TRUE(menu.RowText(2).find("Sort=") == 0);  // the status line
  EXPECT_TRUE(log_.Snap("main").Contains("Main Menu for CLIENTS"));
}

TEST_F(UtilityMenuTest, SpecialSearchOnAnEmptyDatabaseIsRefusedOverTheMenu) {
  // S picks entry 6 as 6 does; the message shows over the menu, which stays
  // with the bar on the entry.
  EXPECT_EQ(Run("5S<snap s>6<snap six><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Database is empty!"));
  EXPECT_EQ(UtilityBar(log_.Snap("s")), 6);
  EXPECT_TRUE(log_.Snap("s").Contains("Utility Menu for CLIENTS"));
  EXPECT_EQ(UtilityBar(log_.Snap("six")), 6);
  EXPECT_GE(log_.BellCount(), 2);
}

TEST_F(UtilityMenuTest, TheBarReopensOnTheEntryChosenLast) {
  // Entry 4 by the bar; Esc at its question; the menu comes back on 4, and
  // again on 4 the next time it is opened.
  EXPECT_EQ(Run("5<Down><Down><Down><Enter><snap q><Esc><snap back><Esc>5<snap again><Esc>0"), 0);
  EXPECT_EQ(UtilityBar(log_.Snap("back")), 4);
  EXPECT_EQ(UtilityBar(log_.Snap("again")), 4);
}

TEST_F(UtilityMenuTest, DeleteOrRenameQuestion) {
  EXPECT_EQ(Run("5D<snap q>x<Esc><snap back><Esc>0"), 0);
  const ScreenImage& q = log_.Snap("q");
  EXPECT_TRUE(q.Contains("Delete or Rename a Database"));
  EXPECT_EQ(RawRow(q, 11).substr(22, 33), "(D)elete or (R)ename a database? ");
  EXPECT_EQ(q.RowText(25), "Press ESC to return to Utility Menu");
  EXPECT_EQ(UtilityBar(log_.Snap("back")), 4);
}

TEST_F(UtilityMenuTest, ChangeQuestionOffersTheLastAnswerUntilTheMenuIsLeft) {
  const std::string question = "Change (C)olors or (P)rogram defaults: ";
  // P runs the defaults screen (left with Esc) and asks again with P
  // offered; Esc returns to the menu. Left and opened again, the menu
  // offers a blank.
  EXPECT_EQ(Run("53<snap first>p<snap defaults><Esc><snap second><Enter><Esc><snap third>"
                "<Esc><snap menu><Esc>5C<snap fresh><Esc><Esc>0"),
            0);
  EXPECT_TRUE(log_.Snap("defaults").Contains("0 - Company name:"));
  const ScreenImage& first = log_.Snap("first");
  EXPECT_TRUE(first.Contains("Change Default Parameters"));
  EXPECT_EQ(RawRow(first, 11).substr(20, question.size()), question);
  const int answer_column = 21 + static_cast<int>(question.size());
  EXPECT_EQ(first.CharAt(answer_column, 11), ' ');
  EXPECT_EQ(log_.Snap("second").CharAt(answer_column, 11), 'P');
  EXPECT_EQ(log_.Snap("third").CharAt(answer_column, 11), 'P');  // Enter took P
  EXPECT_EQ(UtilityBar(log_.Snap("menu")), 3);
  EXPECT_EQ(log_.Snap("fresh").CharAt(answer_column, 11), ' ');
}

TEST_F(UtilityMenuTest, RebuildRunsFromTheMenuAndTheMenuComesBack) {
  MakeDatabase("CLIENTS", 4);
  EXPECT_EQ(Run("5R<snap back><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(13, "Rebuilding Client Index Files"));
  EXPECT_TRUE(log_.RowShowed(25, "Index files successfully created!"));
  EXPECT_EQ(UtilityBar(log_.Snap("back")), 5);
  EXPECT_TRUE(Sound("CLIENTS"));
  EXPECT_EQ(CheckDatabase("CLIENTS").index_keys[2], 4);
}

TEST_F(UtilityMenuTest, AddUndeleteAndTheColourMenuReturnToTheMenu) {
  // Adding another database (Esc at its picker), the colour menu (Esc, then
  // Esc at the question) and undelete (Esc at its list and at its prompt):
  // the menu comes back on the entry each time.
  EXPECT_EQ(Run("51<snap picker><Esc><snap one>3C<Esc><Esc><snap three>7<Esc><snap prompt><Esc>"
                "<snap seven><Esc>0"),
            0);
  EXPECT_TRUE(log_.Snap("picker").Contains("Add a Database, current database: CLIENTS"));
  EXPECT_TRUE(log_.Snap("prompt").Contains("Enter record number you wish to restore:"));
  EXPECT_EQ(UtilityBar(log_.Snap("one")), 1);
  EXPECT_EQ(UtilityBar(log_.Snap("three")), 3);
  EXPECT_EQ(UtilityBar(log_.Snap("seven")), 7);
}

TEST_F(UtilityMenuTest, TheScanScreensUOpensTheMenuAndComesBack) {
  MakeDatabase("CLIENTS", 3);
  EXPECT_EQ(Run("4N<Ctrl-Home><snap shown>U<snap util><Esc><snap scan><Esc>0"), 0);
  EXPECT_TRUE(log_.Snap("util").Contains("Utility Menu for CLIENTS"));
  EXPECT_TRUE(log_.Snap("scan").Contains("CLIENT 1"));
  EXPECT_TRUE(log_.Snap("scan").Contains("(A)dd, (M)odify, (D)elete"));
}

}  // namespace
}  // namespace folix
