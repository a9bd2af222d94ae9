// Start-up, the main menu and the ways out, run headless through FolixMain.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "engine/engine_error.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/picklist.h"
#include "shell/folix_main.h"
#include "shell/shutdown.h"
#include "store/database_files.h"
#include "support/headless.h"
#include "support/menu_bar.h"
#include "support/present_log.h"

namespace folix {
namespace {

constexpr char kQuestion[] = "You pressed escape, do you really want to exit (Y/N)? ";

// The default database "CLIENTS" in the working directory, empty, so that
// the program started with "D" goes straight to the main menu.
void MakeClientsDatabase() {
  CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
  CloseDatabaseFiles(CurrentDatabaseFiles());
  ResetDatabaseFilesState();
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen as the program finds it, with the cursor on row 5.
    MakeClientsDatabase();
    WriteAt(1, 1, "$ folix");
    GotoXY(3, 5);
    dos_screen_ = h_.Screen();
  }

  // Runs the program with the keys of `script`; returns its exit code.
  int Run(const std::string& script) {
    log_.AddKeys(script);
    return h_.RunMain(FolixMain, {"D"});
  }

  // The text of main menu entry k (1-6) in a snapshot.
  static std::string Entry(const ScreenImage& screen, int k) {
    return RawRow(screen, 8 + k).substr(7, 64);
  }
  // The entry (1-6) the bar is on, 0 when none or several.
  static int Bar(const ScreenImage& screen) { return MenuBar(screen, 8, 71, 8, 6); }

