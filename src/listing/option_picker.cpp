// The option picker.
#include "listing/option_picker.h"

#include <string>

#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace folix {

namespace {

// One entry of a picker: its name and the key letters that pick it.
struct PickerEntry {
  const char* name;
  // Matched against the upper-cased key, so the letters here must be upper case; an empty string
  // means no key picks the entry directly.
  const char* letters;
};

constexpr PickerEntry kDateFormats[] = {{"MM-DD-YY", "M"}, {"DD-MM-YY", "D"}, {"YY-MM-DD", "Y"}};
constexpr PickerEntry kDevices[] = {{"Screen ", "S"}, {"Printer", "P"}, {"File   ", "F"}};
// The index is the SortField value. "Deleted" stays last so that a count of 3 leaves it out, and
// having no letters it is reached only with the space bar.
constexpr PickerEntry kSortFields[] = {
    {"Name   ", "N"}, {"RefNo  ", "R"}, {"Date   ", "DE"}, {"Deleted", ""}};
constexpr PickerEntry kRefNoFills[] = {{"Spaces", "S"}, {"Zeros ", "Z"}};
constexpr PickerEntry kFormats[] = {
    {"Line  ", "L"}, {"Label1", "1"}, {"Label2", "2"}, {"DefFmt", "D"}};

// The entries of `kind`; null for an unknown kind.
const PickerEntry* EntriesOf(int kind) {
  switch (kind) {
    case kPickDateFormat: return kDateFormats;
    case kPickDevice: return kDevices;
    case kPickSort: return kSortFields;
    case kPickRefNoFill: return kRefNoFills;
    case kPickFormat: return kFormats;
    default: return nullptr;
  }
}

// The entry of `entries` (of `count`) that `key` picks, or -1.
int EntryOfKey(const PickerEntry* entries, int count, uint8_t key) {
  for (int i = 0; i < count; ++i) {
    // An entry can have several letters: for the sort field both D and E give 2, "Date   ".
    for (const char* c = entries[i].letters; *c != '\0'; ++c) {
      if (static_cast<uint8_t>(*c) == key) return i;
    }
  }
  return -1;
}

// Draws the value `value` of a picker of `kind` at `value_col` of `row`.
void DrawValue(int value_col, int row, int kind, const PickerEntry* entries, int value) {
  GotoXY(value_col, row);
  ClrEol();
  SelectColor("Rev");
  WriteText(entries[value].name);
  if (kind == kPickDevice) {
    SelectColor("Norm");
    WriteText(value == kDeviceFile ? " " + ShownFileName : std::string(12, ' '));
  }
  if (kind == kPickSort) {
    // The help text of OptionPicker is 36 characters long, so column 37 carries on right behind
    // it.
    GotoXY(37, MessageRow);
    SelectColor("Norm");
    if (ShowRangeHint && value < kSortDeleted) {
      WriteText(", ENTER to enter range");
    } else {
      // Stepping from "Date   " to "Deleted" has to wipe the hint that the previous draw left
      // here.
      ClrEol();
    }
  }
  GotoXY(value_col, row);
  SelectColor("Norm");
}

// Upper case of an ASCII letter; every other key unchanged.

}  // namespace

int PickerEntryCount(int kind) {
  switch (kind) {
    case kPickDateFormat:
    case kPickDevice: return 3;
    case kPickSort: return AllowDeleted ? 4 : 3;
    case kPickRefNoFill: return 2;
    case kPickFormat: return 4;
    default: return 0;
  }
}

uint8_t OptionPicker(int col, int row, uint8_t current, std::string_view label, int kind) {
  const PickerEntry* entries = EntriesOf(kind);
  const int count = PickerEntryCount(kind);
  // Leaves before anything is drawn or SelectedParameter changes; it also keeps the count of 0 for
  // an unknown kind away from the modulo below.
  if (entries == nullptr) return current;
  // With AllowDeleted off the sort count is 3, so a current value of 3 starts at 0, and that 0 is
  // returned even after Esc.
  int value = current < count ? current : 0;
  SelectColor("Norm");
  GotoXY(col, row);
  WriteText(label);
  const int value_col = col + static_cast<int>(label.size());
  ShowHelpLine("Use SPACE BAR to display next option");
  PickerExitKey = ' ';
  bool up = false;
  bool down = false;
  for (;;) {
    DrawValue(value_col, row, kind, entries, value);
    if (DisplayOnly) break;
    uint8_t key = UpperCaseChar(ReadKeyShown());
    PickerExitKey = key;
    if (key == keys::kExtended) {
      // An extended key arrives as two reads, the prefix and then the scan code. The scan code
      // stays out of `key`, so it can't be taken for an entry letter; one that is neither Up nor
      // Down just redraws the value.
      const uint8_t scan = ReadKey();
      up = scan == keys::kUp;
      down = scan == keys::kDown;
    } else if (key == ' ') {
      // Wraps after the last entry: with 3 entries, 2 goes to (2 + 1) % 3 = 0.
      value = (value + 1) % count;
    } else if (const int picked = EntryOfKey(entries, count, key); picked >= 0) {
      value = picked;
    }
    if (key == keys::kEnter || key == keys::kEsc || up || down) break;
  }
  if (up) {
    --SelectedParameter;
  } else if (down) {
    ++SelectedParameter;
  } else {
    // Reached after Enter, Esc and a display-only draw alike; callers tell these apart by
    // PickerExitKey.
    SelectedParameter = ' ';
  }
  SelectColor("Norm");
  ShowHelpLine("");
  return static_cast<uint8_t>(value);
}

}  // namespace folix
