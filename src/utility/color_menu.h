// The colour menu: the user's own colours, changed on the screen and saved.
//
// Twelve entries in a pick list: seven step a colour slot (box border, box
// header, box inside, caps, clock, inverse, outside text), one steps the
// background pattern through space, 0xB0, 0xB1, 0xB2, two load a built-in
// set (mono, colour), one reads "Colors.def" again and one saves the colours
// to it and leaves. The keys B and F switch between stepping backgrounds
// (mod 8) and foregrounds (mod 16) and at once accept the entry under the
// bar. Every pass repaints the background, the help texts and the menu with
// the colours as they now are, so each change shows at once.
#ifndef FOLIX_UTILITY_COLOR_MENU_H_
#define FOLIX_UTILITY_COLOR_MENU_H_

#include <cstdint>

namespace folix {

// Runs the colour menu until the user saves (S) or presses Esc. Starts in
// foreground mode on entry 1; reopens on the entry chosen last. After Esc
// the changes stay in effect for the run, "Colors.def" keeps the old ones. A
// save that cannot be written shows that the colours were not saved (they
// stay for the run, the file keeps the old ones) and leaves the menu as a
// save does.
void ColorMenu();

// The pattern after `pattern` in the cycle space, 0xB0, 0xB1, 0xB2, space.
// A pattern outside the cycle (a hand-made colours file) is followed by the
// space, the cycle's start.
uint8_t NextBackgroundPattern(uint8_t pattern);

}  // namespace folix

#endif  // FOLIX_UTILITY_COLOR_MENU_H_
