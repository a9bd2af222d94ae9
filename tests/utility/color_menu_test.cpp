// The colour menu: stepping slots and the pattern, the two sets, re-reading
// and saving the colours file, and every change showing at once.
#include "utility/color_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/picklist.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// The 20 bytes of a colours file holding the colour set, pattern 0xB0.
std::string ColourSetFile() {
  return std::string("\xB0\x00" "\x00\x03" "\x08\x07" "\x0E\x06" "\x0B\x01"
                     "\x0E\x01" "\x00\x00" "\x0E\x01" "\x0E\x01" "\x00\x04", 20);
}

// The menu box's top-left frame corner (screen coordinates): border colour.
constexpr int kFrameX = 24, kFrameY = 5;

class ColorMenuTest : public ::testing::Test {
 protected:
  // Runs the menu with the monochrome set (or the file) loaded.
  void RunMenu(std::string_view keys) {
    h_.Keys(keys);
    h_.Run([] {
      InitScreenKit();
      ReadColorsFile();
      ColorMenu();
    });
  }
  Headless h_;
};

TEST_F(ColorMenuTest, SixteenForegroundStepsReturnToTheStart) {
  std::string keys = "1<snap one>";
  for (int i = 1; i < 16; ++i) keys += "1";
  RunMenu(keys + "<snap sixteen><Esc>");
  // Mono border 7/0: one step is 8/0, sixteen steps are 7/0 again.
  EXPECT_EQ(h_.Snap("one").AttrAt(kFrameX, kFrameY), 0x08);
  EXPECT_EQ(h_.Snap("sixteen").AttrAt(kFrameX, kFrameY), 0x07);
  EXPECT_EQ(BorderColor.fg, 7);
  EXPECT_EQ(BorderColor.bg, 0);
}

TEST_F(ColorMenuTest, BOnTheFirstEntryStepsTheBorderBackgroundAtOnce) {
  std::string keys = "<snap start>B<snap b>";
  for (int i = 1; i < 8; ++i) keys += "1";
  RunMenu(keys + "<snap eight><Esc>");
  EXPECT_TRUE(h_.Snap("start").Contains("Change ForeGround Colors, press 'B' to change BackGround colors"));
  const ScreenImage& b = h_.Snap("b");
  EXPECT_TRUE(b.Contains("Change BackGround Colors, press 'F' to change ForeGround colors"));
  EXPECT_EQ(b.AttrAt(kFrameX, kFrameY), 0x17);  // border 7 on 1
  EXPECT_EQ(b.AttrAt(25, 6), 0x70);            // the bar stays on entry 1
  EXPECT_EQ(h_.Snap("eight").AttrAt(kFrameX, kFrameY), 0x07);
  EXPECT_EQ(BorderColor.bg, 0);
  EXPECT_FALSE(ForegroundMode);
}

TEST_F(ColorMenuTest, FSwitchesBackToForegrounds) {
  RunMenu("<Down>BF<snap f><Esc>");
  // B on entry 2 steps the header background (7 -> 0), F steps its
  // foreground (0 -> 1).
  EXPECT_EQ(HeaderColor.bg, 0);
  EXPECT_EQ(HeaderColor.fg, 1);
  EXPECT_TRUE(h_.Snap("f").Contains("Change ForeGround Colors"));
}

TEST_F(ColorMenuTest, EachSlotEntryStepsItsOwnSlot) {
  RunMenu("2345677<Esc>");
  EXPECT_EQ(HeaderColor.fg, 1);
  EXPECT_EQ(InsideColor.fg, 8);
  EXPECT_EQ(CapsColor.fg, 0);  // 15 wraps to 0
  EXPECT_EQ(ClockColor.fg, 1);
  EXPECT_EQ(InverseColor.fg, 1);
  EXPECT_EQ(NormalColor.fg, 9);
  EXPECT_EQ(BorderColor.fg, 7);
  EXPECT_EQ(ShadowColor.fg, 0);
  EXPECT_EQ(ErrorColor.fg, 15);
}

