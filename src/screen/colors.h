// The colour slots, the background pattern and the colours file.
//
// Every colour on the screen comes from one of nine slots of two bytes
// (foreground 0-15, background 0-7, PC text colour numbers) and the one
// background pattern character. Two built-in sets fill them for a
// monochrome and for a colour screen; "Colors.def" in the working directory
// keeps the user's choice between runs:
//
//   offset 0      BackgroundPattern      offset 1  reserved (0)
//   offset 2..19  NormalColor, InverseColor, HeaderColor, InsideColor,
//                 BorderColor, ShadowColor, CapsColor, ErrorColor,
//                 ClockColor, two bytes each (foreground, background)
#ifndef FOLIX_SCREEN_COLORS_H_
#define FOLIX_SCREEN_COLORS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/program_files.h"

namespace folix {

// One colour slot, two bytes exactly as stored in "Colors.def".
struct ColorSlot {
  uint8_t fg = 7;  // foreground, 0-15
  uint8_t bg = 0;  // background, 0-7
};
static_assert(sizeof(ColorSlot) == 2);

inline constexpr int kColorsFileBytes = 20;

// The slots. ShadowColor uses only its first byte, as a background colour.
extern ColorSlot NormalColor;   // ordinary text, background fill, box interiors
extern ColorSlot InverseColor;  // the selection bar, highlighted values ("Rev")
extern ColorSlot ErrorColor;    // messages on the message line ("Error")
extern ColorSlot BorderColor;   // box frames
extern ColorSlot HeaderColor;   // box headers
extern ColorSlot InsideColor;   // pick lists and range prompts
extern ColorSlot CapsColor;     // hot characters of pick-list items
extern ColorSlot ClockColor;    // the top line with the clock
extern ColorSlot ShadowColor;   // box shadows
// The character PaintBackground spreads over the screen (0x20, 0xB0-0xB2).
extern uint8_t BackgroundPattern;

// The attribute byte of a slot: foreground + 16 x background. Out-of-range
// values are masked to 0-15 and 0-7, so the blink bit is never set.
uint8_t SlotAttribute(const ColorSlot& slot);
// Makes a slot the current text attribute.
void UseColor(const ColorSlot& slot);

// 'C' loads the colour set, any other kind the monochrome set; both set the
// pattern to 0xB0. Afterwards NormalColor is current.
void SetDefaultColors(char kind);

// Loads the slots and the pattern from "Colors.def" (found whatever the case
// of its name). A missing, short or unreadable file, or one holding a colour
// out of range (foreground above 15, background above 7), gives the
// monochrome set as a whole and makes NormalColor current; a good read leaves
// the current attribute alone. Reports nothing.
void ReadColorsFile();

// Writes the slots and the pattern to "Colors.def" (20 bytes, the reserved
// byte 0), replacing it whole by the safe rule of platform/safe_files.h, so
// the file holds either the old colours or the new ones. False when it could
// not be written; the old file is then left as it was. Shows nothing.
bool WriteColorsFile();

// True for a name SelectColor takes: only its first character counts, in
// either case: N NormalColor ("Normal", "Norm"), R InverseColor ("Rev"),
// E ErrorColor ("Error").
constexpr bool IsColorName(std::string_view name) {
  if (name.empty()) return false;
  const char c = name[0];
  return c == 'N' || c == 'n' || c == 'R' || c == 'r' || c == 'E' || c == 'e';
}

// A colour name made from a string literal and checked when the program is
// compiled: SelectColor("Header") or ("") does not compile.
class ColorName {
 public:
  template <size_t N>
  consteval ColorName(const char (&name)[N])  // NOLINT: literals convert
      : letter_(static_cast<char>(name[0] & ~0x20)) {
    if (!IsColorName(std::string_view(name, N - 1))) throw "not a colour name";
  }
  // 'N', 'R' or 'E'.
  constexpr char Letter() const { return letter_; }

 private:
  char letter_;
};

// Makes the slot of `name` current.
void SelectColor(ColorName name);

// Puts the slots back to the monochrome set without touching the current
// attribute (for tests).
void ResetColorState();

}  // namespace folix

#endif  // FOLIX_SCREEN_COLORS_H_
