// Pick lists and the database file picker.
#include "screen/picklist.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/strings.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultColors('C'); }

  // The four-item menu of the tests, in the box (20, 5)-(50, 9).
  static void AddMenu() {
    AddPickItem("1 - first");
    AddPickItem("2 - second");
    AddPickItem("Third");
    AddPickItem("fourth");
  }
  static char Pick(int& current, bool redraw = true) {
    return PickList(20, 5, 50, 9, kSolidBox, true, current, redraw);
  }
  // Runs `body` with the keys of `script`.
  template <class F>
  void With(const std::string& script, F&& body) {
    h_.Keys(script);
    h_.Run(std::forward<F>(body));
  }
  // True when row r of the list (1-based) carries the selection bar.
  static bool BarOn(const ScreenImage& screen, int r, int x1 = 20, int y1 = 5) {
    return screen.AttrAt(x1, y1 + r - 1) == SlotAttribute(InverseColor);
  }

  Headless h_;
};

TEST_F(PickListTest, HotCharactersFoundByAddPickItem) {
  struct Case { const char* text; int letter; int digit; };
  const Case cases[] = {
      {"1 - box border color", 0, 1},
      {"Mono screen default colors", 1, 0},
      {"1 - Add another database to current database", 5, 1},
      {"12 Ab", 4, 2},
      {"abc", 0, 0},
      {"A1", 1, 0},
      {"x9y", 0, 2},
      {"        Quit", 9, 0},
  };
  for (const Case& c : cases) {
    ResetPickListState();
    AddPickItem(c.text);
    EXPECT_EQ(PickItems[1].hot_letter, c.letter) << c.text;
    EXPECT_EQ(PickItems[1].hot_digit, c.digit) << c.text;
    EXPECT_EQ(NextPickItem, 2);
  }
}

TEST_F(PickListTest, TableHoldsFiftyItemsAndNoEmptyOnes) {
  AddPickItem("");
  EXPECT_EQ(NextPickItem, 1);
  for (int i = 0; i < 55; ++i) AddPickItem("item " + std::to_string(i));
  EXPECT_EQ(NextPickItem, 51);
  EXPECT_EQ(PickItems[50].text, "item 49");
}

TEST_F(PickListTest, DrawsItemsWithHotCharactersAndTheBar) {
  AddMenu();
  int current = 2;
  char result = 0;
  With("<snap shown><Enter>", [&] { result = Pick(current); });
  EXPECT_EQ(result, '2');
  EXPECT_EQ(current, 2);
  EXPECT_FALSE(PickEscaped);
  EXPECT_EQ(NextPickItem, 1);
  EXPECT_TRUE(PickItems[5].text.empty());  // the end of the list is marked
  EXPECT_EQ(SaveDepth, 1);                 // the box stays for CloseBox
  const ScreenImage& shown = h_.Snap("shown");
  EXPECT_EQ(RawRow(shown, 5).substr(19, 9), "1 - first");
  EXPECT_EQ(RawRow(shown, 7).substr(19, 5), "Third");
  EXPECT_TRUE(BarOn(shown, 2));
  EXPECT_FALSE(BarOn(shown, 1));
  EXPECT_EQ(shown.AttrAt(49, 6), SlotAttribute(InverseColor));  // the full width
  EXPECT_EQ(shown.AttrAt(20, 5), SlotAttribute(CapsColor));     // hot digit
  EXPECT_EQ(shown.AttrAt(21, 5), SlotAttribute(InsideColor));
  EXPECT_EQ(shown.AttrAt(20, 7), SlotAttribute(CapsColor));    // hot T
  EXPECT_EQ(shown.AttrAt(20, 8), SlotAttribute(InsideColor));  // "fourth": none
  EXPECT_FALSE(shown.Window().cursor_visible);
  EXPECT_EQ(GetTextAttr(), SlotAttribute(NormalColor));
  EXPECT_EQ(TextWindow.top, 1);  // the work window again
  EXPECT_EQ(TextWindow.right, 80);
}

