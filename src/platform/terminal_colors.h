// How a PC text attribute shows on a terminal.
//
// Attribute = foreground (0-15) + 16 x background (0-7), bit 7 blink, in PC
// colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8-15 their bright forms). ANSI numbers the colours
// differently, so PC 0-7 map to ANSI 0, 4, 2, 6, 1, 5, 3, 7.
//
//   16 colours: bright foregrounds are ANSI 8-15; one colour pair for each
//               of the 128 foreground/background combinations.
//   8 colours:  bright foregrounds are the dim colour in bold; one pair for
//               each of the 64 combinations, black on black sharing the
//               pair of light grey on black with its character blanked
//               (dark grey on black keeps its character, light grey).
//   no colour:  the monochrome screen: a non-black background shows as
//               reverse video, a bright foreground as bold, black on black
//               as blanks.
// The blink bit becomes the terminal's blink attribute.
#ifndef FOLIX_PLATFORM_TERMINAL_COLORS_H_
#define FOLIX_PLATFORM_TERMINAL_COLORS_H_

#include <cstdint>

namespace folix {

enum class ColorMode { kMonochrome, kEightColors, kSixteenColors };

// The mode a terminal supports, from its colour and pair counts; `no_color`
// (the NO_COLOR convention) forces monochrome.
ColorMode ChooseColorMode(bool has_colors, int colors, int pairs, bool no_color);

// The ANSI number of PC colour 0-7.
int AnsiColor(int pc_color);

struct CellStyle {
  int pair = 0;        // the colour pair (0 in monochrome)
  int fg = -1, bg = -1;  // the pair's ANSI foreground and background
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool blank = false;  // show a blank instead of the cell's character
};

// The style of `attr` in `mode`.
CellStyle StyleForAttribute(uint8_t attr, ColorMode mode);

// The number of colour pairs `mode` uses (pairs 1..n).
int ColorPairsUsed(ColorMode mode);

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_COLORS_H_
