// Where the selection bar of a menu stands in a screen snapshot.
#ifndef FOLIX_TESTS_SUPPORT_MENU_BAR_H_
#define FOLIX_TESTS_SUPPORT_MENU_BAR_H_

#include "screen/colors.h"
#include "support/screen_image.h"

namespace folix {

// The item (1..count) of a menu whose items stand on the rows after
// `top_row` that the bar covers: the cells of columns x1 and x2 of its row
// in the inverse colour. 0 when it is on none of them, or on several.
inline int MenuBar(const ScreenImage& screen, int x1, int x2, int top_row, int count) {
  int found = 0;
  for (int k = 1; k <= count; ++k) {
    const bool on = screen.AttrAt(x1, top_row + k) == SlotAttribute(InverseColor) &&
                    screen.AttrAt(x2, top_row + k) == SlotAttribute(InverseColor);
    if (on) found = found == 0 ? k : -1;
  }
  return found < 0 ? 0 : found;
}

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_MENU_BAR_H_
