// Pick lists and the database file picker.
#include "screen/picklist.h"

#include <gtest/gtest.h>

#include "kit_support.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/strings.h"

namespace folix {
namespace {

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVideo();
    ResetScreenKitState();
    ResetPickListState();
    ResetColorState();
    SetDefaultColors('C');
  }
  void TearDown() override { ResetScreenKitState(); }

  // The four-item menu of the tests, in the box (20, 5)-(50, 9).
  void AddMenu() {
    AddPickItem("1 - first");
    AddPickItem("2 - second");
    AddPickItem("Third");
    AddPickItem("fourth");
  }
  char Pick(int& current, bool redraw = true) {
    return PickList(20, 5, 50, 9, kSolidBox, true, current, redraw);
  }
  // True when row r of the list (1-based) carries the selection bar.
  static bool BarOn(const std::string& screen, int r, int x1 = 20, int y1 = 5) {
    return SnapshotAttr(screen, x1, y1 + r - 1) == SlotAttribute(InverseColor);
  }

  KitPlatform platform_;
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
  platform_.Keys("\r");
  int current = 2;
  const char result = Pick(current);
  EXPECT_EQ(result, '2');
  EXPECT_EQ(current, 2);
  EXPECT_FALSE(PickEscaped);
  EXPECT_EQ(NextPickItem, 1);
  EXPECT_TRUE(PickItems[5].text.empty());  // the end of the list is marked
  EXPECT_EQ(SaveDepth, 1);                 // the box stays for CloseBox
  const std::string& shown = platform_.key_screens[0];
  EXPECT_EQ(SnapshotRow(shown, 5).substr(19, 9), "1 - first");
  EXPECT_EQ(SnapshotRow(shown, 7).substr(19, 5), "Third");
  EXPECT_TRUE(BarOn(shown, 2));
  EXPECT_FALSE(BarOn(shown, 1));
  EXPECT_EQ(SnapshotAttr(shown, 49, 6), SlotAttribute(InverseColor));  // full width
  EXPECT_EQ(SnapshotAttr(shown, 20, 5), SlotAttribute(CapsColor));     // hot digit
  EXPECT_EQ(SnapshotAttr(shown, 21, 5), SlotAttribute(InsideColor));
  EXPECT_EQ(SnapshotAttr(shown, 20, 7), SlotAttribute(CapsColor));  // hot T
  EXPECT_EQ(SnapshotAttr(shown, 20, 8), SlotAttribute(InsideColor));  // "fourth": none
  EXPECT_EQ(GetTextAttr(), SlotAttribute(NormalColor));
  CloseBox();
}

TEST_F(PickListTest, KeysMoveTheBarAndPick) {
  struct Case { const char* name; std::vector<int> keys; int current; char result; bool esc; };
  // Negative numbers are extended keys.
  const Case cases[] = {
      {"hot digit elsewhere", {'2'}, 2, '2', false},
      {"hot letter, lower case typed", {'t'}, 3, 'T', false},
      {"not a hot key", {'x', '\r'}, 1, '1', false},
      {"down and enter", {-keys::kDown, -keys::kDown, '\r'}, 3, 'T', false},
      {"up wraps to the last", {-keys::kUp, '\r'}, 4, 0, false},
      {"down wraps to the first", {-keys::kEnd, -keys::kDown, '\r'}, 1, '1', false},
      {"home", {-keys::kDown, -keys::kHome, '\r'}, 1, '1', false},
      {"end", {-keys::kEnd, '\r'}, 4, 0, false},
      {"esc keeps the bar's item", {-keys::kDown, 27}, 2, '2', true},
      {"page keys in a short list", {-keys::kPgDn, -keys::kPgUp, '\r'}, 1, '1', false},
  };
  for (const Case& c : cases) {
    ResetScreenKitState();
    ResetPickListState();
    KitPlatform p;
    for (int k : c.keys) {
      if (k < 0) {
        p.Extended(static_cast<uint8_t>(-k));
      } else {
        p.Keys(std::string(1, static_cast<char>(k)));
      }
    }
    AddMenu();
    int current = 1;
    const char result = Pick(current);
    EXPECT_EQ(current, c.current) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(PickEscaped, c.esc) << c.name;
  }
}

