// The cursor, the bell and the key-reading helpers.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/video.h"
#include "support/headless.h"

namespace folix {
namespace {

// Feeds scripted keys to the key-reading helpers and checks the value returned, the cell shown and
// where the cursor ends up. Time is virtual, so the bell's length can be measured exactly. Each
// test, and each case of the first, builds its own Headless, so no keys are carried over.
TEST(KeyboardTest, AskCharShowsTheDefaultAndEnterTakesIt) {
  struct Case { const char* keys; uint8_t want; };
  const Case cases[] = {{"<Enter>", 'Y'}, {"n", 'n'}, {"<Esc>", 27}};
  for (const Case& c : cases) {
    Headless h;
    // The snapshot stands before the key in the script, so it shows the screen while AskChar is
    // still waiting.
    h.Keys(std::string("<snap asked>") + c.keys);
    uint8_t got = 0;
    h.Run([&] {
      GotoXY(10, 3);
      got = AskChar('Y');
    });
    EXPECT_EQ(got, c.want) << c.keys;
    const ScreenImage& asked = h.Snap("asked");
    EXPECT_EQ(asked.CharAt(10, 3), 'Y');
    EXPECT_EQ(asked.CursorColumn(), 10);  // the cursor on the default
    EXPECT_EQ(asked.CursorRow(), 3);
    EXPECT_TRUE(asked.Window().cursor_visible);
    EXPECT_FALSE(TextWindow.cursor_visible);  // hidden again afterwards
    EXPECT_EQ(WhereX(), 10);
  }
}

TEST(KeyboardTest, AskCharAtTheRightEdgeStaysOnItsRow) {
  Headless h;
  h.Keys("<Enter>");
  h.Run([] {
    // Writing in column 80 would normally move the cursor to the next row; AskChar has to bring it
    // back.
    GotoXY(80, 3);
    EXPECT_EQ(AskChar('N'), 'N');
  });
  EXPECT_EQ(h.CharAt(80, 3), 'N');
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 3);
}

TEST(KeyboardTest, ReadKeyShownLeavesTheScanCodeOfAnExtendedKey) {
  Headless h;
  h.Keys("<Up>q");
  h.Run([] {
    SetCursor(false);
    // An extended key arrives as two reads: 0 first, then the scan code, 72 for Up.
    EXPECT_EQ(ReadKeyShown(), 0);
    EXPECT_FALSE(TextWindow.cursor_visible);
    EXPECT_EQ(ReadKey(), 72);
    // Takes the q, the last key in the script, so nothing is left to read.
    WaitKey();
    EXPECT_FALSE(KeyPressed());
  });
}

TEST(KeyboardTest, BeepSoundsForTwoHundredMilliseconds) {
  Headless h;
  const int64_t start = h.ClockMs();
  h.Run([] { Beep(); });
  EXPECT_EQ(h.Bells(), 1);
  EXPECT_EQ(h.ClockMs() - start, 200);
}

}  // namespace
}  // namespace folix
