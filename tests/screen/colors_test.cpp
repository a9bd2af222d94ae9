// The colour slots and the colours file.
#include "screen/colors.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/video.h"
#include "support/headless.h"

namespace folix {
namespace {

// Checks how colour slots are filled from the built-in sets, written to and read from Colors.def,
// and turned into text attributes. An attribute is the background times 16 plus the foreground, so
// normal 0/3 gives 0x30. A good file changes the slots only, while an unusable one loads the
// monochrome set and makes its normal colour current. The slots are globals, so tests load a
// contrasting set before reading, to be sure the values come from the read.
class ColorsTest : public ::testing::Test {
 protected:
  Headless h_;
};

// The 20 bytes of a file holding the colour set with pattern 0xB0.
std::string ColourSetFile() {
  // Byte 0 is the pattern and byte 1 is zero; then come nine pairs, foreground before background.
  // The length 20 is explicit because the text would otherwise end at the first zero byte.
  return std::string("\xB0\x00" "\x00\x03" "\x08\x07" "\x0E\x06" "\x0B\x01"
                     "\x0E\x01" "\x00\x00" "\x0E\x01" "\x0E\x01" "\x00\x04", 20);
}

// Samples enough slots to tell the monochrome set from the colour set, whose normal background is
// 3 and header background 6.
void ExpectMonochrome() {
  EXPECT_EQ(NormalColor.fg, 7);
  EXPECT_EQ(NormalColor.bg, 0);
  EXPECT_EQ(HeaderColor.fg, 0);
  EXPECT_EQ(HeaderColor.bg, 7);
  EXPECT_EQ(CapsColor.fg, 15);
  EXPECT_EQ(BorderColor.fg, 7);
  EXPECT_EQ(BackgroundPattern, 0xB0);
}

TEST_F(ColorsTest, DefaultSetsAndNormalBecomesCurrent) {
  // Starts from an attribute neither set uses as normal, so the change to 0x30 is visible.
  SetTextAttr(0x4F);
  SetDefaultColors('C');
  EXPECT_EQ(BorderColor.fg, 14);
  EXPECT_EQ(BorderColor.bg, 1);
  EXPECT_EQ(HeaderColor.bg, 6);
  EXPECT_EQ(InsideColor.fg, 11);
  EXPECT_EQ(ClockColor.bg, 4);
  EXPECT_EQ(InverseColor.fg, 8);
  EXPECT_EQ(NormalColor.bg, 3);
  EXPECT_EQ(GetTextAttr(), 0x30);
  SetDefaultColors('M');
  ExpectMonochrome();
  EXPECT_EQ(GetTextAttr(), 0x07);
}

TEST_F(ColorsTest, WriteThenReadGivesTheFileLayout) {
  SetDefaultColors('C');
  WriteColorsFile();
  EXPECT_EQ(h_.FileBytes("Colors.def"), ColourSetFile());
  // Switching to monochrome clears the colour values, so those found after the read can only come
  // from the file.
  SetDefaultColors('M');
  SetTextAttr(0x5A);
  ReadColorsFile();
  EXPECT_EQ(BorderColor.fg, 14);
  EXPECT_EQ(ErrorColor.bg, 1);
  EXPECT_EQ(ClockColor.bg, 4);
  EXPECT_EQ(GetTextAttr(), 0x5A);  // a good read leaves the attribute alone
}

TEST_F(ColorsTest, ShadowIsTwoZeroBytesAfterEitherSet) {
  for (char kind : {'M', 'C'}) {
    SetDefaultColors(kind);
    WriteColorsFile();
    const std::string bytes = h_.FileBytes("Colors.def");
    // Stops before the indexing below if the file is shorter than expected.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[12], 0);
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[1], 0);
  }
}

TEST_F(ColorsTest, FileIsFoundWhateverTheCaseOnDisk) {
  h_.PutFile("COLORS.DEF", ColourSetFile());
  ReadColorsFile();
  EXPECT_EQ(NormalColor.bg, 3);
  SetDefaultColors('M');
  WriteColorsFile();  // overwrites the existing file, not a second one
  // Byte 3 is the normal background: 3 in the file put there, 0 once the monochrome set has
  // overwritten it.
  EXPECT_EQ(h_.FileBytes("COLORS.DEF")[3], 0);
  // On a disk that ignores case both names reach one file, hence the second test. It runs only if
  // the first name exists, as equivalent() throws for a missing file.
  EXPECT_FALSE(std::filesystem::exists("Colors.def") &&
               !std::filesystem::equivalent("Colors.def", "COLORS.DEF"));
}

TEST_F(ColorsTest, DamagedFilesGiveTheMonochromeSetAsAWhole) {
  struct Case { const char* what; std::string bytes; };
  std::string bad_fg = ColourSetFile();
  // Foregrounds run from 0 to 15, so 16 is the first value refused.
  bad_fg[8] = 16;  // HeaderColor foreground
  std::string bad_bg = ColourSetFile();
  bad_bg[19] = 8;  // ClockColor background: would set the blink bit
  const Case cases[] = {
      {"empty", ""},
      {"short", ColourSetFile().substr(0, 19)},
      {"foreground out of range", bad_fg},
      {"background out of range", bad_bg},
  };
  for (const Case& c : cases) {
    SetDefaultColors('C');
    SetTextAttr(0x5A);
    h_.PutFile("Colors.def", c.bytes);
    ReadColorsFile();
    // One bad byte rejects the file as a whole: no slot may keep a value from it or from the
    // colour set loaded before.
    ExpectMonochrome();
    EXPECT_EQ(GetTextAttr(), 0x07) << c.what;
  }
}

TEST_F(ColorsTest, MissingFileOrADirectoryGivesMonochrome) {
  SetDefaultColors('C');
  ReadColorsFile();
  ExpectMonochrome();
  // A directory of that name exists but cannot be read as a file, and must count as a missing one.
  std::filesystem::create_directory("Colors.def");
  SetDefaultColors('C');
  ReadColorsFile();
  ExpectMonochrome();
  WriteColorsFile();  // cannot be written: nothing happens
  EXPECT_TRUE(std::filesystem::is_directory("Colors.def"));
}

TEST_F(ColorsTest, LongerFileAndOddPatternAreAccepted) {
  std::string bytes = ColourSetFile() + "trailing";
  // The pattern may be any character; only the slot values are checked for range, and bytes after
  // the 20th are ignored.
  bytes[0] = 'x';
  h_.PutFile("Colors.def", bytes);
  ReadColorsFile();
  EXPECT_EQ(BackgroundPattern, 'x');
  EXPECT_EQ(NormalColor.bg, 3);
}

TEST_F(ColorsTest, SelectColorByFirstLetter) {
  SetDefaultColors('C');
  struct Case { ColorName name; const char* text; uint8_t want; };
  const Case cases[] = {{"Normal", "Normal", 0x30}, {"Norm", "Norm", 0x30},
                        {"norm", "norm", 0x30},     {"Rev", "Rev", 0x78},
                        {"Error", "Error", 0x1E},   {"e", "e", 0x1E}};
  for (const Case& c : cases) {
    // Cleared each time because neighbouring cases expect the same attribute, and a call without
    // effect would otherwise pass.
    SetTextAttr(0x00);
    SelectColor(c.name);
    EXPECT_EQ(GetTextAttr(), c.want) << c.text;
  }
  // Any other name does not compile as a colour name.
  static_assert(!IsColorName("Header"));
  static_assert(!IsColorName(""));
  static_assert(!IsColorName("Xyz"));
  static_assert(!IsColorName("1"));
  static_assert(IsColorName("Normal") && IsColorName("rev") && IsColorName("E"));
}

TEST_F(ColorsTest, SlotAttributeMasksOutOfRangeValues) {
  EXPECT_EQ(SlotAttribute(ColorSlot{14, 1}), 0x1E);
  // The foreground keeps four bits and the background three: 0x1F becomes 15 and 0x0F becomes 7,
  // giving 0x7F with the blink bit clear.
  EXPECT_EQ(SlotAttribute(ColorSlot{0x1F, 0x0F}), 0x7F);
}

}  // namespace
}  // namespace folix
