// PC attributes on terminals.
#include "platform/terminal_colors.h"

namespace folix {

// Picks a colour mode from what the terminal offers and turns PC attributes into pair numbers,
// colours and flags for that mode. Pair 0 belongs to the terminal, so sixteen colours need 129
// pairs for the 128 used.
ColorMode ChooseColorMode(bool has_colors, int colors, int pairs, bool no_color) {
  if (no_color || !has_colors) return ColorMode::kMonochrome;
  if (colors >= 16 && pairs >= 129) return ColorMode::kSixteenColors;
  if (colors >= 8 && pairs >= 64) return ColorMode::kEightColors;
  return ColorMode::kMonochrome;
}

int AnsiColor(int pc_color) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_color & 7];
}

int ColorPairsUsed(ColorMode mode) {
  switch (mode) {
    case ColorMode::kSixteenColors: return 128;
    case ColorMode::kEightColors: return 63;
    case ColorMode::kMonochrome: return 0;
  }
  return 0;
}

CellStyle StyleForAttribute(uint8_t attr, ColorMode mode) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColorMode::kSixteenColors:
      // Attribute 0x1E, yellow on blue, gives pair 31, foreground 11 and background 4.
      s.pair = 1 + (attr & 0x7F);
      s.fg = AnsiColor(fg) + (fg >= 8 ? 8 : 0);
      s.bg = AnsiColor(bg);
      break;
    case ColorMode::kEightColors:
      // Here 0x1E gives pair 6 + 8 = 14 with bold, sharing the pair of 0x16.
      s.pair = (fg & 7) + 8 * bg;
      s.fg = AnsiColor(fg);
      s.bg = AnsiColor(bg);
      s.bold = fg >= 8;
      if (s.pair == 0) {  // black on black: pair 0 is the terminal's own
        s.pair = 7;
        s.fg = AnsiColor(7);
        // Foregrounds 0 and 8 both reach pair 0; only true black is blanked.
        s.blank = fg == 0;
        s.bold = false;
      }
      break;
    case ColorMode::kMonochrome:
      s.reverse = bg != 0;
      s.bold = fg >= 8;
      s.blank = fg == 0 && bg == 0;
      break;
  }
  return s;
}

}  // namespace folix
