// PC attributes on terminals of 16, 8 and no colours.
#include "platform/terminal_colors.h"

#include <gtest/gtest.h>

#include <set>

namespace folix {
namespace {

// Pins down how a PC attribute byte becomes a terminal style. AnsiColor reorders the eight base
// colours, ChooseColorMode picks a mode from what the terminal offers, and StyleForAttribute
// combines the attribute and the mode into colours, flags and a pair number. The tests take these
// in that order and end by trying all 256 attributes in both colour modes.
TEST(TerminalColorsTest, PcColoursMapToAnsi) {
  // PC colours keep blue in bit 0 and red in bit 2, and ANSI has them the other way round, so
  // those two bits swap. Cyan, 3 or binary 011, becomes 110, which is 6; black, green, magenta and
  // white stay as they are.
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(AnsiColor(pc), expected[pc]) << pc;
}

TEST(TerminalColorsTest, ModeFollowsTheTerminal) {
  EXPECT_EQ(ChooseColorMode(true, 256, 65536, false), ColorMode::kSixteenColors);
  EXPECT_EQ(ChooseColorMode(true, 16, 256, false), ColorMode::kSixteenColors);
  EXPECT_EQ(ChooseColorMode(true, 8, 64, false), ColorMode::kEightColors);  // xterm, linux
  // Sixteen colours are not enough by themselves: 64 pairs cover only 8 by 8 combinations, so the
  // mode drops to eight colours. With 32 pairs even that fails and the result is monochrome.
  EXPECT_EQ(ChooseColorMode(true, 16, 64, false), ColorMode::kEightColors);
  EXPECT_EQ(ChooseColorMode(true, 8, 32, false), ColorMode::kMonochrome);
  EXPECT_EQ(ChooseColorMode(false, 0, 0, false), ColorMode::kMonochrome);
  // The last argument overrides the rest, however many colours the terminal has.
  EXPECT_EQ(ChooseColorMode(true, 256, 65536, true), ColorMode::kMonochrome);
}

// An attribute and a mode with the style expected from them. In monochrome both colours are -1 and
// only the flags carry the look.
struct Case {
  uint8_t attr;
  ColorMode mode;
  int fg, bg;
  bool bold, reverse, blink, blank;
};

TEST(TerminalColorsTest, Attributes) {
  using M = ColorMode;
  // The low four bits are the foreground, the next three the background and the top bit is blink.
  // 0x9E is blink, background 1 and foreground 14: blue becomes 4, and 14 = 8 + 6 becomes 8 + 3 =
  // 11. With eight colours the bright 8 turns into bold, so 0x1E gives 3 and bold. Bright black,
  // 0x08, would vanish on black and becomes plain 7.
  const Case cases[] = {
      {0x1E, M::kSixteenColors, 11, 4, false, false, false, false},  // yellow on blue
      {0x07, M::kSixteenColors, 7, 0, false, false, false, false},
      {0x4F, M::kSixteenColors, 15, 1, false, false, false, false},  // white on red
      {0x08, M::kSixteenColors, 8, 0, false, false, false, false},
      {0x9E, M::kSixteenColors, 11, 4, false, false, true, false},   // blinking
      {0x1E, M::kEightColors, 3, 4, true, false, false, false},
      {0x30, M::kEightColors, 0, 6, false, false, false, false},    // black on cyan
      {0x00, M::kEightColors, 7, 0, false, false, false, true},
      {0x08, M::kEightColors, 7, 0, false, false, false, false},
      {0x07, M::kMonochrome, -1, -1, false, false, false, false},
      {0x70, M::kMonochrome, -1, -1, false, true, false, false},
      {0x0F, M::kMonochrome, -1, -1, true, false, false, false},
      {0x1F, M::kMonochrome, -1, -1, true, true, false, false},
      {0x00, M::kMonochrome, -1, -1, false, false, false, true},
  };
  for (const Case& c : cases) {
    const CellStyle s = StyleForAttribute(c.attr, c.mode);
    const std::string what = "attr " + std::to_string(c.attr) + " mode " + std::to_string(int(c.mode));
    EXPECT_EQ(s.fg, c.fg) << what;
    EXPECT_EQ(s.bg, c.bg) << what;
    EXPECT_EQ(s.bold, c.bold) << what;
    EXPECT_EQ(s.reverse, c.reverse) << what;
    EXPECT_EQ(s.blink, c.blink) << what;
    EXPECT_EQ(s.blank, c.blank) << what;
  }
}

TEST(TerminalColorsTest, PairsAreConsistentAndInRange) {
  for (const ColorMode mode : {ColorMode::kSixteenColors, ColorMode::kEightColors}) {
    std::set<int> pairs;
    for (int attr = 0; attr < 256; ++attr) {
      const CellStyle s = StyleForAttribute(static_cast<uint8_t>(attr), mode);
      // Pair 0 is left out because curses keeps it for the terminal's default colours.
      EXPECT_GE(s.pair, 1);
      EXPECT_LE(s.pair, ColorPairsUsed(mode));
      // One pair never stands for two colour combinations.
      for (int other = 0; other < attr; ++other) {
        const CellStyle o = StyleForAttribute(static_cast<uint8_t>(other), mode);
        if (o.pair == s.pair) {
          EXPECT_EQ(o.fg, s.fg);
          EXPECT_EQ(o.bg, s.bg);
        }
      }
      pairs.insert(s.pair);
    }
    // With all numbers between 1 and ColorPairsUsed, as many different ones as that count means no
    // pair is skipped or set up in vain.
    EXPECT_EQ(static_cast<int>(pairs.size()), ColorPairsUsed(mode));
  }
}

}  // namespace
}  // namespace folix
