// Start-up, the main menu and the ways out, run headless through FolixMain.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/kit_support.h"
#include "screen/picklist.h"
#include "screen/video.h"
#include "shell/folix_main.h"
#include "shell/shutdown.h"

namespace folix {
namespace {

constexpr char kQuestion[] = "You pressed escape, do you really want to exit (Y/N)? ";

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVideo();
    ResetPlatformState();
    ResetScreenKitState();
    ResetPickListState();
    ResetColorState();
    ResetShutdownState();
    ResetMainMenuState();
    // The screen as the program finds it, with the cursor on row 5.
    WriteAt(1, 1, "$ folix");
    GotoXY(3, 5);
    dos_screen_ = std::string(reinterpret_cast<const char*>(VideoMemory), kScreenBytes);
  }
  void TearDown() override { ResetPlatformState(); }

  // Runs the program until it ends; returns its exit code.
  int Run() {
    char name[] = "folix";
    char* argv[] = {name, nullptr};
    try {
      FolixMain(1, argv);
    } catch (const KitExit& e) {
      return e.code;
    }
    return -2;
  }

  // The main menu row of entry k (1-6) in a snapshot, and whether the bar is
  // on it.
  static std::string Entry(const std::string& screen, int k) {
    return SnapshotRow(screen, 8 + k).substr(7, 64);
  }
  static bool BarOn(const std::string& screen, int k) {
    return SnapshotAttr(screen, 8, 8 + k) == SlotAttribute(InverseColor) &&
           SnapshotAttr(screen, 71, 8 + k) == SlotAttribute(InverseColor);
  }
  // True when some presented screen showed `text` on row 25.
  bool Shown(const std::string& text) const {
    for (const std::string& s : platform_.screens) {
      if (SnapshotRow(s, 25).find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string Now() const {
    return std::string(reinterpret_cast<const char*>(VideoMemory), kScreenBytes);
  }

  TempWorkDir dir_;
  KitPlatform platform_;
  std::string dos_screen_;
};

TEST_F(MainMenuTest, ShowsTheSixEntriesAndZeroEndsTheProgram) {
  platform_.Keys("0");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(platform_.key_screens.size(), 1u);
  const std::string& menu = platform_.key_screens[0];
  EXPECT_NE(SnapshotRow(menu, 8).find("Main Menu for CLIENTS"), std::string::npos);
  EXPECT_EQ(Entry(menu, 1).substr(0, 39), "1 - Add one or more records to database");
  EXPECT_EQ(Entry(menu, 2).substr(0, 51), "2 - List records sorted by Name, RefNo or EntryDate");
  EXPECT_EQ(Entry(menu, 3).substr(0, 19), "3 - Restart program");
  EXPECT_EQ(Entry(menu, 4).substr(0, 58),
            "4 - Scan database to View, Modify, Delete or Print records");
  EXPECT_EQ(Entry(menu, 5).substr(0, 16), "5 - Utility Menu");
  EXPECT_EQ(Entry(menu, 6).substr(0, 25), "0 - Exit program ( Quit )");
  EXPECT_TRUE(BarOn(menu, 1));
  EXPECT_FALSE(BarOn(menu, 2));
  // Solid frame with its shadow; the background pattern around it.
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(menu, 15)[6]), 0xDB);
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(menu, 15)[10]), 0xDC);
  EXPECT_EQ(SnapshotRow(menu, 16).substr(8, 66), std::string(66, ' '));
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(menu, 3)[0]), 0xB0);
  // Hot digits (and the first capital) in CapsColor on the rows off the bar.
  EXPECT_EQ(SnapshotAttr(menu, 8, 10), SlotAttribute(CapsColor));
  EXPECT_EQ(SnapshotAttr(menu, 12, 10), SlotAttribute(CapsColor));
  EXPECT_EQ(SnapshotAttr(menu, 9, 10), SlotAttribute(InsideColor));
  EXPECT_TRUE(Shown("Shutting Down!"));
  // The screen as found comes back; the cursor one row above its start.
  EXPECT_EQ(Now(), dos_screen_);
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_TRUE(TextWindow.cursor_visible);
}

