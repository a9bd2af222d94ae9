// The window model of the virtual screen.
#include "platform/video.h"

#include <gtest/gtest.h>

namespace folix {
namespace {

// Draws into the virtual screen and reads cells back, with the screen reset before each test.
// Window, PeekChar, PeekAttr and WriteAt use screen coordinates, while GotoXY, WhereX and WhereY
// count from the window's top left corner, starting at 1. Writing and clearing stay inside the
// window and use the current attribute.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetVideo(); }
};

TEST_F(VideoTest, WritesAdvanceAndWrapInsideTheWindow) {
  Window(10, 5, 12, 6);
  SetTextAttr(0x1E);
  WriteText("abcd");
  EXPECT_EQ(PeekChar(10, 5), 'a');
  EXPECT_EQ(PeekChar(12, 5), 'c');
  EXPECT_EQ(PeekChar(10, 6), 'd');
  EXPECT_EQ(PeekAttr(10, 6), 0x1E);
  // After the d the cursor stands at screen column 11, which is column 2 of a window that starts
  // at 10.
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(PeekChar(13, 5), ' ');  // outside the window
}

TEST_F(VideoTest, BottomRightCellScrollsTheWindowOnly) {
  WriteAt(1, 1, "outside");
  Window(2, 2, 4, 3);
  WriteText("abcdef");  // the 'f' fills the bottom-right cell and scrolls
  // Row 3 held "def" when the scroll came, so it moves up to row 2, pushes "abc" out and leaves a
  // blank row behind.
  EXPECT_EQ(PeekChar(2, 2), 'd');
  EXPECT_EQ(PeekChar(4, 2), 'f');
  EXPECT_EQ(PeekChar(2, 3), ' ');
  EXPECT_EQ(ScreenRowText(1).substr(0, 7), "outside");
}

// Text from a file shows every byte: a backspace, a carriage return, a line
// feed or a bell never moves the cursor back, down or rings.
TEST_F(VideoTest, ControlBytesShowAsTheirPictures) {
  const std::string text = "ab\b\b\r\n\a\x1b\x7f\x0c" "c";
  WriteAt(1, 3, text);
  EXPECT_EQ(ScreenRowText(3).substr(0, text.size()), text);
  EXPECT_EQ(WhereX(), static_cast<int>(text.size()) + 1);
  EXPECT_EQ(WhereY(), 3);
}

TEST_F(VideoTest, ALineBreakGoesToTheNextRowAndScrollsAtTheBottom) {
  Window(2, 2, 6, 3);
  WriteText("ab");
  WriteLineBreak();
  WriteText("cd");
  EXPECT_EQ(PeekChar(2, 3), 'c');
  EXPECT_EQ(WhereX(), 3);
  WriteLineBreak();
  EXPECT_EQ(PeekChar(2, 2), 'c');  // scrolled up
  EXPECT_EQ(PeekChar(2, 3), ' ');
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
}

TEST_F(VideoTest, ClearingUsesTheCurrentAttribute) {
  Window(5, 5, 9, 7);
  SetTextAttr(0x70);
  ClrScr();
  EXPECT_EQ(PeekAttr(5, 5), 0x70);
  EXPECT_EQ(PeekAttr(9, 7), 0x70);
  EXPECT_EQ(PeekAttr(10, 7), 0x07);
  // Column 3, row 2 of the window is screen cell (7, 6), so the clearing below starts there and
  // leaves column 6 alone.
  GotoXY(3, 2);
  SetTextAttr(0x4F);
  ClrEol();
  EXPECT_EQ(PeekAttr(6, 6), 0x70);
  EXPECT_EQ(PeekAttr(7, 6), 0x4F);
  EXPECT_EQ(PeekAttr(9, 6), 0x4F);
  EXPECT_EQ(PeekAttr(10, 6), 0x07);
}

TEST_F(VideoTest, ColourCallsKeepTheOtherHalf) {
  SetTextAttr(0x00);
  TextColor(14);
  TextBackground(1);
  EXPECT_EQ(GetTextAttr(), 0x1E);
  LowVideo();
  // Only the bright bit, 0x08, is removed: yellow 14 becomes brown 6, and the blue background
  // stays.
  EXPECT_EQ(GetTextAttr(), 0x16);
}

}  // namespace
}  // namespace folix
