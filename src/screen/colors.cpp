// The colour slots, the background pattern and the colours file.
#include "screen/colors.h"

#include <cstring>
#include <string>

#include "base/state_reset.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/safe_files.h"
#include "platform/small_files.h"
#include "platform/video.h"

namespace folix {

ColorSlot NormalColor{7, 0};
ColorSlot InverseColor{0, 7};
ColorSlot ErrorColor{15, 0};
ColorSlot BorderColor{7, 0};
ColorSlot HeaderColor{0, 7};
ColorSlot InsideColor{7, 0};
ColorSlot CapsColor{15, 0};
ColorSlot ClockColor{0, 7};
ColorSlot ShadowColor{0, 0};
uint8_t BackgroundPattern = 0xB0;

namespace {

const bool registered = RegisterStateReset(ResetColorState);

// The slots in the order of the colours file, after the pattern record.
ColorSlot* const kFileOrder[] = {&NormalColor, &InverseColor, &HeaderColor,
                                 &InsideColor, &BorderColor,  &ShadowColor,
                                 &CapsColor,   &ErrorColor,   &ClockColor};

// Loads one built-in set without touching the current attribute.
void LoadSet(bool colour) {
  if (colour) {
    BorderColor = {14, 1};
    HeaderColor = {14, 6};
    InsideColor = {11, 1};
    CapsColor = {14, 1};
    ClockColor = {0, 4};
    InverseColor = {8, 7};
    NormalColor = {0, 3};
    ShadowColor = {0, 0};
    ErrorColor = {14, 1};
  } else {
    BorderColor = {7, 0};
    HeaderColor = {0, 7};
    InsideColor = {7, 0};
    CapsColor = {15, 0};
    ClockColor = {0, 7};
    InverseColor = {0, 7};
    NormalColor = {7, 0};
    ShadowColor = {0, 0};
    ErrorColor = {15, 0};
  }
  BackgroundPattern = 0xB0;
}

// Reads the whole colours file into `bytes`; false when it is missing,
// unreadable, no regular file (a link, a FIFO) or shorter than 20 bytes.
bool ReadColorsBytes(uint8_t (&bytes)[kColorsFileBytes]) {
  std::string read;
  if (ReadFileStart(kColorsFileName, sizeof bytes, &read) != FileStart::kRead ||
      read.size() < sizeof bytes) {
    return false;
  }
  std::memcpy(bytes, read.data(), sizeof bytes);
  return true;
}

}  // namespace

uint8_t SlotAttribute(const ColorSlot& slot) {
  return static_cast<uint8_t>((slot.fg & 0x0F) | ((slot.bg & 0x07) << 4));
}

void UseColor(const ColorSlot& slot) { SetTextAttr(SlotAttribute(slot)); }

void SetDefaultColors(char kind) {
  LoadSet(kind == 'C');
  UseColor(NormalColor);
}

bool ReadColorsFile() {
  uint8_t bytes[kColorsFileBytes];
  bool good = ReadColorsBytes(bytes);
  for (int i = 2; good && i < kColorsFileBytes; i += 2) {
    good = bytes[i] <= 15 && bytes[i + 1] <= 7;
  }
  if (!good) {
    SetDefaultColors('M');
    return false;
  }
  BackgroundPattern = bytes[0];
  int i = 2;
  for (ColorSlot* slot : kFileOrder) {
    slot->fg = bytes[i];
    slot->bg = bytes[i + 1];
    i += 2;
  }
  return true;
}

bool WriteColorsFile() {
  uint8_t bytes[kColorsFileBytes];
  bytes[0] = BackgroundPattern;
  bytes[1] = 0;
  int i = 2;
  for (const ColorSlot* slot : kFileOrder) {
    bytes[i] = slot->fg;
    bytes[i + 1] = slot->bg;
    i += 2;
  }
  // Replaced whole (never into a FIFO, a link or a directory): a crash
  // leaves the old colours or the new ones. A failure keeps the old file.
  return WriteFileSafely(kColorsFileName,
                         std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes)) ==
         kIoOk;
}

void SelectColor(ColorName name) {
  switch (name.Letter()) {
    case 'N':
      UseColor(NormalColor);
      break;
    case 'R':
      UseColor(InverseColor);
      break;
    case 'E':
      UseColor(ErrorColor);
      break;
    default:
      break;
  }
}

void ResetColorState() { LoadSet(false); }

}  // namespace folix