TEST_F(PickListTest, KeysMoveTheBarAndPick) {
  struct Case { const char* keys; int current; char result; bool esc; };
  const Case cases[] = {
      {"2", 2, '2', false},                     // a hot digit away from the bar
      {"t", 3, 'T', false},                     // a hot letter, typed in lower case
      {"x<Enter>", 1, '1', false},              // no hot character: nothing
      {"<Down><Down><Enter>", 3, 'T', false},
      {"<Up><Enter>", 4, 0, false},             // up from the first wraps
      {"<End><Down><Enter>", 1, '1', false},    // down from the last wraps
      {"<Down><Home><Enter>", 1, '1', false},
      {"<End><Enter>", 4, 0, false},
      {"<Down><Esc>", 2, '2', true},            // Esc keeps the bar's item
      {"<PgDn><PgUp><Enter>", 1, '1', false},   // a short list does not page
  };
  for (const Case& c : cases) {
    Headless h;
    SetDefaultColors('C');
    AddMenu();
    int current = 1;
    char result = 0;
    h.Keys(c.keys);
    h.Run([&] { result = Pick(current); });
    EXPECT_EQ(current, c.current) << c.keys;
    EXPECT_EQ(result, c.result) << c.keys;
    EXPECT_EQ(PickEscaped, c.esc) << c.keys;
  }
}

TEST_F(PickListTest, WithoutRedrawTheSameItemsAreTakenAgain) {
  AddMenu();
  int current = 1;
  With("<Down><Enter>", [&] { Pick(current); });
  const std::string before = ScreenRowText(5);
  char again = 0;
  With("<snap again>4<Enter>", [&] { again = Pick(current, false); });  // no hot 4
  EXPECT_EQ(again, '2');
  EXPECT_EQ(current, 2);
  EXPECT_EQ(SaveDepth, 1);  // no second box
  EXPECT_EQ(RawRow(h_.Snap("again"), 5), before);
  EXPECT_TRUE(BarOn(h_.Snap("again"), 2));
}

TEST_F(PickListTest, ColourMenuKeysSetTheModeAndAccept) {
  AddPickItem("1 - box border color");
  AddPickItem("Mono screen default colors");
  ColorMenuMode = true;
  int current = 1;
  char result = 0;
  With("<Down>b", [&] { result = Pick(current); });
  EXPECT_EQ(result, 'M');
  EXPECT_FALSE(ForegroundMode);
  EXPECT_EQ(current, 2);
  With("F", [&] { result = Pick(current, false); });
  EXPECT_EQ(result, 'M');
  EXPECT_TRUE(ForegroundMode);
  ColorMenuMode = false;
  With("b<Enter>", [&] { Pick(current, false); });  // outside the colour menu: no key
  EXPECT_TRUE(ForegroundMode);
}

