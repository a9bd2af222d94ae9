// Framed boxes, the background and the screen save stack.
#include "screen/boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "screen/colors.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Draws boxes over a known pattern and compares the text screen cell by cell, character and
// attribute. DrawBox pushes a copy of the screen before it paints, and CloseBox or RestoreScreen
// pops it, so each box has to be matched by one pop in reverse order. The header, the explode
// switch, the menu colours and the save stack are globals that stay set between calls. Coordinates
// count from 1, and the frame lies one column left of and one row above the first corner passed
// in.
class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultColors('C');
    // A recognisable screen under every box.
    for (int y = 1; y <= kScreenRows; ++y) {
      for (int x = 1; x <= kScreenColumns; ++x) {
        // The character depends on column plus row and the attribute on the row alone, so a cell
        // restored to the wrong neighbouring place shows up.
        PokeCell(x, y, static_cast<uint8_t>('a' + (x + y) % 26), static_cast<uint8_t>(0x40 + y));
      }
    }
  }
  std::string Screen() const {
    // The length is passed because the cells are raw bytes and may contain zeros.
    return std::string(reinterpret_cast<const char*>(VideoMemory), kScreenBytes);
  }

  // Compares screen rows from `y` and columns from `x` with a picture: each
  // character of a picture row is the expected cell character, '~' meaning
  // the cell is as it was before; `attrs` gives each cell's attribute by a
  // letter of `legend`.
  void ExpectPicture(int x, int y, const std::vector<std::string>& chars,
                     const std::vector<std::string>& attrs,
                     const std::map<char, uint8_t>& legend, const std::string& before) {
    for (size_t r = 0; r < chars.size(); ++r) {
      for (size_t c = 0; c < chars[r].size(); ++c) {
        const int cx = x + static_cast<int>(c), cy = y + static_cast<int>(r);
        // A cell is two bytes, the character and then its attribute. `before` is read only for '~'
        // cells, so a picture without any may pass an empty string.
        const int off = CellOffset(cx, cy);
        if (chars[r][c] == '~') {
          EXPECT_EQ(PeekChar(cx, cy), static_cast<uint8_t>(before[off])) << cx << "," << cy;
          EXPECT_EQ(PeekAttr(cx, cy), static_cast<uint8_t>(before[off + 1])) << cx << "," << cy;
          continue;
        }
        EXPECT_EQ(PeekChar(cx, cy), static_cast<uint8_t>(chars[r][c])) << cx << "," << cy;
        // at() throws for a letter missing from the legend; '~' needs no entry because those cells
        // were skipped above.
        EXPECT_EQ(PeekAttr(cx, cy), legend.at(attrs[r][c])) << cx << "," << cy;
      }
    }
  }

  Headless h_;
};

TEST_F(BoxesTest, DoubleBoxWithHeaderAndShadowCellForCell) {
  const std::string before = Screen();
  BoxHeader = "AB";
  // The frame covers columns 9 to 14 and rows 4 to 8, leaving columns 10 to 13 and rows 5 to 7
  // inside. The shadow adds two columns on the right, 15 and 16, and one row below, both starting
  // one row down.
  DrawBox(10, 5, 14, 8, kDoubleLine, true);
  // AB stands in its own literal because a hex escape takes in every hex digit that follows, and A
  // and B are such digits.
  const std::vector<std::string> chars = {
      "\xC9\xCD" "AB" "\xCD\xBB~~~",
      "\xBA    \xBA  ~",
      "\xBA    \xBA  ~",
      "\xBA    \xBA  ~",
      "\xC8\xCD\xCD\xCD\xCD\xBC  ~",
      "~~      ~",  // shadow row: columns 11 to 16
      "~~~~~~~~~",
  };
  const std::vector<std::string> attrs = {
      "bbhhbb~~~", "bnnnnbss~", "bnnnnbss~", "bnnnnbss~", "bbbbbbss~", "~~ssssss~", "~~~~~~~~~",
  };
  // Border 14/1, header 14/6, interior NormalColor 0/3, shadow: border
  // foreground on the shadow's background 0.
  ExpectPicture(9, 4, chars, attrs, {{'b', 0x1E}, {'h', 0x6E}, {'n', 0x30}, {'s', 0x0E}},
                before);
  EXPECT_EQ(SaveDepth, 1);
  // DrawBox leaves the normal colour current and the window at the full screen, so later text is
  // not confined to the box.
  EXPECT_EQ(GetTextAttr(), 0x30);
  EXPECT_EQ(TextWindow.top, 1);
  EXPECT_EQ(TextWindow.bottom, 25);
  EXPECT_EQ(TextWindow.left, 1);
  EXPECT_EQ(TextWindow.right, 80);
}