  Headless h_;
  PresentLog log_;
  ScreenImage dos_screen_;
};

TEST_F(MainMenuTest, ShowsTheSixEntriesAndZeroEndsTheProgram) {
  EXPECT_EQ(Run("<snap menu>0"), 0);
  EXPECT_TRUE(h_.Exited());
  const ScreenImage& menu = log_.Snap("menu");
  EXPECT_TRUE(menu.Contains("Main Menu for CLIENTS"));
  EXPECT_EQ(Entry(menu, 1).substr(0, 39), "1 - Add one or more records to database");
  EXPECT_EQ(Entry(menu, 2).substr(0, 51), "2 - List records sorted by Name, RefNo or EntryDate");
  EXPECT_EQ(Entry(menu, 3).substr(0, 19), "3 - Restart program");
  EXPECT_EQ(Entry(menu, 4).substr(0, 58),
            "4 - Scan database to View, Modify, Delete or Print records");
  EXPECT_EQ(Entry(menu, 5).substr(0, 16), "5 - Utility Menu");
  EXPECT_EQ(Entry(menu, 6).substr(0, 25), "0 - Exit program ( Quit )");
  EXPECT_EQ(Bar(menu), 1);
  // The header centred on the solid frame's top edge; the shadow; the
  // background pattern around the box.
  EXPECT_EQ(RawRow(menu, 8).substr(28, 21), "Main Menu for CLIENTS");
  EXPECT_EQ(menu.CharAt(7, 15), 0xDB);
  EXPECT_EQ(menu.CharAt(11, 15), 0xDC);
  EXPECT_EQ(RawRow(menu, 16).substr(8, 66), std::string(66, ' '));
  EXPECT_EQ(menu.CharAt(1, 3), 0xB0);
  // Hot digit and first capital in CapsColor on the rows off the bar.
  EXPECT_EQ(menu.AttrAt(8, 10), SlotAttribute(CapsColor));
  EXPECT_EQ(menu.AttrAt(12, 10), SlotAttribute(CapsColor));
  EXPECT_EQ(menu.AttrAt(9, 10), SlotAttribute(InsideColor));
  EXPECT_TRUE(log_.RowShowed(25, "Shutting Down!"));
  // The screen as found comes back; the cursor one row above its start.
  EXPECT_TRUE(h_.Screen() == dos_screen_);
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_TRUE(TextWindow.cursor_visible);
}

TEST_F(MainMenuTest, ArrowsHomeEndMoveTheBarAndWrap) {
  struct Case { const char* keys; int bar; };
  const Case cases[] = {
      {"<Down>", 2},
      {"<Down><Down><Down>", 4},
      {"<Up>", 6},           // up from the first wraps to the last
      {"<End><Down>", 1},    // down from the last wraps to the first
      {"<End><Home>", 1},
      {"<End>", 6},
  };
  for (const Case& c : cases) {
    Headless h;
    MakeClientsDatabase();
    PresentLog log;
    log.AddKeys(std::string(c.keys) + "<snap moved>0");
    EXPECT_EQ(h.RunMain(FolixMain, {"D"}), 0);
    EXPECT_EQ(Bar(log.Snap("moved")), c.bar) << c.keys;
  }
}

TEST_F(MainMenuTest, EnterAndHotDigitsRunAnEntryAndTheMenuComesBackOnIt) {
  // Entry 3 (restart) by the bar and Enter closes the database: the opening
  // screen, where the database is chosen again, and the menu on entry 1.
  // Then entry 5 by its digit, and Enter on entry 5 again, each time the
  // utility menu left with Esc: each time the menu comes back on the entry
  // run.
  EXPECT_EQ(Run("<Down><Down><Enter><snap opening>U<Enter><snap three>5<Esc><snap five>"
                "<Enter><Esc><snap again>0"),
            0);
  EXPECT_TRUE(log_.Snap("opening").Contains("Welcome to FOLIX"));
  EXPECT_EQ(Bar(log_.Snap("three")), 1);
  EXPECT_EQ(Bar(log_.Snap("five")), 5);
  EXPECT_EQ(Bar(log_.Snap("again")), 5);
  EXPECT_EQ(MainMenuEntry, 6);
}

TEST_F(MainMenuTest, HotLettersPickTooAndOtherKeysDoNothing) {
  // z is no hot character; U is the first capital of "5 - Utility Menu";
  // e (upper-cased) that of "0 - Exit program". Esc leaves the utility
  // menu that U opened.
  EXPECT_EQ(Run("z<snap z>U<Esc><snap u>e"), 0);
  EXPECT_EQ(Bar(log_.Snap("z")), 1);
  EXPECT_EQ(Bar(log_.Snap("u")), 5);
}

TEST_F(MainMenuTest, EscThenAnyKeyButYStaysOnTheSameEntry) {
  // Del's scan code 83 is 'S', the hot letter of entry 4: it must not pick.
  EXPECT_EQ(Run("<Down><Esc><snap asked>n<snap back><Esc><Del><snap del><Esc>Y"), 0);
  const ScreenImage& asked = log_.Snap("asked");
  // Row 10 of the work window, below the top line: screen row 11.
  EXPECT_EQ(RawRow(asked, 11).substr(14, 54), kQuestion);
  EXPECT_EQ(asked.CharAt(13, 10), 0xC9);  // a double frame, no header
  EXPECT_EQ(asked.CharAt(70, 12), 0xBC);
  EXPECT_EQ(Bar(asked), 2);  // the menu stays under the question
  EXPECT_EQ(Bar(log_.Snap("back")), 2);
  EXPECT_FALSE(log_.Snap("back").Contains("You pressed"));
  EXPECT_EQ(Bar(log_.Snap("del")), 2);
  EXPECT_TRUE(log_.RowShowed(25, "Shutting Down!"));
  EXPECT_TRUE(h_.Screen() == dos_screen_);
}

TEST_F(MainMenuTest, ListAndScanOnAnEmptyDatabaseSayItIsEmpty) {
  CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(Run("2<snap list>4<snap scan><Down><Enter><Esc>0"), 0);  // Esc: out of the utility menu
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Database is empty!"));
  // The menu stays up on the entry chosen; Down and Enter then run entry 5.
  EXPECT_EQ(Bar(log_.Snap("list")), 2);
  EXPECT_EQ(Bar(log_.Snap("scan")), 4);
  EXPECT_EQ(MainMenuEntry, 6);
  EXPECT_GE(log_.BellCount(), 2);
  CloseDatabaseFiles(CurrentDatabaseFiles());
}

TEST_F(MainMenuTest, CtrlCShowsItsNoticeThenShutsDown) {
  EXPECT_EQ(Run("<Down><Ctrl-C>"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "CTRL-BREAK pressed, Program Abort! "));
  EXPECT_TRUE(log_.RowShowed(25, "Shutting Down!"));
  EXPECT_GE(log_.BellCount(), 1);
  EXPECT_TRUE(h_.Screen() == dos_screen_);
  EXPECT_EQ(GetBreakVector(), nullptr);  // the vector found at start is back
}

TEST_F(MainMenuTest, SigtermEndsInTheSameOrderlyWay) {
  // No time for the notice's delay: the orderly end comes at once.
  EXPECT_EQ(Run("<Down><SIGTERM>"), 0);
  EXPECT_TRUE(h_.Exited());
  // Only the top line's start-up wait: with the keys typed ahead the menu
  // box opens without its wait.
  EXPECT_EQ(log_.MonotonicMs(), 1500);
  EXPECT_TRUE(h_.Screen() == dos_screen_);
  EXPECT_TRUE(TextWindow.cursor_visible);
}

TEST_F(MainMenuTest, ShutdownUnwindsOpenBoxesAndIgnoresASecondEntry) {
  SaveScreen();  // the screen as found
  PaintBackground(0xB1);
  std::vector<ScreenImage> under;
  for (int i = 0; i < 3; ++i) {
    under.push_back(h_.Screen());
    DrawBox(10 + i, 5 + i, 60 + i, 15 + i, kDoubleLine, true);
  }
  SetBreakVector(CtrlBreakHandler);
  StartColumn = 7;
  StartRow = 0;  // the program started on row 1: the cursor is not moved
  log_.AddKeys("<Ctrl-C>");  // during the notice: no second notice or shutdown
  EXPECT_EQ(h_.Run([] { Shutdown(); }), 0);
  EXPECT_TRUE(h_.Exited());
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_TRUE(h_.Screen() == dos_screen_);
  EXPECT_FALSE(log_.RowShowed(25, "CTRL-BREAK"));
  EXPECT_EQ(WhereX(), 1);  // where making the whole screen the window put it
  EXPECT_EQ(WhereY(), 1);
}

}  // namespace
}  // namespace folix
