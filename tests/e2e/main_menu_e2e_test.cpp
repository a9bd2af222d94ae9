// The real program in a real terminal (tmux at 80 x 25): the main menu's
// box, shadow and background, its keys, and the ways out, each leaving the
// terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";
constexpr const char* kFirstEntry = "1 - Add one or more records to database";
constexpr const char* kEscQuestion = "You pressed escape, do you really want to exit (Y/N)?";

// The main menu box: frame columns 7 and 72, rows 8 and 15; entries on rows
// 9 to 14; the shadow two columns right and one row down.
constexpr int kLeft = 7, kRight = 72, kTop = 8, kBottom = 15;

class MainMenuE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    // An empty database to open, so the main menu comes up whatever the
    // opening screen does.
    ASSERT_EQ(std::system((kFolixDb + " create CLIENTS >/dev/null 2>&1").c_str()), 0);
  }

  // Starts the program and waits for the main menu.
  void Start() {
    TmuxSession::Options options;
    options.dir = dir_.path();
    session_ = std::make_unique<TmuxSession>("\"" + kFolix + "\" D", options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(kFirstEntry)) << session_->Screen();
  }

  // The row (9-14) the selection bar stands on: the entry whose cells look
  // unlike the others', found by the style of the blank after its text.
  int BarRow() {
    const TermScreen cells = session_->Cells();
    for (int y = kTop + 1; y < kBottom; ++y) {
      int same = 0;
      for (int other = kTop + 1; other < kBottom; ++other) {
        if (CellAt(cells, 70, other) == CellAt(cells, 70, y)) ++same;
      }
      if (same == 1) return y;
    }
    return -1;
  }

  // Waits for the program to end and checks the terminal is given back.
  // The program ended in order with `expected` (0, or 128 + the signal
  // that asked for the end).
  void ExpectCleanExit(int expected = 0) {
    int code = -1;
    ASSERT_TRUE(session_->WaitForExit(&code)) << session_->Screen();
    EXPECT_EQ(code, expected);
    const std::string screen = session_->Screen();
    EXPECT_EQ(screen.find("\xE2\x96\x91"), std::string::npos) << screen;  // no ░ left
    EXPECT_EQ(screen.find("Main Menu"), std::string::npos) << screen;
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(MainMenuE2eTest, TheMenuBoxWithItsShadowOverTheBackground) {
  Start();
  const TermScreen cells = session_->Cells();
  const std::string shade = "\xE2\x96\x91";  // ░
  EXPECT_EQ(CellAt(cells, 1, 3).glyph, shade);
  EXPECT_EQ(CellAt(cells, 80, 24).glyph, shade);
  EXPECT_EQ(CellAt(cells, kLeft, kTop).glyph, "\xE2\x96\x88");        // █
  EXPECT_EQ(CellAt(cells, kLeft + 1, kTop).glyph, "\xE2\x96\x80");    // ▀
  EXPECT_EQ(CellAt(cells, kRight, kBottom).glyph, "\xE2\x96\x88");
  EXPECT_EQ(CellAt(cells, kLeft + 1, kBottom).glyph, "\xE2\x96\x84");  // ▄
  EXPECT_NE(session_->Screen().find("Main Menu for"), std::string::npos);
  // The shadow: blanks two columns wide on the right, one row below.
  for (int y = kTop + 1; y <= kBottom + 1; ++y) {
    EXPECT_EQ(CellAt(cells, kRight + 1, y).glyph, " ") << y;
    EXPECT_EQ(CellAt(cells, kRight + 2, y).glyph, " ") << y;
    EXPECT_EQ(CellAt(cells, kRight + 3, y).glyph, shade) << y;
  }
  for (int x = kLeft + 2; x <= kRight + 2; ++x) EXPECT_EQ(CellAt(cells, x, kBottom + 1).glyph, " ") << x;
  EXPECT_EQ(CellAt(cells, kLeft + 1, kBottom + 1).glyph, shade);
  session_->Text("0");
  ExpectCleanExit();
}

TEST_F(MainMenuE2eTest, ArrowsAndHotDigitsMoveTheBarAndEscNStays) {
  Start();
  EXPECT_EQ(BarRow(), 9);
  session_->Keys({"Down", "Down"});
  ASSERT_TRUE(session_->WaitUntil([&](const std::string&) { return BarRow() == 11; })) << session_->Screen();
  session_->Keys({"Up"});
  ASSERT_TRUE(session_->WaitUntil([&](const std::string&) { return BarRow() == 10; }));
  session_->Keys({"End"});
  ASSERT_TRUE(session_->WaitUntil([&](const std::string&) { return BarRow() == 14; }));
  session_->Keys({"Home"});
  ASSERT_TRUE(session_->WaitUntil([&](const std::string&) { return BarRow() == 9; }));
  // The hot digit 4 (the scan screen; an empty database keeps the menu up)
  // leaves the bar on entry 4 when the menu is back.
  session_->Text("4");
  ASSERT_TRUE(session_->WaitUntil([&](const std::string& s) {
    return s.find(kFirstEntry) != std::string::npos && BarRow() == 12;
  })) << session_->Screen();
  // Keys typed while "Database is empty!" shows are dropped when it ends.
  ASSERT_TRUE(session_->WaitFor("Database is empty!")) << session_->Screen();
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) {
    return s.find("Database is empty!") == std::string::npos;
  })) << session_->Screen();
  // Esc asks; N keeps the menu with the same entry.
  session_->Keys({"Escape"});
  ASSERT_TRUE(session_->WaitFor(kEscQuestion)) << session_->Screen();
  session_->Text("n");
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return s.find(kEscQuestion) == std::string::npos; }));
  EXPECT_EQ(BarRow(), 12);
  session_->Text("0");
  ASSERT_TRUE(session_->WaitFor("Shutting Down!")) << session_->Screen();
  ExpectCleanExit();
}

TEST_F(MainMenuE2eTest, EscThenYEnds) {
  Start();
  session_->Keys({"Escape"});
  ASSERT_TRUE(session_->WaitFor(kEscQuestion)) << session_->Screen();
  session_->Text("Y");
  ExpectCleanExit();
}

TEST_F(MainMenuE2eTest, CtrlCIsCtrlBreak) {
  Start();
  session_->Keys({"C-c"});
  ASSERT_TRUE(session_->WaitFor("CTRL-BREAK pressed, Program Abort!")) << session_->Screen();
  ExpectCleanExit();
}

TEST_F(MainMenuE2eTest, SigtermEndsInOrder) {
  Start();
  session_->Signal(SIGTERM);
  ExpectCleanExit(128 + SIGTERM);
}

}  // namespace
}  // namespace folix
