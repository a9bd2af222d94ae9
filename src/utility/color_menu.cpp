// The colour menu.
#include "utility/color_menu.h"

#include <iterator>

#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/picklist.h"
#include "platform/video.h"

namespace folix {

namespace {

// The background patterns in the order the menu steps them.
constexpr uint8_t kPatternCycle[] = {0x20, 0xB0, 0xB1, 0xB2};

// The twelve entries, in menu order.
constexpr const char* kEntries[] = {
    "1 - box border color",        "2 - box header color",
    "3 - box inside color",        "4 - caps color",
    "5 - clock color",             "6 - inverse color",
    "7 - outside text color",      "8 - screen background pattern",
    "Mono screen default colors",  "Color screen default colors",
    "Re-read in default colors",   "Save current colors and exit",
};

// The slot that entries '1' to '7' step, or null for any other choice.
ColorSlot* SlotOf(char choice) {
  switch (choice) {
    case '1': return &BorderColor;
    case '2': return &HeaderColor;
    case '3': return &InsideColor;
    case '4': return &CapsColor;
    case '5': return &ClockColor;
    case '6': return &InverseColor;
    case '7': return &NormalColor;
    default: return nullptr;
  }
}

// Paints the background and the two help texts in the colours as they are.
void DrawMenuScreen() {
  SelectColor("Normal");
  PaintBackground(BackgroundPattern);
  GotoXY(1, 1);
  ClrEol();
  WriteAt(9, 1,
          ForegroundMode ? "Change ForeGround Colors, press 'B' to change BackGround colors"
                         : "Change BackGround Colors, press 'F' to change ForeGround colors");
  WriteAt(1, MessageRow, "Press ESC to exit Color Menu");
}

// Steps the foreground (mod 16) or, in background mode, the background
// (mod 8) of `slot`.
void StepSlot(ColorSlot& slot) {
  if (ForegroundMode) {
    slot.fg = static_cast<uint8_t>((slot.fg + 1) % 16);
  } else {
    slot.bg = static_cast<uint8_t>((slot.bg + 1) % 8);
  }
}

// Saves the colours; tells the user when the file could not be written.
void SaveColors() {
  if (WriteColorsFile()) return;
  ShowNotice(std::string(kErrorPrefix) + "Cannot write Colors.def, colors kept for this run!",
             kAlignCentre, true, ErrorDelay);
}

}  // namespace

uint8_t NextBackgroundPattern(uint8_t pattern) {
  const int count = static_cast<int>(std::size(kPatternCycle));
  for (int i = 0; i < count; ++i) {
    if (kPatternCycle[i] == pattern) return kPatternCycle[(i + 1) % count];
  }
  return kPatternCycle[0];
}

void ColorMenu() {
  ForegroundMode = true;
  int current = 1;
  bool saved = false;
  while (!saved) {
    DrawMenuScreen();
    BoxHeader = "Color Menu";
    PickRedraw = true;
    for (const char* entry : kEntries) AddPickItem(entry);
    ColorMenuMode = true;
    const char choice = PickList(25, 6, 55, 18, kSolidBox, true, current, PickRedraw);
    ColorMenuMode = false;
    CloseBox();
    if (PickEscaped) return;
    if (ColorSlot* slot = SlotOf(choice)) {
      StepSlot(*slot);
    } else if (choice == '8') {
      BackgroundPattern = NextBackgroundPattern(BackgroundPattern);
    } else if (choice == 'M' || choice == 'C') {
      SetDefaultColors(choice);
    } else if (choice == 'R') {
      ReadColorsFile();
    } else if (choice == 'S') {
      SaveColors();
      saved = true;
    }
  }
}

}  // namespace folix
