// The option picker: cycling with the space bar, key letters, how it ends,
// the device picker's file name and the sort picker's range hint.
#include "listing/option_picker.h"

#include <gtest/gtest.h>

#include <string>

#include "input/field_editor.h"
#include "lists/list_settings.h"
#include "screen/boxes.h"
#include "support/headless.h"

namespace folix {
namespace {

// Copies of the picker's result and of the globals PickerExitKey and SelectedParameter, taken
// while the run is still going, so that a test can compare them after further runs.
struct PickRun {
  uint8_t value = 0;
  uint8_t exit_key = 0;
  char selected = 0;
};

// Runs one picker of `kind` from `start` with `keys`, SelectedParameter '4'.
PickRun Pick(Headless& h, int kind, uint8_t start, std::string_view keys) {
  PickRun run;
  h.Keys(keys);
  h.Run([&] {
    InitScreenKit();
    // Starting from '4' makes each way out visible: Up leaves '3', Down '5' and Esc a blank.
    SelectedParameter = '4';
    run.value = OptionPicker(3, 5, start, "0 - Sort field:                 ", kind);
    run.exit_key = PickerExitKey;
    run.selected = SelectedParameter;
  });
  return run;
}

TEST(OptionPicker, SpaceCyclesThroughTheEntriesOfEachKind) {
  // `count` is the length of the cycle. `deleted` goes into AllowDeleted, which gives the sort
  // kind its fourth entry.
  struct Case { int kind; bool deleted; int count; };
  const Case cases[] = {{kPickDateFormat, false, 3}, {kPickDevice, false, 3},
                        {kPickSort, false, 3},  {kPickSort, true, 4},
                        {kPickRefNoFill, false, 2},  {kPickFormat, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The bound is inclusive so that the last run wraps: with three entries, three spaces give 3 %
    // 3 = 0, the first entry again.
    for (int spaces = 0; spaces <= c.count; ++spaces) {
      Headless h;
      std::string keys;
      for (int i = 0; i < spaces; ++i) keys += "<Space>";
      PickRun run;
      h.Keys(keys + "<Enter>");
      h.Run([&] {
        // Assigned on every run, false included, so the one case that allows Deleted cannot
        // lengthen the cycle of a later one.
        AllowDeleted = c.deleted;
        run.value = OptionPicker(3, 5, 0, "x ", c.kind);
      });
      EXPECT_EQ(run.value, spaces % c.count);
    }
  }
}

TEST(OptionPicker, KeyLettersPickDirectly) {
  struct Case { int kind; const char* key; int value; };
  // Letters count in either case, and the same letter means a different entry in each kind: D is 1
  // for the date format, 2 for the sort and 3 for the list format. The sort takes both E and D for
  // entry 2. The x fits no list format, so the value stays at the start, 0.
  const Case cases[] = {
      {kPickDateFormat, "y", 2}, {kPickDateFormat, "D", 1},   {kPickDevice, "p", 1},
      {kPickDevice, "F", 2}, {kPickSort, "r", 1},  {kPickSort, "E", 2},
      {kPickSort, "d", 2},  {kPickRefNoFill, "z", 1},    {kPickFormat, "2", 2},
      {kPickFormat, "d", 3}, {kPickFormat, "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Headless h;
    EXPECT_EQ(Pick(h, c.kind, 0, std::string(c.key) + "<Enter>").value, c.value);
  }
}

TEST(OptionPicker, HowItEndsMovesSelectedParameter) {
  Headless h;
  // The space moves 1 to 2 before Up leaves, so leaving by an arrow keeps the value shown. The
  // exit key is then 0, whereas Esc and Enter report their own codes, 27 and 13.
  PickRun up = Pick(h, kPickDateFormat, 1, "<Space><Up>");
  EXPECT_EQ(up.value, 2);
  EXPECT_EQ(up.exit_key, 0);
  EXPECT_EQ(up.selected, '3');
  Headless h2;
  PickRun down = Pick(h2, kPickDateFormat, 1, "<Down>");
  EXPECT_EQ(down.selected, '5');
  Headless h3;
  PickRun esc = Pick(h3, kPickDateFormat, 0, "<Space><Esc>");
  EXPECT_EQ(esc.value, 1);  // the value shown, also after Esc
  EXPECT_EQ(esc.exit_key, 27);
  EXPECT_EQ(esc.selected, ' ');
  Headless h4;
  // Neither Left nor q may change the value or end the picker; the 13 below shows that it ran on
  // until Enter.
  PickRun other = Pick(h4, kPickDateFormat, 0, "<Left>q<Enter>");  // ignored keys
  EXPECT_EQ(other.value, 0);
  EXPECT_EQ(other.exit_key, 13);
}

TEST(OptionPicker, DeviceShowsTheFileNameOnlyForFile) {
  Headless h;
  h.Keys("<snap file><Space><snap screen><Enter>");
  h.Run([] {
    InitScreenKit();
    ShownFileName = "OUT.TXT";
    // File is the last device, so the one space wraps round to Screen.
    OptionPicker(3, 5, kDeviceFile, "2 - Output device:              ", kPickDevice);
  });
  EXPECT_EQ(h.Snap("file").RowText(5), "  2 - Output device:              File    OUT.TXT");
  EXPECT_EQ(h.Snap("file").RowText(25), "Use SPACE BAR to display next option");
  // RowText must match the whole row, so this also proves that the file name drawn before has been
  // wiped.
  EXPECT_EQ(h.Snap("screen").RowText(5), "  2 - Output device:              Screen");
  EXPECT_EQ(h.RowText(25), "");  // the message line is cleared at the end
}

TEST(OptionPicker, RangeHintFollowsTheSortValue) {
  Headless h;
  // D picks entry 2 and the space moves on to 3, Deleted, which is there only because AllowDeleted
  // is set.
  h.Keys("<snap name>D<Space><snap deleted><Enter>");
  h.Run([] {
    InitScreenKit();
    ShowRangeHint = true;
    AllowDeleted = true;
    OptionPicker(3, 5, 0, "0 - Sort field:                 ", kPickSort);
  });
  EXPECT_EQ(h.Snap("name").RowText(25),
            "Use SPACE BAR to display next option, ENTER to enter range");
  // ShowRangeHint is still set here; the Deleted entry alone drops the part about entering a
  // range.
  EXPECT_EQ(h.Snap("deleted").RowText(25), "Use SPACE BAR to display next option");
  EXPECT_EQ(h.Snap("deleted").RowText(5), "  0 - Sort field:                 Deleted");
}

TEST(OptionPicker, DisplayOnlyDrawsWithoutReadingAKey) {
  Headless h;
  // A value outside the two entries, so the 1 expected below can only have come from the picker.
  uint8_t value = 9;
  h.Run([&] {
    InitScreenKit();
    DisplayOnly = true;
    // Not blank beforehand, so the blank expected below shows that the picker sets it even when it
    // only draws.
    SelectedParameter = '2';
    value = OptionPicker(3, 5, 1, "6 - Display RefNo with leading: ", kPickRefNoFill);
  });
  EXPECT_EQ(value, 1);
  EXPECT_EQ(PickerExitKey, ' ');
  EXPECT_EQ(SelectedParameter, ' ');
  EXPECT_EQ(h.RowText(5), "  6 - Display RefNo with leading: Zeros");
  // The label starts at column 3 and is 32 characters long, so the value begins at 3 + 32 = 35.
  EXPECT_EQ(h.AttrAt(35, 5), 0x70);  // the value in the inverse colour
}

TEST(OptionPicker, ValueOutsideTheKindStartsAtTheFirstEntry) {
  Headless h;
  // An outside value falls back to entry 0 and is not wrapped: 7 % 2 would have given 1.
  EXPECT_EQ(Pick(h, kPickRefNoFill, 7, "<Enter>").value, 0);
}

}  // namespace
}  // namespace folix
