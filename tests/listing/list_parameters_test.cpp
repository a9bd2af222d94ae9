// The list parameter screen through the whole program: its first display,
// the pickers and the arrow keys between them, the range summary, the file
// name box and the ways out.
#include <gtest/gtest.h>

#include <string>

#include "listing/list_fixture.h"
#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Row `row` of the work window in a snapshot (one screen row lower).
std::string WorkRow(const ScreenImage& s, int row) { return s.RowText(row + 1); }

// The first 2 is the main menu's entry for the list screen; Esc goes back to the menu and 0 ends
// the program. The other tests here start and end the same way.
TEST(ListParameters, FirstDisplayShowsEveryParameterAndThePrompt) {
  Headless h;
  MakeThirtyClients();
  h.Keys("2<snap first><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const ScreenImage& s = h.Snap("first");
  EXPECT_NE(WorkRow(s, 1).find("Sort=Name"), std::string::npos);  // the status line
  EXPECT_EQ(WorkRow(s, 3),
            "To change a list parameter, type the corresponding number or use arrow keys:");
  // Whole rows are compared, so the indent and the column of the value count too.
  EXPECT_EQ(WorkRow(s, 5), "  0 - Sort field:                 Name");
  EXPECT_EQ(WorkRow(s, 6), "       Name  Range: All");
  EXPECT_EQ(WorkRow(s, 7), "       RefNo Range:     1 to 65535");
  EXPECT_EQ(WorkRow(s, 8), "       Date  Range: Any");
  EXPECT_EQ(WorkRow(s, 10), "  1 - Output format:              Line");
  EXPECT_EQ(WorkRow(s, 12), "  2 - Output device:              Screen");
  // The prompt is read by its screen row, 25, without WorkRow's shift of one.
  EXPECT_EQ(s.RowText(25), "Press ENTER to start list, ESC to exit list");
}

TEST(ListParameters, TheSortPickerCyclesThreeOrdersAndHintsAtTheRange) {
  Headless h;
  MakeThirtyClients();
  // The picker starts on Name. One Space gives RefNo and two more come back to Name, so the cycle
  // has three steps; a fourth choice would show up in the second snapshot. The first Esc leaves
  // the picker, the second the list screen.
  h.Keys("20<Space><snap refno><Space><Space><snap name><Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(WorkRow(h.Snap("refno"), 5), "  0 - Sort field:                 RefNo");
  EXPECT_EQ(h.Snap("refno").RowText(25),
            "Use SPACE BAR to display next option, ENTER to enter range");
  EXPECT_EQ(WorkRow(h.Snap("name"), 5), "  0 - Sort field:                 Name");
}

TEST(ListParameters, ArrowsMoveBetweenParametersAndOutToThePrompt) {
  Headless h;
  MakeThirtyClients();
  // Down at the prompt: parameter 0; Down: 1; Down: 2 (Space: Printer);
  // Down past 2: the prompt. Up from 0: the prompt too.
  h.Keys("2<Down><Down><Down><Space><snap device><Down><snap prompt><Down><Up><snap up><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(WorkRow(h.Snap("device"), 12), "  2 - Output device:              Printer");
  // The sort picker writes its own hint on row 25, so finding the prompt there shows that no
  // picker is open any more.
  EXPECT_EQ(h.Snap("prompt").RowText(25), "Press ENTER to start list, ESC to exit list");
  EXPECT_EQ(h.Snap("up").RowText(25), "Press ENTER to start list, ESC to exit list");
}

TEST(ListParameters, TheSummaryShowsTheRangesSet) {
  Headless h;
  MakeThirtyClients();
  // Five letters fill a name box, which then moves on by itself: "smithsmyth" is split into
  // "smith" and "smyth" without an Enter. The short RefNos need Enter. The eight digits of the
  // date fill the first box, and the Enter after them leaves the upper date empty. To clear a
  // range, Ctrl-U must empty each box before Enter takes it, since the boxes open with the old
  // bounds.
  h.Keys("2" + RangeKeys("N", "smithsmyth") + RangeKeys("R", "5<Enter>10<Enter>") +
         RangeKeys("D", "20240101<Enter>") + "<snap set>" +
         RangeKeys("N", "<Ctrl-U><Enter><Ctrl-U><Enter>") +
         RangeKeys("D", "<Ctrl-U><Enter><Ctrl-U><Enter>") + "<snap cleared><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const ScreenImage& set = h.Snap("set");
  // Names typed in small letters come back in capitals.
  EXPECT_EQ(WorkRow(set, 6), "       Name  Range: SMITH to SMYTH");
  EXPECT_EQ(WorkRow(set, 7), "       RefNo Range:     5 to    10");
  // A range with only a lower date is kept, and its empty upper date shows as bare dashes.
  // 20240101 is shown with the year last, in two digits.
  EXPECT_EQ(WorkRow(set, 8), "       Date  Range: 01-01-24 to   -  -");
  const ScreenImage& cleared = h.Snap("cleared");
  // With both bounds empty the range is no longer a filter, and the summary returns to its first
  // wording.
  EXPECT_EQ(WorkRow(cleared, 6), "       Name  Range: All");
  EXPECT_EQ(WorkRow(cleared, 8), "       Date  Range: Any");
}

TEST(ListParameters, TheRangeDialogShowsItsBoundsAndEscKeepsThem) {
  Headless h;
  MakeThirtyClients();
  // The dialog is opened a second time with plain keys so that the snapshot falls before anything
  // is typed. The 7 then goes into the lower box, and Esc drops it.
  h.Keys("2" + RangeKeys("R", "5<Enter>10<Enter>") + "0R<Enter><snap box>7<Esc><snap after><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const ScreenImage& box = h.Snap("box");
  EXPECT_TRUE(box.Contains("Set RefNo Range"));
  EXPECT_NE(WorkRow(box, 15).find("Enter Min Ref No.:     5"), std::string::npos);
  EXPECT_NE(WorkRow(box, 17).find("Enter Max Ref No.:    10"), std::string::npos);
  // The lower bound is still 5, not the 7 typed before Esc.
  EXPECT_EQ(WorkRow(h.Snap("after"), 7), "       RefNo Range:     5 to    10");
}

TEST(ListParameters, EscInTheFileNameBoxShowsTheScreenAgainAtOnce) {
  Headless h;
  MakeThirtyClients();
  // The second 2 opens the device picker, F chooses File and Enter opens the name box. No key
  // comes between Esc and the snapshot, so the screen must redraw by itself.
  h.Keys("22F<Enter><snap box>NEW<Esc><snap again><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  // The box pads the name to eight characters before the extension, hence the blank after the
  // seven letters of DEFAULT; the parameter row below shows it without the blank.
  EXPECT_NE(WorkRow(h.Snap("box"), 15).find("Please enter output filename: DEFAULT .LST"),
            std::string::npos);
  const ScreenImage& again = h.Snap("again");
  EXPECT_EQ(WorkRow(again, 3),
            "To change a list parameter, type the corresponding number or use arrow keys:");
  // Esc drops the typed NEW and keeps the old file name, but the device stays on File.
  EXPECT_EQ(WorkRow(again, 12), "  2 - Output device:              File    DEFAULT.LST");
}

TEST(ListParameters, OtherKeysAtThePromptOnlyRedrawIt) {
  Headless h;
  MakeThirtyClients();
  // x, 7 and F1 name no parameter, as the numbers end at 2. A single Esc then reaches the main
  // menu, so none of these keys opened a picker or a box.
  h.Keys("2x7<F1><snap prompt><Esc><snap menu>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.Snap("prompt").RowText(25), "Press ENTER to start list, ESC to exit list");
  EXPECT_TRUE(h.Snap("menu").Contains("Main Menu for CLIENTS"));
}

}  // namespace
}  // namespace folix
