// The option picker.
#include "listing/option_picker.h"

#include <string>

#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "listing/list_settings.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"

namespace folix {

namespace {

struct PickerEntry {
  const char* name;
  const char* keys;  // the key letters that pick it
};

struct PickerTable {
  PickerEntry entries[4];
  uint8_t size;
};

const PickerTable kTables[] = {
    {{{"MM-DD-YY", "M"}, {"DD-MM-YY", "D"}, {"YY-MM-DD", "Y"}}, 3},
    {{{"Screen ", "S"}, {"Printer", "P"}, {"File   ", "F"}}, 3},
    {{{"Name   ", "N"}, {"RefNo  ", "R"}, {"Date   ", "DE"}, {"Deleted", ""}}, 4},
    {{{"Spaces", "S"}, {"Zeros ", "Z"}}, 2},
    {{{"Line  ", "L"}, {"Label1", "1"}, {"Label2", "2"}, {"DefFmt", "D"}}, 4},
};

constexpr int kHintColumn = 37;

// Entries the space bar cycles through.
uint8_t EntryCount(int kind) {
  if (kind == kPickSort) return AllowDeleted ? 4 : 3;
  return kTables[kind].size;
}

// Draws the entry of `value` at the value column, with what goes with it.
void DrawEntry(int kind, int value_column, int row, uint8_t value) {
  GotoXY(value_column, row);
  ClrEol();
  SelectColor("Rev");
  WriteText(kTables[kind].entries[value].name);
  if (kind == kPickDevice) {
    SelectColor("Norm");
    WriteText(value == kDeviceFile ? " " + ShownFileName : std::string(12, ' '));
  }
  if (kind == kPickSort) {
    GotoXY(kHintColumn, MessageRow);
    SelectColor("Norm");
    if (ShowRangeHint && value < kSortDeleted) {
      WriteText(", ENTER to enter range");
    } else {
      ClrEol();
    }
  }
  GotoXY(value_column, row);
  SelectColor("Norm");
}

// The value a key letter picks, or -1.
int ValueOfKey(int kind, uint8_t key, uint8_t count) {
  for (uint8_t v = 0; v < count; ++v) {
    for (const char* k = kTables[kind].entries[v].keys; *k != '\0'; ++k) {
      if (static_cast<uint8_t>(*k) == key) return v;
    }
  }
  return -1;
}

}  // namespace

uint8_t OptionPicker(int col, int row, uint8_t current, std::string_view label, int kind) {
  if (kind < kPickDateFormat || kind > kPickFormat) kind = kPickDateFormat;
  const uint8_t count = EntryCount(kind);
  uint8_t value = current < kTables[kind].size ? current : 0;
  SelectColor("Norm");
  GotoXY(col, row);
  WriteText(label);
  const int value_column = col + static_cast<int>(label.size());
  ShowHelpLine("Use SPACE BAR to display next option");
  PickerExitKey = ' ';
  bool up = false, down = false;
  for (;;) {
    DrawEntry(kind, value_column, row, value);
    if (DisplayOnly) break;
    const uint8_t key = static_cast<uint8_t>(UpperCase(std::string(1, static_cast<char>(ReadKeyShown())))[0]);
    PickerExitKey = key;
    if (key == keys::kExtended) {
      const uint8_t scan = ReadKey();
      up = scan == keys::kUp;
      down = scan == keys::kDown;
    } else if (key == ' ') {
      value = static_cast<uint8_t>((value + 1) % count);
    } else {
      const int picked = ValueOfKey(kind, key, count);
      if (picked >= 0) value = static_cast<uint8_t>(picked);
    }
    if (key == keys::kEnter || key == keys::kEsc || up || down) break;
  }
  if (up) {
    --SelectedParameter;
  } else if (down) {
    ++SelectedParameter;
  } else {
    SelectedParameter = ' ';
  }
  SelectColor("Norm");
  ShowHelpLine("");
  return value;
}

}  // namespace folix
