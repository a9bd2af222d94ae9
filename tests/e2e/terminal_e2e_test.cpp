// The terminal layer in a real terminal (tmux): every key of the key table
// arrives as the PC key bytes whatever TERM says; a terminal too small for
// 80 x 25 gets its notice and the screen comes back on resizing; colours
// from "Colors.def" reach the terminal as ANSI colours; a terminal without
// colour, or NO_COLOR, gets the monochrome look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";
const std::string kKeyEcho = std::string(FOLIX_BUILD_DIR) + "/key_echo";
constexpr const char* kFirstEntry = "1 - Add one or more records to database";
constexpr const char* kTooSmall = "FOLIX needs a terminal of at least 80 x 25";
const std::string kShade = "\xE2\x96\x91";  // ░

bool HasTerminfo(const std::string& term) {
  return std::system(("infocmp " + term + " >/dev/null 2>&1").c_str()) == 0;
}

// A key as tmux names it, and the bytes the program must read for it.
struct KeyCase {
  const char* tmux_name;
  const char* bytes;
};

// The key table of the terminal layer, with the alternatives for keys some
// terminals keep for themselves (F1) or cannot send (the Linux console's
// Ctrl-arrows, Ctrl-Home and Ctrl-End). Esc comes last: what follows it
// within the escape delay would be read as part of a sequence.
const KeyCase kKeyTable[] = {
    {"a", "97"},          {"Enter", "13"},        {"KPEnter", "13"},     {"BSpace", "8"},
    {"C-h", "8"},         {"C-u", "127"},         {"F1", "0 59"},        {"Home", "0 71"},
    {"End", "0 79"},      {"PPage", "0 73"},      {"NPage", "0 81"},     {"Up", "0 72"},
    {"Down", "0 80"},     {"Left", "0 75"},       {"Right", "0 77"},     {"IC", "0 82"},
    {"DC", "0 83"},       {"C-Left", "0 115"},    {"C-Right", "0 116"},  {"C-Home", "0 119"},
    {"C-End", "0 117"},   {"C-f", "0 59"},        {"M-1", "0 59"},       {"C-l", "0 115"},
    {"C-r", "0 116"},     {"C-t", "0 119"},       {"C-e", "0 117"},      {"Escape", "27"},
};

class TerminalKeysE2eTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    if (!HasTerminfo(GetParam())) GTEST_SKIP() << "no terminfo entry " << GetParam();
  }
  testing::ScopedTempDir dir_;
};

TEST_P(TerminalKeysE2eTest, EveryKeyArrivesAsThePcKey) {
  TmuxSession::Options options;
  options.dir = dir_.path();
  options.env = {std::string("TERM=") + GetParam()};
  const std::string log = dir_.path() + "/keys.log";
  TmuxSession session("\"" + kKeyEcho + "\" \"" + log + "\"", options);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("key_echo ready")) << session.Screen();
  // Ctrl-C is the user break, not a key; it comes first so that the order
  // of the log does not depend on when the signal is seen.
  session.Keys({"C-c"});
  ASSERT_TRUE(session.WaitUntil([&](const std::string&) { return testing::ReadWholeFile(log) == "BRK "; }));
  std::string want = "BRK ";
  for (const KeyCase& k : kKeyTable) {
    if (std::string(k.tmux_name) == "Escape") {
      session.Text("\xC3\xA9");  // é, code page 437 byte 0x82
      want += "130 ";
    }
    session.Keys({k.tmux_name});
    want += std::string(k.bytes) + " ";
  }
  session.Text("q");
  want += "113 ";
  int code = -1;
  ASSERT_TRUE(session.WaitForExit(&code)) << session.Screen();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(testing::ReadWholeFile(log), want) << "TERM=" << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeysE2eTest,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// The real program with an empty database CLIENTS, started with D.