TEST_F(BoxesTest, MenuColoursSingleAndSolidFrames) {
  const std::string before = Screen();
  MenuColors = true;
  DrawBox(10, 5, 11, 6, kSingleLine, false);  // interior one cell: frame 3 wide
  ExpectPicture(9, 4, {"\xDA\xC4\xBF~", "\xB3 \xB3~", "\xC0\xC4\xD9~", "~~~~"},
                {"bbb~", "bib~", "bbb~", "~~~~"}, {{'b', 0x1E}, {'i', 0x1B}}, before);
  // The solid frame uses a different half block for its top and bottom edges, and full blocks at
  // the sides and corners.
  DrawBox(30, 10, 33, 12, kSolidBox, false);
  ExpectPicture(29, 9, {"\xDB\xDF\xDF\xDF\xDB", "\xDB   \xDB", "\xDB   \xDB", "\xDB\xDC\xDC\xDC\xDB"},
                {"bbbbb", "biiib", "biiib", "bbbbb"}, {{'b', 0x1E}, {'i', 0x1B}},
                std::string());
  // Neither box was closed, so both saved screens are still on the stack.
  EXPECT_EQ(SaveDepth, 2);
}

TEST_F(BoxesTest, HeaderCentringAndNoHeader) {
  struct Case { const char* header; int x1, x2; int start; };
  // W = x2 - x1 + 2; start column = x1 - 2 + (W - L) div 2 + 1.
  const Case cases[] = {
      {"Main Menu for CLIENTS", 8, 72, 29},  // W 66, L 21: 6 + 22 + 1
      {"DB Files", 30, 45, 33},              // W 17, L 8
      {"Odd", 10, 14, 10},                   // W 6, L 3: 8 + 1 + 1
      {"ABCDEF", 10, 14, 9},                 // as wide as the frame
  };
  for (const Case& c : cases) {
    // Each case starts with an empty save stack and default settings.
    ResetScreenKitState();
    BoxHeader = c.header;
    DrawBox(c.x1, 5, c.x2, 8, kSingleLine, false);
    const int len = static_cast<int>(std::strlen(c.header));
    EXPECT_EQ(ScreenRowText(4).substr(static_cast<size_t>(c.start - 1), static_cast<size_t>(len)),
              c.header);
    // The cell before the header is a line character only if it lies right of the corner at x1 -
    // 1. For "Odd" it is the corner itself, and "ABCDEF" covers the corner.
    if (c.start - 1 > c.x1 - 1) {
      EXPECT_EQ(PeekChar(c.start - 1, 4), 0xC4) << c.header;
    }
    EXPECT_EQ(PeekAttr(c.start, 4), 0x6E);
    CloseBox();
  }
  // A single blank and an empty string both mean no header, so the top line runs through unbroken.
  for (const char* none : {" ", ""}) {
    BoxHeader = none;
    DrawBox(10, 5, 14, 8, kSingleLine, false);
    EXPECT_EQ(ScreenRowText(4).substr(8, 6), "\xDA\xC4\xC4\xC4\xC4\xBF");
    CloseBox();
  }
}

TEST_F(BoxesTest, ExplodedBoxEndsIdenticalAndShowsTheSmallFrameFirst) {
  BoxHeader = "Main Menu for CLIENTS";
  // The same box is first drawn without exploding to get the expected picture. BoxHeader is set
  // once for both drawings.
  DrawBox(8, 9, 72, 15, kSolidBox, true);
  const std::string plain = Screen();
  CloseBox();
  ExplodeBoxes = true;
  // Created after the plain box, so the first picture logged belongs to the exploding one.
  PresentLog log;
  const int64_t start = log.MonotonicMs();
  DrawBox(8, 9, 72, 15, kSolidBox, true);
  EXPECT_EQ(Screen(), plain);
  EXPECT_EQ(log.MonotonicMs() - start, 30);
  // front() on an empty list is undefined, so the test has to stop here if nothing was presented.
  ASSERT_FALSE(log.Presented().empty());
  // During the wait: the inner frame (8 + 21, 9 + 2)-(72 - 21, 15 - 2), its
  // top-left corner in column 28, row 10; the full frame not yet there.
  const ScreenImage& mid = log.Presented().front();
  EXPECT_EQ(mid.CharAt(28, 10), 0xDB);
  EXPECT_EQ(mid.CharAt(29, 10), 0xDF);
  EXPECT_NE(mid.CharAt(7, 8), 0xDB);   // outer corner
  EXPECT_NE(mid.CharAt(40, 8), 0xDF);  // outer top edge
}

TEST_F(BoxesTest, CloseBoxGivesTheScreenBackByteForByte) {
  const std::string before = Screen();
  BoxHeader = "Header";
  ExplodeBoxes = true;
  DrawBox(5, 3, 70, 20, kDoubleLine, true);
  // Makes sure the box changed the screen at all; otherwise the comparison after CloseBox would
  // prove nothing.
  EXPECT_NE(Screen(), before);
  CloseBox();
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(SaveDepth, 0);
  // Stack slots count from 1, and a popped slot must not keep its pointer.
  EXPECT_EQ(ScreenSaveStack[1], nullptr);
}