TEST_F(ColorMenuTest, PatternCycleReturnsAfterFourSteps) {
  RunMenu("8<snap one>888<snap four><Esc>");
  EXPECT_EQ(h_.Snap("one").CharAt(1, 10), 0xB1);
  EXPECT_EQ(h_.Snap("four").CharAt(1, 10), 0xB0);
  EXPECT_EQ(BackgroundPattern, 0xB0);
  EXPECT_EQ(NextBackgroundPattern(0xB2), 0x20);
  EXPECT_EQ(NextBackgroundPattern(0x20), 0xB0);
  EXPECT_EQ(NextBackgroundPattern('x'), 0x20);  // outside the cycle: its start
}

TEST_F(ColorMenuTest, DefaultSetsLoadAndShow) {
  RunMenu("C<snap colour>M<snap mono><Esc>");
  EXPECT_EQ(h_.Snap("colour").AttrAt(kFrameX, kFrameY), 0x1E);  // 14 on 1
  EXPECT_EQ(h_.Snap("colour").AttrAt(1, 10), 0x30);             // 0 on 3
  EXPECT_EQ(h_.Snap("mono").AttrAt(kFrameX, kFrameY), 0x07);
  EXPECT_EQ(NormalColor.bg, 0);
}

TEST_F(ColorMenuTest, EscKeepsTheColoursForTheRunOnly) {
  h_.PutFile("Colors.def", ColourSetFile());
  RunMenu("11<snap><Esc>");
  EXPECT_EQ(BorderColor.fg, 0);  // 14 + 2 wraps to 0
  EXPECT_EQ(h_.FileBytes("Colors.def"), ColourSetFile());
}

TEST_F(ColorMenuTest, ReReadWithTheFileGoneGivesTheMonochromeSet) {
  h_.PutFile("Colors.def", ColourSetFile());
  h_.Keys("<snap colour>R<snap reread><Esc>");
  h_.Run([] {
    InitScreenKit();
    ReadColorsFile();
    std::filesystem::remove("Colors.def");
    ColorMenu();
  });
  EXPECT_EQ(h_.Snap("colour").AttrAt(1, 10), 0x30);
  EXPECT_EQ(h_.Snap("reread").AttrAt(1, 10), 0x07);
  EXPECT_EQ(NormalColor.bg, 0);
  EXPECT_EQ(BorderColor.fg, 7);
}

TEST_F(ColorMenuTest, ReReadLoadsWhatTheFileHolds) {
  h_.PutFile("Colors.def", ColourSetFile());
  RunMenu("111R<Esc>");
  EXPECT_EQ(BorderColor.fg, 14);
}

TEST_F(ColorMenuTest, SaveWritesTheChangedColoursAndLeaves) {
  RunMenu("1B8S");  // no Esc needed: S leaves the menu
  std::string bytes = h_.FileBytes("Colors.def");
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xB1);  // the pattern
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[10], 8);  // border: foreground 8 ...
  EXPECT_EQ(bytes[11], 1);  // ... background 1
  EXPECT_EQ(bytes.substr(2, 2), std::string("\x07\x00", 2));  // normal untouched
}

TEST_F(ColorMenuTest, SaveThatCannotBeWrittenIsShownAndKeepsTheColours) {
  ASSERT_TRUE(std::filesystem::create_directory(h_.Dir() + "/Colors.def"));
  PresentLog log;
  log.AddKeys("1S");
  h_.Run([] {
    InitScreenKit();
    ColorMenu();
  });
  EXPECT_TRUE(log.RowShowed(25, "Cannot write Colors.def, colors kept for this run!"));
  EXPECT_EQ(BorderColor.fg, 8);
  EXPECT_TRUE(std::filesystem::is_directory(h_.Dir() + "/Colors.def"));
  // No new file was left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(h_.Dir())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(ColorMenuTest, MenuReopensOnTheEntryChosenLast) {
  RunMenu("<Down><Down>3<snap><Esc>");
  // The bar on entry 3 ("3 - box inside color", screen row 8).
  EXPECT_EQ(h_.Snaps().back().screen.AttrAt(25, 8), 0x70);
  EXPECT_EQ(SaveDepth, 0);
}

}  // namespace
}  // namespace folix
