// The kit's string routines.
#include "base/strings.h"

#include <gtest/gtest.h>

namespace folix {
namespace {

// The width is a minimum: -5 in width 6 gets four blanks in front, while 12345 in width 3 keeps
// all its digits.
TEST(IntToStrRightTest, PadsOnTheLeftAndNeverCuts) {
  struct Case { int64_t value; int width; const char* want; };
  const Case cases[] = {
      {-5, 6, "    -5"}, {-5, 1, "-5"}, {0, 3, "  0"}, {42, 0, "42"},
      {12345, 3, "12345"}, {10, 6, "    10"}, {-32768, 7, " -32768"},
      {100000, 6, "100000"},  // record counts past 32767 stay right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntToStrRight(c.value, c.width), c.want) << c.value << " width " << c.width;
  }
}

// Value and error position share one result, so the 3 for 12A looks just like the number 3.
// Positions count from 1, and a lone sign gives 2, the place where a digit is missing. In
// 2147483648 the tenth digit passes the 32-bit range, hence 10. Blanks are skipped, even between
// digits.
TEST(StrToNumberTest, ReadsDigitsOrGivesTheErrorPosition) {
  struct Case { const char* text; int32_t want; };
  const Case cases[] = {
      {"", 0}, {"     ", 0}, {"12 34", 1234}, {"12A", 3}, {" -17 ", -17}, {"+8", 8},
      {"-", 2}, {"+", 2}, {"A", 1}, {"1-2", 2}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", 10}, {"99999999999", 10},
      {"007", 7}, {"1.5", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToNumber(c.text), c.want) << '"' << c.text << '"';
}

TEST(StringHelpersTest, TrimRemoveRepeatUpperBlank) {
  EXPECT_EQ(TrimRightChar(' ', "  a b  "), "  a b");
  EXPECT_EQ(TrimRightChar(' ', "   "), "");
  EXPECT_EQ(TrimRightChar('x', "axxx"), "a");
  // Unlike the trim above, this takes out the character everywhere, also between other characters.
  EXPECT_EQ(RemoveChar(' ', "  a b  "), "ab");
  EXPECT_EQ(RemoveChar('-', "01-05-90"), "010590");
  EXPECT_EQ(RepeatChar('*', 3), "***");
  EXPECT_EQ(RepeatChar('*', 0), "");
  // A negative count is treated like 0.
  EXPECT_EQ(RepeatChar('*', -2), "");
  EXPECT_EQ(UpperCase("abc XYZ 1\x82z"), "ABC XYZ 1\x82Z");  // cp437 bytes keep
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank("  .  "));
}

TEST(StringHelpersTest, LeadingZerosStopsAtTheFirstOtherCharacter) {
  EXPECT_EQ(LeadingZeros("   42"), "00042");
  EXPECT_EQ(LeadingZeros("42  "), "42  ");
  // Only the blanks in front become zeros; the one after the 4 stays.
  EXPECT_EQ(LeadingZeros(" 4 2"), "04 2");
  EXPECT_EQ(LeadingZeros("   "), "000");
  EXPECT_EQ(LeadingZeros(""), "");
}

TEST(FileNamePartTest, SplitsDirectoryNameAndExtension) {
  struct Case { const char* path; const char* dir; const char* name; const char* ext; };
  // The three parts joined give the path again, so the directory keeps its last separator and the
  // extension its dot. A backslash, a slash or a colon ends the directory. Only the last dot after
  // it starts the extension, so dir.x/file has none.
  const Case cases[] = {
      {"C:\\DATA\\CLIENTS.DBC", "C:\\DATA\\", "CLIENTS", ".DBC"},
      {"/home/ann/db/clients.dbc", "/home/ann/db/", "clients", ".dbc"},
      {"A:SALES", "A:", "SALES", ""},
      {"CLIENTS", "", "CLIENTS", ""},
      {"CLIENTS.", "", "CLIENTS", "."},
      {"dir.x/file", "dir.x/", "file", ""},
      {"a.b.c", "", "a.b", ".c"},
      {"", "", "", ""},
      {"longdatabasename.dbc", "", "longdatabasename", ".dbc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNamePart(c.path, kDirPart), c.dir) << c.path;
    EXPECT_EQ(FileNamePart(c.path, kNamePart), c.name) << c.path;
    EXPECT_EQ(FileNamePart(c.path, kExtPart), c.ext) << c.path;
    // Selectors outside the three parts give an empty text.
    EXPECT_EQ(FileNamePart(c.path, 0), "") << c.path;
    EXPECT_EQ(FileNamePart(c.path, 4), "") << c.path;
  }
}

}  // namespace
}  // namespace folix
