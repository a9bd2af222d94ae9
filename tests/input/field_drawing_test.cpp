// Drawing a field over its mask, the cursor indicator, and how fields of a
// form follow one another.
#include <gtest/gtest.h>

#include <string>

#include "input/field_editor.h"
#include "input/messages.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "support/headless.h"

namespace folix {
namespace {

// Colours and screen state are globals that outlive a test, so SetUp puts known values in place
// before each drawing. The Headless member needs no reset, because GoogleTest builds a new fixture
// object for every test.
class FieldDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetColorState();
    ResetScreenKitState();
    SetDefaultColors('C');
  }
  Headless h;
};

// Dashes in the mask are literals and use up no character of the value, so ten digits fill twelve
// cells. From column 10 the dashes fall on columns 13 and 17 and the last digit on 10 + 11 = 21.
TEST_F(FieldDrawingTest, LiteralsNormalValueInverse) {
  h.Run([] {
    DisplayOnly = true;
    DrawField(10, 3, "NNN-NNN-NNNN", "4165551234", 1);
  });
  EXPECT_EQ(h.RowText(3), std::string(9, ' ') + "416-555-1234");
  const uint8_t normal = SlotAttribute(NormalColor), inverse = SlotAttribute(InverseColor);
  EXPECT_EQ(h.AttrAt(10, 3), inverse);
  EXPECT_EQ(h.AttrAt(13, 3), normal);  // "-"
  EXPECT_EQ(h.AttrAt(14, 3), inverse);
  EXPECT_EQ(h.AttrAt(21, 3), inverse);
  EXPECT_EQ(h.RowText(25), "") << "no indicator while display-only";
}

TEST_F(FieldDrawingTest, IndicatorAndCursorCell) {
  h.Run([] {
    ShowHelpLine("help text");
    DrawField(10, 3, "NNN-NNN-NNNN", "4165551234", 5);
  });
  // Nine characters of help and 68 blanks put the indicator in column 78. It shows the position in
  // the value, not the cell, which is why it reads 5 while the cursor stands on the sixth cell.
  EXPECT_EQ(h.RowText(25), "help text" + std::string(68, ' ') + "5");
  EXPECT_EQ(h.Screen().CursorColumn(), 15);  // position 5 lies behind the "-"
  EXPECT_EQ(h.Screen().CursorRow(), 3);
}

TEST_F(FieldDrawingTest, DrawingKeepsTheCallersColour) {
  h.Run([] {
    SetTextAttr(0x1E);
    DrawField(1, 1, "CC", "ab", 1);
    WriteText("after");
  });
  // Column 3 is the first cell past the two-cell field, so its attribute shows the colour in force
  // after DrawField returned.
  EXPECT_EQ(h.AttrAt(3, 1), 0x1E);
}

TEST_F(FieldDrawingTest, ShortValueDrawnWithBlanks) {
  h.Run([] {
    DisplayOnly = true;
    DrawField(1, 1, "CCCC", "a", 1);
  });
  EXPECT_EQ(h.CharAt(2, 1), ' ');
  EXPECT_EQ(h.AttrAt(4, 1), SlotAttribute(InverseColor));
}

// A field on the message line itself: no indicator over it, and its last
// cell never scrolls the screen.
TEST_F(FieldDrawingTest, FieldInTheLastCellNeverScrolls) {
  h.Keys("<Enter>");
  std::string value = "xyz";
  h.Run([&] {
    WriteAt(1, 1, "first row");
    EditField(70, 25, "Answer: ", "CCC", value);
  });
  // The label fills columns 70 to 77 and the field 78 to 80, so the z goes into the bottom right
  // cell. A scroll there would have pushed this row off the screen.
  EXPECT_EQ(h.RowText(1), "first row");
  EXPECT_EQ(h.CharAt(80, 25), 'z');
}

// With the top line in use the work window starts one screen row lower, so message row 24 also
// lands on screen row 25.
TEST_F(FieldDrawingTest, LabelThenFieldInTheWorkWindow) {
  h.Keys("<Enter>");
  std::string value = "12";
  h.Run([&] {
    TopLineInUse = true;
    MessageRow = 24;
    ResetWorkWindow();
    EditField(3, 4, "Name: ", "CCCC", value);
  });
  EXPECT_EQ(h.RowText(5), "  Name: 12");  // work window row 4 is screen row 5
  EXPECT_EQ(h.AttrAt(9, 5), SlotAttribute(InverseColor));
  EXPECT_EQ(h.CharAt(78, 25), '1') << "indicator on the message line";
}

TEST_F(FieldDrawingTest, RefusalMessageGoesAndTheLineComesBack) {
  // The snapshot sits between the refused x and the 1, when the help text must be back. The
  // indicator still reads 1 because a refused character does not move the cursor.
  h.Keys("x<snap after>1<Enter>");
  std::string value = "   ";
  h.Run([&] {
    ShowHelpLine("Type digits");
    EditField(1, 3, "", "NNN", value);
  });
  EXPECT_EQ(value, "1  ");
  EXPECT_EQ(h.Bells(), 1);
  EXPECT_EQ(h.Snap("after").RowText(25), "Type digits" + std::string(66, ' ') + "1");
}

TEST_F(FieldDrawingTest, F1LeavesTheRestOfTheFormDrawnOnly) {
  h.Keys("A<F1>");
  std::string name = "     ", town = "Paris";
  h.Run([&] {
    EditField(1, 3, "Name: ", "CCCCC", name);
    EditField(1, 4, "Town: ", "CCCCC", town);
  });
  EXPECT_EQ(name, "A    ");
  EXPECT_EQ(town, "Paris");
  EXPECT_TRUE(DisplayOnly);
  EXPECT_TRUE(FieldAccepted) << "the form ends as if the fields drawn had been accepted";
  EXPECT_EQ(h.RowText(4), "Town: Paris");
}

// A later field accepted unchanged does not clear FieldChanged, so a form clears it once before
// its first field.
TEST_F(FieldDrawingTest, FieldChangedStaysSetOverLaterFields) {
  h.Keys("B<Enter><Enter>");
  std::string a = "A", b = "C";
  h.Run([&] {
    FieldChanged = false;
    EditField(1, 3, "", "C", a);
    EditField(1, 4, "", "C", b);
  });
  EXPECT_EQ(a, "B");
  EXPECT_TRUE(FieldChanged);
}

TEST_F(FieldDrawingTest, EscLeavesTheStartValueDrawn) {
  // Three characters in a four-cell field: a fourth would accept the value before Esc is read.
  h.Keys("xyz<Esc>");
  std::string value = "abcd";
  h.Run([&] { EditField(1, 3, "", "CCCC", value); });
  EXPECT_EQ(value, "abcd");
  EXPECT_EQ(h.RowText(3), "abcd");
  EXPECT_TRUE(EscPressed);
}

// Zeros replace the leading blanks only when the value holds digits, so an empty RefNo stays
// blank. The result is five characters wide here, filled or cut on the right.
TEST(FormatRefNoTest, DisplayForms) {
  struct Case {
    const char* value;
    bool zeros;
    const char* shown;
  };
  const Case cases[] = {
      {"   12", true, "00012"}, {"   12", false, "   12"}, {"     ", true, "     "},
      {"65535", true, "65535"}, {"12", false, "12   "},   {"1234567", false, "12345"},
      {"", true, "     "},
  };
  for (const Case& c : cases) {
    RefNoZeros = c.zeros;
    EXPECT_EQ(FormatRefNo(c.value), c.shown) << '"' << c.value << '"';
  }
  RefNoZeros = false;
}

}  // namespace
}  // namespace folix