TEST_F(PickListTest, WithoutRedrawTheSameItemsAreTakenAgain) {
  AddMenu();
  platform_.Extended(keys::kDown);
  platform_.Keys("\r");
  int current = 1;
  Pick(current);
  const std::string before = SnapshotRow(std::string(reinterpret_cast<char*>(VideoMemory), kScreenBytes), 5);
  platform_.Keys("4\r");  // no hot 4: Enter then takes the bar's item again
  const char again = Pick(current, false);
  EXPECT_EQ(again, '2');
  EXPECT_EQ(current, 2);
  EXPECT_EQ(SaveDepth, 1);  // no second box
  EXPECT_EQ(SnapshotRow(platform_.key_screens.back(), 5), before);
  CloseBox();
}

TEST_F(PickListTest, ColourMenuKeysSetTheModeAndAccept) {
  AddPickItem("1 - box border color");
  AddPickItem("Mono screen default colors");
  ColorMenuMode = true;
  platform_.Extended(keys::kDown);
  platform_.Keys("b");
  int current = 1;
  EXPECT_EQ(Pick(current), 'M');
  EXPECT_FALSE(ForegroundMode);
  EXPECT_EQ(current, 2);
  CloseBox();
  platform_.Keys("F");
  EXPECT_EQ(Pick(current, false), 'M');
  EXPECT_TRUE(ForegroundMode);
  ColorMenuMode = false;
  platform_.Keys("b\r");  // outside the colour menu B is no key
  Pick(current, false);
  EXPECT_TRUE(ForegroundMode);
}

TEST_F(PickListTest, CurrentOutsideTheListIsClamped) {
  AddMenu();
  platform_.Keys("\r");
  int current = 9;
  Pick(current);
  EXPECT_EQ(current, 4);
  CloseBox();
  platform_.Keys("\r");  // an empty table: nothing to pick, nothing breaks
  ResetPickListState();
  current = 0;
  EXPECT_EQ(Pick(current), 0);
  EXPECT_EQ(current, 1);
}

class PickFileTest : public PickListTest {
 protected:
  // Creates a data file of `records` records plus its header.
  static void MakeDataFile(const std::string& name, int records, int size = 529) {
    WriteFileBytes(name, std::string(static_cast<size_t>((records + 1) * size), '\0'));
  }
  TempWorkDir dir_;
};

TEST_F(PickFileTest, OneLinePerFileWithItsRecordCount) {
  MakeDataFile("CLIENTS.DBC", 10);
  MakeDataFile("sales.dbc", 0);
  WriteFileBytes("NOTES.TXT", "x");
  platform_.Keys("\r");
  PickRedraw = true;
  std::string name;
  bool none = true;
  PickFile("*.DBC", "SALES.DBC", name, none);
  EXPECT_FALSE(none);
  EXPECT_EQ(name, "sales.dbc");
  EXPECT_EQ(BoxHeader, "DB Files");
  const std::string& shown = platform_.key_screens[0];
  // Two matches: top (19 - 2) div 2 + 4 = 12, bottom 14; interior x 30-44.
  EXPECT_EQ(SnapshotRow(shown, 12).substr(29, 15), "CLIENTS     10 ");
  EXPECT_EQ(SnapshotRow(shown, 13).substr(29, 15), "sales        0 ");
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(shown, 11)[28]), 0xC9);  // double frame
  EXPECT_NE(SnapshotRow(shown, 11).find("DB Files"), std::string::npos);
  EXPECT_TRUE(BarOn(shown, 2, 30, 12));
  EXPECT_EQ(SnapshotAttr(shown, 30, 12), SlotAttribute(InsideColor));  // no hot C
  EXPECT_EQ(SaveDepth, 1);
  CloseBox();
}

TEST_F(PickFileTest, RecordSizeFollowsTheExtension) {
  MakeDataFile("A.DBT", 3, 62);
  MakeDataFile("B.DBX", 3, 62);  // counted with the size last set: 62
  MakeDataFile("C.DBI", 2, 273);
  platform_.Keys("\x1b");
  PickRedraw = true;
  std::string name = "old";
  bool none = false;
  PickFile("*.DB*", "", name, none);
  const std::string& shown = platform_.key_screens[0];
  EXPECT_EQ(SnapshotRow(shown, 12).substr(29, 14), "A            3");
  EXPECT_EQ(SnapshotRow(shown, 13).substr(29, 14), "B            3");
  EXPECT_EQ(SnapshotRow(shown, 14).substr(29, 14), "C            2");
  EXPECT_TRUE(PickEscaped);
  EXPECT_EQ(name, "");
  EXPECT_EQ(PickerRecordSize, 273);
}

