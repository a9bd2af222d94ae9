// The cursor, the bell and the key-reading helpers.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "kit_support.h"
#include "screen/video.h"

namespace folix {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetVideo(); }
  KitPlatform platform_;
};

TEST_F(KeyboardTest, AskCharShowsTheDefaultAndEnterTakesIt) {
  struct Case { const char* keys; uint8_t want; };
  const Case cases[] = {{"\r", 'Y'}, {"n", 'n'}, {"\x1b", 27}};
  for (const Case& c : cases) {
    ResetVideo();
    platform_.Keys(c.keys);
    GotoXY(10, 3);
    EXPECT_EQ(AskChar('Y'), c.want) << c.keys;
    EXPECT_EQ(PeekChar(10, 3), 'Y');
    EXPECT_EQ(WhereX(), 10);  // the cursor back on the default
    EXPECT_EQ(WhereY(), 3);
  }
}

TEST_F(KeyboardTest, AskCharAtTheRightEdgeStaysOnItsRow) {
  platform_.Keys("\r");
  GotoXY(80, 3);
  EXPECT_EQ(AskChar('N'), 'N');
  EXPECT_EQ(PeekChar(80, 3), 'N');
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 3);
}

TEST_F(KeyboardTest, ReadKeyShownShowsTheCursorOnlyWhileWaiting) {
  platform_.Extended(72);
  SetCursor(false);
  EXPECT_EQ(ReadKeyShown(), 0);
  EXPECT_TRUE(platform_.key_cursor.back());  // shown while it waited
  EXPECT_FALSE(TextWindow.cursor_visible);
  EXPECT_EQ(ReadKey(), 72);  // the scan code is left for the caller
  EXPECT_FALSE(platform_.key_cursor.back());
  platform_.Keys("q");
  TextWindow.cursor_visible = false;
  WaitKey();
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, BeepSoundsForTwoHundredMilliseconds) {
  const int64_t start = platform_.now_ms;
  Beep();
  EXPECT_EQ(platform_.bells, 1);
  EXPECT_EQ(platform_.now_ms - start, 200);
}

}  // namespace
}  // namespace folix