class TerminalScreenE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
    ASSERT_EQ(std::system((kFolixDb + " create CLIENTS >/dev/null 2>&1").c_str()), 0);
  }

  // Starts the program with `env` and waits for the main menu.
  void Start(const std::vector<std::string>& env = {}) {
    TmuxSession::Options options;
    options.dir = dir_.path();
    options.env = env;
    session_ = std::make_unique<TmuxSession>("\"" + kFolix + "\" D", options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(kFirstEntry)) << session_->Screen();
  }

  // Ends the program with 0 and expects exit code 0.
  void Quit() {
    session_->Text("0");
    int code = -1;
    ASSERT_TRUE(session_->WaitForExit(&code)) << session_->Screen();
    EXPECT_EQ(code, 0);
  }

  // The menu row (9-14) the selection bar stands on: the one whose blank
  // after the text looks unlike the others'; -1 when there is none.
  static int BarRow(const TermScreen& cells) {
    for (int y = 9; y <= 14; ++y) {
      int same = 0;
      for (int other = 9; other <= 14; ++other) {
        if (CellAt(cells, 70, other) == CellAt(cells, 70, y)) ++same;
      }
      if (same == 1) return y;
    }
    return -1;
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TerminalScreenE2eTest, TooSmallShowsItsNoticeAndResizingBringsTheScreenBack) {
  Start();
  session_->Resize(79, 25);
  ASSERT_TRUE(session_->WaitFor(kTooSmall)) << session_->Screen();
  EXPECT_EQ(session_->Screen().find("Main Menu"), std::string::npos);
  // A key typed while the notice stands was typed blind: it is dropped.
  session_->Keys({"Down"});
  session_->Resize(80, 24);
  ASSERT_TRUE(session_->WaitFor(kTooSmall)) << session_->Screen();
  // Larger than needed: the screen at the top-left, the rest blank.
  session_->Resize(100, 30);
  ASSERT_TRUE(session_->WaitFor(kFirstEntry)) << session_->Screen();
  EXPECT_EQ(session_->Screen().find(kTooSmall), std::string::npos);
  const TermScreen cells = session_->Cells();
  EXPECT_EQ(CellAt(cells, 7, 8).glyph, "\xE2\x96\x88");  // the menu's frame corner
  EXPECT_EQ(CellAt(cells, 80, 24).glyph, kShade);
  EXPECT_EQ(CellAt(cells, 81, 24).glyph, " ");
  EXPECT_EQ(CellAt(cells, 1, 26).glyph, " ");
  // The bar stays on entry 1: the Down typed while too small did nothing.
  EXPECT_EQ(BarRow(cells), 9);
  session_->Resize(80, 25);
  ASSERT_TRUE(session_->WaitFor(kFirstEntry)) << session_->Screen();
  Quit();
}

// The question a key would answer cannot be seen while the terminal is too
// small: D and y typed then delete nothing, and the client on display is
// still there when the screen comes back.
TEST_F(TerminalScreenE2eTest, KeysTypedWhileTooSmallChangeNothing) {
  ImportClients("CLIENTS", "Name,RefNo\nAlpha Ltd,1\n");
  Start();
  session_->Text("4");
  ASSERT_TRUE(session_->WaitFor("(N)ame, (R)efNo or (E)ntryDate:")) << session_->Screen();
  session_->Text("N");
  ASSERT_TRUE(session_->WaitFor("ENTER to enter RefNo")) << session_->Screen();
  session_->Text("a");
  session_->Keys({"Enter"});
  ASSERT_TRUE(session_->WaitFor("Customer name : Alpha Ltd")) << session_->Screen();
  session_->Resize(60, 20);
  ASSERT_TRUE(session_->WaitFor(kTooSmall)) << session_->Screen();
  session_->Text("D");
  session_->Text("y");
  session_->Resize(80, 25);
  ASSERT_TRUE(session_->WaitFor("PGUP,PGDN,HOME,END,ESC?")) << session_->Screen();
  const std::string screen = session_->Screen();
  EXPECT_NE(screen.find("Customer name : Alpha Ltd"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Confirm delete"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Usd=    1 Tot=    1"), std::string::npos) << screen;
  session_->Keys({"Escape"});
  ASSERT_TRUE(session_->WaitFor(kFirstEntry)) << session_->Screen();
  Quit();
  const std::string csv = ExportClients("CLIENTS");
  EXPECT_NE(csv.find("Alpha Ltd,1,"), std::string::npos) << csv;
}

