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

#include <cstdint>
#include <string_view>

namespace folix {

// One colour slot, two bytes exactly as stored in "Colors.def".
struct ColorSlot {
  uint8_t fg = 7;  // foreground, 0-15
  uint8_t bg = 0;  // background, 0-7
};
static_assert(sizeof(ColorSlot) == 2);

inline constexpr char kColorsFileName[] = "Colors.def";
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
// byte 0), replacing it whole by the safe rule of platform/safe_files.h. A
// file that cannot be written is left alone; nothing is reported.
void WriteColorsFile();

// Makes a slot current by name: only the first character counts, upper-cased:
// N NormalColor ("Normal", "Norm"), R InverseColor ("Rev"), E ErrorColor
// ("Error"). Any other name leaves the attribute unchanged.
void SelectColor(std::string_view name);

// Puts the slots back to the monochrome set without touching the current
// attribute (for tests).
void ResetColorState();

}  // namespace folix

#endif  // FOLIX_SCREEN_COLORS_H_
