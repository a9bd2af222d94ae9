// Reading tmux screen captures with their colours.
#include <gtest/gtest.h>

#include "support/tmux_driver.h"

namespace folix {
namespace {

TEST(ParseCaptureTest, CellsCarryTheirColours) {
  // Colours hold until they are changed or reset: the b keeps the black background set before the
  // shaded block. That block is three UTF-8 bytes but one cell.
  const TermScreen s = ParseCapture(
      "\x1b[37m\x1b[40m\xE2\x96\x91" "a\x1b[97m" "b\x1b[0m" "c\n"
      "\x1b[30;47mX\x1b[1;7m" "Y\x1b[38;5;200;48;5;17mZ\n");
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(s[0].size(), 4u);
  // CellAt takes column, then row, both from 1, while s itself is indexed from 0.
  EXPECT_EQ(CellAt(s, 1, 1).glyph, "\xE2\x96\x91");
  EXPECT_EQ(CellAt(s, 1, 1).fg, 7);
  EXPECT_EQ(CellAt(s, 1, 1).bg, 0);
  // Code 97 is a bright colour: 97 - 90 + 8 = 15.
  EXPECT_EQ(CellAt(s, 3, 1).fg, 15);
  EXPECT_EQ(CellAt(s, 4, 1), TermCell{"c"});  // after a reset: defaults
  EXPECT_EQ(CellAt(s, 1, 2).fg, 0);
  EXPECT_EQ(CellAt(s, 1, 2).bg, 7);
  EXPECT_TRUE(CellAt(s, 2, 2).bold);
  EXPECT_TRUE(CellAt(s, 2, 2).reverse);
  EXPECT_EQ(CellAt(s, 3, 2).fg, 200);
  EXPECT_EQ(CellAt(s, 3, 2).bg, 17);
  EXPECT_EQ(CellAt(s, 9, 9), TermCell{});  // outside
}

}  // namespace
}  // namespace folix