TEST_F(MainMenuTest, ArrowsHomeEndMoveTheBarAndWrap) {
  struct Case { std::vector<uint8_t> scans; int bar; };
  const Case cases[] = {
      {{keys::kDown}, 2},
      {{keys::kDown, keys::kDown, keys::kDown}, 4},
      {{keys::kUp}, 6},                  // up from the first wraps to the last
      {{keys::kEnd, keys::kDown}, 1},    // down from the last wraps to the first
      {{keys::kEnd, keys::kHome}, 1},
      {{keys::kEnd}, 6},
  };
  for (const Case& c : cases) {
    SetUp();
    KitPlatform p;
    for (uint8_t scan : c.scans) p.Extended(scan);
    p.Keys("0");
    char name[] = "folix";
    char* argv[] = {name, nullptr};
    int code = -2;
    try {
      FolixMain(1, argv);
    } catch (const KitExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
    const std::string& last = p.key_screens.back();
    EXPECT_TRUE(BarOn(last, c.bar)) << "bar expected on " << c.bar;
    for (int k = 1; k <= 6; ++k) {
      if (k != c.bar) {
        EXPECT_FALSE(BarOn(last, k)) << k;
      }
    }
  }
}

TEST_F(MainMenuTest, EnterAndHotDigitsRunAnEntryAndTheMenuComesBackOnIt) {
  // Down twice and Enter: entry 3 (restart) runs and the menu comes back on
  // it; 5 picks the utility menu at once; then Enter on the bar's entry 5.
  platform_.Extended(keys::kDown);
  platform_.Extended(keys::kDown);
  platform_.Keys("\r5\r0");
  EXPECT_EQ(Run(), 0);
  // Key screens: Down, scan, Down, scan, Enter, 5, Enter, 0.
  ASSERT_EQ(platform_.key_screens.size(), 8u);
  EXPECT_TRUE(BarOn(platform_.key_screens[5], 3));  // menu back on entry 3
  EXPECT_TRUE(BarOn(platform_.key_screens[6], 5));  // back on entry 5
  EXPECT_EQ(MainMenuEntry, 6);
}

TEST_F(MainMenuTest, HotLettersPickTooAndOtherKeysDoNothing) {
  platform_.Keys("zU");  // z: no hot character; U: "5 - Utility Menu"
  platform_.Keys("e");   // e: "0 - Exit program", upper-cased
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(platform_.key_screens.size(), 3u);
  EXPECT_TRUE(BarOn(platform_.key_screens[1], 1));
  EXPECT_TRUE(BarOn(platform_.key_screens[2], 5));
}

TEST_F(MainMenuTest, EscThenAnyKeyButYStaysOnTheSameEntry) {
  platform_.Extended(keys::kDown);
  platform_.Keys("\x1bn");
  platform_.Keys("\x1b");
  platform_.Extended(keys::kDel);  // its scan code 83 ('S') must not pick entry 4
  platform_.Keys("\x1bY");
  EXPECT_EQ(Run(), 0);
  // Down, scan, Esc, n, Esc, 0, scan, Esc, Y.
  ASSERT_EQ(platform_.key_screens.size(), 9u);
  const std::string& question = platform_.key_screens[3];
  // Row 10 of the work window, below the top line: screen row 11.
  EXPECT_EQ(SnapshotRow(question, 11).substr(14, 54), kQuestion);
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(question, 10)[12]), 0xDA);  // single frame
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(question, 12)[69]), 0xD9);
  EXPECT_TRUE(BarOn(question, 2));  // the menu stays under the question
  EXPECT_TRUE(BarOn(platform_.key_screens[4], 2));  // back on entry 2
  EXPECT_EQ(SnapshotRow(platform_.key_screens[4], 11).find("You pressed"), std::string::npos);
  EXPECT_TRUE(BarOn(platform_.key_screens[7], 2));  // Del was no choice
  EXPECT_TRUE(Shown("Shutting Down!"));
  EXPECT_EQ(Now(), dos_screen_);
}

TEST_F(MainMenuTest, CtrlBreakShowsItsNoticeThenShutsDown) {
  platform_.Extended(keys::kDown);
  platform_.Break();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Shown("CTRL-BREAK pressed, Program Abort! "));
  EXPECT_TRUE(Shown("Shutting Down!"));
  EXPECT_GE(platform_.bells, 1);
  EXPECT_EQ(Now(), dos_screen_);
  EXPECT_EQ(GetBreakVector(), nullptr);  // the vector found at start is back
}

TEST_F(MainMenuTest, ShutdownUnwindsOpenBoxesAndIgnoresASecondEntry) {
  KitPlatform& p = platform_;
  SaveScreen();  // the screen as found
  PaintBackground(0xB1);
  for (int i = 0; i < 3; ++i) DrawBox(10 + i, 5 + i, 60 + i, 15 + i, kDoubleLine, true);
  SetBreakVector(CtrlBreakHandler);
  p.Break();  // Ctrl-C during the notice: no second notice, no second shutdown
  p.Keys("x");
  int code = -2;
  StartColumn = 7;
  StartRow = 0;  // the program started on row 1: the cursor is not moved
  GotoXY(20, 9);
  try {
    Shutdown();
  } catch (const KitExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_EQ(Now(), dos_screen_);
  EXPECT_FALSE(Shown("CTRL-BREAK"));
  EXPECT_EQ(WhereX(), 1);  // where setting the whole screen as window put it
  EXPECT_EQ(WhereY(), 1);
}

}  // namespace
}  // namespace folix