TEST_F(PickFileTest, TwentyFilesOpenOnThePageOfThePreselectedOne) {
  for (int i = 1; i <= 20; ++i) {
    MakeDataFile("DB" + LeadingZeros(IntToStrRight(i, 2)) + ".DBC", i);
  }
  platform_.Extended(keys::kPgUp);
  platform_.Extended(keys::kEnd);
  platform_.Extended(keys::kPgDn);
  platform_.Keys("\r");
  PickRedraw = true;
  std::string name;
  bool none = false;
  PickFile("*.dbc", "DB 20.DBC", name, none);  // spaces removed from the preselection
  // Box rows 4-22; the page of item 20 shows it alone on row 4.
  const std::string& first = platform_.key_screens[0];
  EXPECT_EQ(SnapshotRow(first, 4).substr(29, 14), "DB20        20");
  EXPECT_EQ(SnapshotRow(first, 5).substr(29, 14), std::string(14, ' '));
  EXPECT_TRUE(BarOn(first, 1, 30, 4));
  // PgUp: items 1-19, the bar on the first row.
  const std::string& paged = platform_.key_screens[2];
  EXPECT_EQ(SnapshotRow(paged, 4).substr(29, 14), "DB01         1");
  EXPECT_EQ(SnapshotRow(paged, 22).substr(29, 14), "DB19        19");
  EXPECT_TRUE(BarOn(paged, 1, 30, 4));
  // End then PgDn: back on item 20's page, the bar cut to its one row.
  EXPECT_EQ(name, "DB20.DBC");
  CloseBox();
}

TEST_F(PickFileTest, NineteenFilesFillRowsFourToTwentyTwoAndOneFileIsOneRow) {
  for (int i = 1; i <= 19; ++i) MakeDataFile("F" + std::to_string(100 + i) + ".DBC", 0);
  platform_.Keys("\r");
  PickRedraw = true;
  std::string name;
  bool none = false;
  PickFile("*.DBC", "", name, none);
  const std::string& shown = platform_.key_screens[0];
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(shown, 3)[28]), 0xC9);
  EXPECT_EQ(SnapshotRow(shown, 22).substr(29, 4), "F119");
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(shown, 23)[28]), 0xC8);
  EXPECT_EQ(name, "F101.DBC");
  CloseBox();
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e);
  MakeDataFile("ONLY.DBC", 1);
  platform_.Keys("\r");
  PickFile("*.DBC", "", name, none);
  const std::string& one = platform_.key_screens.back();
  EXPECT_EQ(SnapshotRow(one, 13).substr(29, 4), "ONLY");
  EXPECT_EQ(static_cast<uint8_t>(SnapshotRow(one, 14)[28]), 0xC8);
  CloseBox();
}

TEST_F(PickFileTest, NoMatchDrawsNothing) {
  WriteFileBytes("CLIENTS.IXR", "x");
  const std::string before(reinterpret_cast<const char*>(VideoMemory), kScreenBytes);
  std::string name = "x";
  bool none = false;
  PickRedraw = true;
  PickFile("*.DBC", "", name, none);
  EXPECT_TRUE(none);
  EXPECT_EQ(name, "");
  EXPECT_EQ(SaveDepth, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(VideoMemory), kScreenBytes), before);
}

TEST_F(PickFileTest, OnlyFiftyFilesAreListed) {
  for (int i = 0; i < 55; ++i) MakeDataFile("N" + std::to_string(100 + i) + ".DBC", 0);
  platform_.Extended(keys::kPgDn);
  platform_.Extended(keys::kPgDn);
  platform_.Extended(keys::kPgDn);  // no page after the third
  platform_.Extended(keys::kEnd);
  platform_.Keys("\r");
  PickRedraw = true;
  std::string name;
  bool none = false;
  PickFile("*.DBC", "", name, none);
  EXPECT_EQ(name, "N149.DBC");
  CloseBox();
}

}  // namespace
}  // namespace folix