// A user who has typed ahead is not kept waiting for the small frame: the
// box ends the same, at once, and the key is still there to be read.
TEST_F(BoxesTest, AnExplodedBoxDoesNotWaitWhileAKeyIsTypedAhead) {
  DrawBox(8, 9, 72, 15, kSolidBox, true);
  const std::string plain = Screen();
  CloseBox();
  ExplodeBoxes = true;
  PresentLog log;
  log.AddKeys("0");
  const int64_t start = log.MonotonicMs();
  DrawBox(8, 9, 72, 15, kSolidBox, true);
  EXPECT_EQ(Screen(), plain);
  EXPECT_EQ(log.MonotonicMs() - start, 0);
  EXPECT_EQ(ReadKey(), '0');
}

TEST_F(BoxesTest, NestedBoxesUnwindInTurn) {
  std::vector<std::string> under;
  for (int i = 0; i < 3; ++i) {
    under.push_back(Screen());
    // Each box is shifted by 5 columns and 2 rows and overlaps the one before, so popping in the
    // wrong order would leave parts of a box behind.
    DrawBox(10 + 5 * i, 5 + 2 * i, 40 + 5 * i, 12 + 2 * i, i % 3, true);
  }
  EXPECT_EQ(SaveDepth, 3);
  for (int i = 2; i >= 0; --i) {
    RestoreScreen();
    EXPECT_EQ(Screen(), under[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(SaveDepth, 0);
  RestoreScreen();  // an empty stack: nothing happens
  EXPECT_EQ(Screen(), under[0]);
}

TEST_F(BoxesTest, PushesPastTheLimitStayPaired) {
  const std::string before = Screen();
  // Two pushes more than the stack holds: they store nothing but must be remembered, so that their
  // pops do not take a real copy.
  for (int i = 0; i < 12; ++i) SaveScreen();
  EXPECT_EQ(SaveDepth, kMaxSaveDepth);
  // A mark made after the saves: it survives pops that restore nothing and disappears with the
  // first real one.
  PokeCell(1, 1, '#', 0x07);
  for (int i = 0; i < 2; ++i) RestoreScreen();  // the two uncounted pushes
  EXPECT_EQ(PeekChar(1, 1), '#');
  for (int i = 0; i < 10; ++i) RestoreScreen();
  EXPECT_EQ(Screen(), before);
}

TEST_F(BoxesTest, BoxesAtTheScreenEdgesStayOnTheScreen) {
  // The frame ends at column 78 and row 24, so the shadow just fits into columns 79 and 80 and row
  // 25.
  DrawBox(2, 2, 78, 24, kSolidBox, true);  // shadow to column 80, row 25
  EXPECT_EQ(PeekChar(80, 25), ' ');
  EXPECT_EQ(PeekChar(78, 24), 0xDB);
  DrawBox(2, 2, 80, 25, kSingleLine, false);  // frame in column 80 and row 25
  EXPECT_EQ(PeekChar(80, 25), 0xD9);
  EXPECT_EQ(PeekChar(1, 1), 0xDA);
  // This cell held the first box's shadow and is now interior of the second.
  EXPECT_EQ(PeekChar(79, 24), ' ');
  CloseBox();
  CloseBox();
}

TEST_F(BoxesTest, PaintBackgroundSparesTheTopLineAndTheMessageLine) {
  SetDefaultColors('C');
  TopLineInUse = true;
  // TopLineInUse is set by hand here, so the work window has to be recomputed before painting.
  ResetWorkWindow();
  const std::string row1 = ScreenRowText(1);
  const uint8_t row1_attr = PeekAttr(5, 1);
  // An attribute unlike the normal 0x30 tells the two apart: the pattern uses the normal colour,
  // the message line the current one.
  SetTextAttr(0x4F);
  PaintBackground(0xB1);
  EXPECT_EQ(ScreenRowText(1), row1);
  EXPECT_EQ(PeekAttr(5, 1), row1_attr);
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(ScreenRowText(y), std::string(80, '\xB1')) << y;
    EXPECT_EQ(PeekAttr(40, y), 0x30);
  }
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(PeekAttr(1, 25), 0x4F);  // cleared in the current attribute
  TopLineInUse = false;
  ResetWorkWindow();
  // Without the top line the background starts at row 1.
  PaintBackground(' ');
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
  EXPECT_EQ(PeekAttr(80, 24), 0x30);
}

TEST_F(BoxesTest, PutAttributeKeepsTheCharacter) {
  PutAttribute(3, 4, 0x5C);
  EXPECT_EQ(PeekAttr(3, 4), 0x5C);
  // SetUp put 'a' + (3 + 4) here, and only the attribute may differ from it now.
  EXPECT_EQ(PeekChar(3, 4), 'a' + 7);
  PutAttribute(0, 4, 0x11);   // off the screen: ignored
  PutAttribute(81, 25, 0x11);
  EXPECT_EQ(PeekAttr(80, 25), 0x40 + 25);
}

TEST_F(BoxesTest, InitScreenKitStartsClean) {
  // The state is made dirty first, so that each value checked below has to be set by
  // InitScreenKit.
  SaveScreen();
  TopLineInUse = true;
  MessageRow = 24;
  InitScreenKit();
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_EQ(ScreenSaveStack[1], nullptr);
  EXPECT_FALSE(TopLineInUse);
  EXPECT_EQ(MessageRow, 25);
  EXPECT_EQ(VideoSegment, 0xB800);
}

}  // namespace
}  // namespace folix