TEST_F(PickListTest, CurrentOutsideTheListIsClamped) {
  AddMenu();
  int current = 9;
  With("<Enter>", [&] { Pick(current); });
  EXPECT_EQ(current, 4);
  CloseBox();
  ResetPickListState();  // an empty table: nothing to pick, nothing breaks
  current = 0;
  char result = 1;
  With("<Enter>", [&] { result = Pick(current); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(current, 1);
}

class PickFileTest : public PickListTest {
 protected:
  // Creates a data file of `records` records plus its header.
  void MakeDataFile(const std::string& name, int records, int size = 529) {
    h_.PutFile(name, std::string(static_cast<size_t>((records + 1) * size), '\0'));
  }
  // Runs the picker with the keys of `script`.
  void RunPicker(const std::string& script, const std::string& pattern,
                 const std::string& preselect) {
    PickRedraw = true;
    With(script, [&] { PickFile(pattern, preselect, name_, none_); });
  }
  std::string name_ = "old";
  bool none_ = true;
};

TEST_F(PickFileTest, OneLinePerFileWithItsRecordCount) {
  MakeDataFile("CLIENTS.DBC", 10);
  MakeDataFile("sales.dbc", 0);
  h_.PutFile("NOTES.TXT", "x");
  RunPicker("<snap shown><Enter>", "*.DBC", "SALES.DBC");
  EXPECT_FALSE(none_);
  EXPECT_EQ(name_, "SALES.DBC");  // the DOS name, whatever the case on disk
  EXPECT_EQ(BoxHeader, "DB Files");
  const ScreenImage& shown = h_.Snap("shown");
  // Two matches: top (19 - 2) div 2 + 4 = 12, bottom 14; interior x 30-44.
  EXPECT_EQ(RawRow(shown, 12).substr(29, 15), "CLIENTS     10 ");
  EXPECT_EQ(RawRow(shown, 13).substr(29, 15), "SALES        0 ");
  EXPECT_EQ(shown.CharAt(29, 11), 0xC9);  // double frame
  EXPECT_TRUE(shown.Contains("DB Files"));
  EXPECT_TRUE(BarOn(shown, 2, 30, 12));
  EXPECT_EQ(shown.AttrAt(30, 12), SlotAttribute(InsideColor));  // no hot C
  EXPECT_EQ(SaveDepth, 1);
}

TEST_F(PickFileTest, LongAndLowerCaseNamesStayInsideAWiderBox) {
  MakeDataFile("clients.dbc", 2);
  MakeDataFile("Customers2024.dbc", 12345);
  MakeDataFile("shop.DBC", 7);
  RunPicker("<snap shown><Down><Enter>", "*.DBC", "");
  const ScreenImage& shown = h_.Snap("shown");
  // The longest name, 13 characters, widens the name column for every line
  // and the interior to 20 columns (30-49): the right edge moves from
  // column 45 to 50 and the counts stay in one column.
  EXPECT_EQ(RawRow(shown, 12).substr(29, 20), "CLIENTS           2 ");
  EXPECT_EQ(RawRow(shown, 13).substr(29, 20), "CUSTOMERS2024 12345 ");
  EXPECT_EQ(RawRow(shown, 14).substr(29, 20), "SHOP              7 ");
  for (int y = 12; y <= 14; ++y) EXPECT_EQ(shown.CharAt(50, y), 0xBA) << "row " << y;
  EXPECT_EQ(shown.CharAt(50, 11), 0xBB);
  EXPECT_EQ(shown.CharAt(50, 15), 0xBC);
  for (int x = 30; x <= 49; ++x) {  // the bar spans the whole line
    EXPECT_EQ(shown.AttrAt(x, 12), SlotAttribute(InverseColor)) << "column " << x;
  }
  EXPECT_EQ(name_, "CUSTOMERS2024.DBC");
}

TEST_F(PickFileTest, ANameTooLongForTheScreenIsCutBeforeItsCount) {
  MakeDataFile(std::string(60, 'x') + ".dbc", 4);
  RunPicker("<snap shown><Enter>", "*.DBC", "");
  const ScreenImage& shown = h_.Snap("shown");
  // Interior 30-79, frame in column 80: 43 characters of the name, the count.
  EXPECT_EQ(RawRow(shown, 13).substr(29, 50), std::string(43, 'X') + "     4 ");
  EXPECT_EQ(shown.CharAt(80, 13), 0xBA);
  EXPECT_EQ(name_, std::string(60, 'X') + ".DBC");
}

TEST_F(PickFileTest, RecordSizeFollowsTheExtension) {
  MakeDataFile("A.DBT", 3, 62);
  MakeDataFile("B.DBX", 3, 62);  // counted with the size last set: 62
  MakeDataFile("C.DBI", 2, 273);
  RunPicker("<snap shown><Esc>", "*.DB*", "");
  const ScreenImage& shown = h_.Snap("shown");
  EXPECT_EQ(RawRow(shown, 12).substr(29, 14), "A            3");
  EXPECT_EQ(RawRow(shown, 13).substr(29, 14), "B            3");
  EXPECT_EQ(RawRow(shown, 14).substr(29, 14), "C            2");
  EXPECT_TRUE(PickEscaped);
  EXPECT_EQ(name_, "");
  EXPECT_EQ(PickerRecordSize, 273);
}

TEST_F(PickFileTest, TwentyFilesOpenOnThePageOfThePreselectedOne) {
  for (int i = 1; i <= 20; ++i) MakeDataFile("DB" + LeadingZeros(IntToStrRight(i, 2)) + ".DBC", i);
  // Spaces are removed from the preselection; the pattern has no case.
  RunPicker("<snap first><PgUp><snap paged><End><PgDn><snap back><Enter>", "*.dbc", "DB 20.DBC");
  // Box rows 4-22; the page of item 20 shows it alone on row 4.
  const ScreenImage& first = h_.Snap("first");
  EXPECT_EQ(RawRow(first, 4).substr(29, 14), "DB20        20");
  EXPECT_EQ(RawRow(first, 5).substr(29, 14), std::string(14, ' '));
  EXPECT_TRUE(BarOn(first, 1, 30, 4));
  // PgUp: items 1-19, the bar on the first row.
  const ScreenImage& paged = h_.Snap("paged");
  EXPECT_EQ(RawRow(paged, 4).substr(29, 14), "DB01         1");
  EXPECT_EQ(RawRow(paged, 22).substr(29, 14), "DB19        19");
  EXPECT_TRUE(BarOn(paged, 1, 30, 4));
  // End then PgDn: item 20's page again, the bar cut to its one row.
  EXPECT_TRUE(BarOn(h_.Snap("back"), 1, 30, 4));
  EXPECT_FALSE(BarOn(h_.Snap("back"), 19, 30, 4));
  EXPECT_EQ(name_, "DB20.DBC");
}

TEST_F(PickFileTest, NineteenFilesFillRowsFourToTwentyTwo) {
  for (int i = 1; i <= 19; ++i) MakeDataFile("F" + std::to_string(100 + i) + ".DBC", 0);
  RunPicker("<snap shown><Enter>", "*.DBC", "");
  const ScreenImage& shown = h_.Snap("shown");
  EXPECT_EQ(shown.CharAt(29, 3), 0xC9);
  EXPECT_EQ(RawRow(shown, 22).substr(29, 4), "F119");
  EXPECT_EQ(shown.CharAt(29, 23), 0xC8);
  EXPECT_EQ(name_, "F101.DBC");
}

TEST_F(PickFileTest, OneFileIsAOneRowBoxAtRowThirteen) {
  MakeDataFile("ONLY.DBC", 1);
  RunPicker("<snap shown><Enter>", "*.DBC", "");
  const ScreenImage& one = h_.Snap("shown");
  EXPECT_EQ(RawRow(one, 13).substr(29, 14), "ONLY         1");
  EXPECT_EQ(one.CharAt(29, 12), 0xC9);
  EXPECT_EQ(one.CharAt(29, 14), 0xC8);
  EXPECT_EQ(name_, "ONLY.DBC");
}

TEST_F(PickFileTest, NoMatchDrawsNothing) {
  h_.PutFile("CLIENTS.IXR", "x");
  const ScreenImage before = h_.Screen();
  RunPicker("", "*.DBC", "");
  EXPECT_TRUE(none_);
  EXPECT_EQ(name_, "");
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_TRUE(h_.Screen() == before);
}

TEST_F(PickFileTest, OnlyFiftyFilesAreListed) {
  for (int i = 0; i < 55; ++i) MakeDataFile("N" + std::to_string(100 + i) + ".DBC", 0);
  // Three pages of 19, 19 and 12; a fourth PgDn stays on the third.
  RunPicker("<PgDn><PgDn><PgDn><End><Enter>", "*.DBC", "");
  EXPECT_EQ(name_, "N149.DBC");
}

}  // namespace
}  // namespace folix