TEST_F(TerminalScreenE2eTest, ColoursFromTheColoursFileReachTheTerminal) {
  // The colour set: pattern 0xB0, then Normal 0/3, Inverse 8/7, Header
  // 14/6, Inside 11/1, Border 14/1, Shadow 0/0, Caps 14/1, Error 14/1,
  // Clock 0/4.
  testing::WriteWholeFile(dir_.path() + "/Colors.def",
                          std::string("\xB0\x00\x00\x03\x08\x07\x0E\x06\x0B\x01\x0E\x01\x00\x00\x0E\x01\x0E\x01\x00\x04", 20));
  struct Look {
    int x, y;
    int fg, bg;
    bool bold;
  };
  // With 16 colours bright PC colours are ANSI 8-15; with 8 they are the
  // dim colour in bold. PC 1 blue is ANSI 4, 3 cyan 6, 4 red 1, 6 brown 3.
  const struct {
    const char* term;
    std::vector<Look> looks;
  } terminals[] = {
      {"tmux-256color",
       {{7, 8, 11, 4, false},     // frame: Border 14/1
        {1, 3, 0, 6, false},      // background: Normal 0/3
        {8, 9, 8, 7, false},      // the bar: Inverse 8/7
        {8, 10, 11, 4, false},    // hot digit: Caps 14/1
        {12, 10, 11, 4, false},   // hot letter L
        {9, 10, -2, 4, false},    // the blank after the digit: Inside's blue
        {13, 10, 14, 4, false},   // "ist records": Inside 11/1
        {29, 8, 11, 3, false},    // the header: Header 14/6
        {3, 1, 0, 1, false}}},    // the top line: Clock 0/4
      {"screen",
       {{7, 8, 3, 4, true},
        {1, 3, 0, 6, false},
        {13, 10, 6, 4, true},
        {29, 8, 3, 3, true},
        {3, 1, 0, 1, false}}},
  };
  for (const auto& t : terminals) {
    if (!HasTerminfo(t.term)) continue;
    Start({std::string("TERM=") + t.term});
    const TermScreen cells = session_->Cells();
    for (const Look& l : t.looks) {
      const TermCell c = CellAt(cells, l.x, l.y);
      EXPECT_EQ(c.bg, l.bg) << t.term << " at " << l.x << "," << l.y;
      if (l.fg == -2) continue;  // a blank: only its background shows
      EXPECT_EQ(c.fg, l.fg) << t.term << " at " << l.x << "," << l.y;
      EXPECT_EQ(c.bold, l.bold) << t.term << " at " << l.x << "," << l.y;
    }
    Quit();
  }
}

TEST_F(TerminalScreenE2eTest, WithoutColourTheMonochromeLook) {
  const std::vector<std::vector<std::string>> setups = {
      {"NO_COLOR=1"},             // a colour terminal told not to
      {"TERM=vt100"},             // a terminal without colour
  };
  for (const auto& env : setups) {
    if (env[0] == "TERM=vt100" && !HasTerminfo("vt100")) continue;
    Start(env);
    const TermScreen cells = session_->Cells();
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) {
        const TermCell c = CellAt(cells, x, y);
        ASSERT_TRUE(c.fg == -1 && c.bg == -1) << env[0] << ": a colour at " << x << "," << y;
      }
    }
    // Light backgrounds in reverse video, bright foregrounds in bold.
    EXPECT_TRUE(CellAt(cells, 8, 9).reverse) << env[0];   // the bar
    EXPECT_TRUE(CellAt(cells, 29, 8).reverse) << env[0];  // the header
    EXPECT_TRUE(CellAt(cells, 3, 1).reverse) << env[0];   // the top line
    EXPECT_TRUE(CellAt(cells, 8, 10).bold) << env[0];     // a hot digit
    EXPECT_FALSE(CellAt(cells, 8, 10).reverse) << env[0];
    EXPECT_FALSE(CellAt(cells, 13, 10).bold || CellAt(cells, 13, 10).reverse) << env[0];
    EXPECT_FALSE(CellAt(cells, 1, 3).bold || CellAt(cells, 1, 3).reverse) << env[0];
    EXPECT_EQ(CellAt(cells, 1, 3).glyph, kShade);
    Quit();
  }
}

TEST_F(TerminalScreenE2eTest, ATerminalWithoutAnAlternateScreenIsLeftEmpty) {
  if (!HasTerminfo("vt100")) GTEST_SKIP() << "no terminfo entry vt100";
  Start({"TERM=vt100"});
  Quit();
  // Neither "Shutting Down!" nor the last screen stays; the cursor waits on
  // the bottom line for the shell.
  const std::string screen = session_->Screen();
  EXPECT_EQ(screen.find_first_not_of(" \n"), std::string::npos) << screen;
  EXPECT_EQ(session_->CursorRow(), 25);
}

}  // namespace
}  // namespace folix
