// Loading the list format files "LstCFmt<d>.def" and "LstCtxt<d>.def".
#include "lists/list_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/state_reset.h"
#include "platform/file_faults.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ScopedTempDir;
using testing::WriteWholeFile;

// A positions file whose pair i holds (i + 1, 2 * i + 1).
std::string Positions() {
  // Two bytes a pair, column first and then row, with no separators: 48 bytes for the 24 pairs.
  // Each value tells its own place, so a shifted or swapped read shows up; the last pair is (24,
  // 47).
  std::string b;
  for (int i = 0; i < kListPairs; ++i) {
    b.push_back(static_cast<char>(i + 1));
    b.push_back(static_cast<char>(2 * i + 1));
  }
  return b;
}

// Eight text lines and then the date style, each ended by CR LF. `style` is put in unchecked, so a
// test can pass a bad one; an empty one still leaves its line end.
std::string Texts(const std::string& style) {
  std::string t;
  for (int i = 1; i <= 8; ++i) t += "Text " + std::to_string(i) + "\r\n";
  return t + style + "\r\n";
}

// A loaded format lives in globals, so the state is reset on both sides of a test: none starts
// with the format of another, and none leaves its own behind.
class ListFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllState(); }
  void TearDown() override { ResetAllState(); }
  ScopedTempDir dir_;
};

TEST_F(ListFormatTest, StartValues) {
  for (const ListPosition& p : ListPositions) {
    EXPECT_EQ(p.column, 0);
    EXPECT_EQ(p.row, 0);
  }
  // An unset text is 52 blanks, the full width, and not an empty string.
  for (const std::string& t : ListTexts) EXPECT_EQ(t, std::string(52, ' '));
  EXPECT_EQ(ListDateStyle, 1);
  EXPECT_EQ(CurrentFormatNo, '0');
}

TEST_F(ListFormatTest, LoadsBothFiles) {
  WriteWholeFile("LstCFmt3.def", Positions());
  WriteWholeFile("LstCtxt3.def", Texts("4"));
  ASSERT_TRUE(LoadListFormat('3'));
  EXPECT_EQ(ListPositions[0].column, 1);
  EXPECT_EQ(ListPositions[0].row, 1);
  EXPECT_EQ(ListPositions[23].column, 24);
  EXPECT_EQ(ListPositions[23].row, 47);
  EXPECT_EQ(ListTexts[0], "Text 1");
  EXPECT_EQ(ListTexts[7], "Text 8");
  EXPECT_EQ(ListDateStyle, 4);
  EXPECT_EQ(CurrentFormatNo, '3');
}

TEST_F(ListFormatTest, NamesAreFoundWhateverTheirCase) {
  // One name is all upper case and the other all lower, so neither can be found by opening a
  // single fixed spelling.
  WriteWholeFile("LSTCFMT0.DEF", Positions());
  WriteWholeFile("lstctxt0.def", Texts("2"));
  ASSERT_TRUE(LoadListFormat('0'));
  EXPECT_EQ(ListPositions[1].column, 2);
  EXPECT_EQ(ListDateStyle, 2);
}

TEST_F(ListFormatTest, MissingPositionsKeepThoseLoadedBefore) {
  WriteWholeFile("LstCFmt1.def", Positions());
  WriteWholeFile("LstCtxt1.def", Texts("1"));
  ASSERT_TRUE(LoadListFormat('1'));
  // Digit 2 gets a texts file only. That is enough for the load to succeed, with the style of
  // format 2 beside the positions of format 1.
  WriteWholeFile("LstCtxt2.def", Texts("3"));
  ASSERT_TRUE(LoadListFormat('2'));
  EXPECT_EQ(ListPositions[5].column, 6);
  EXPECT_EQ(ListDateStyle, 3);
  EXPECT_EQ(CurrentFormatNo, '2');
}

TEST_F(ListFormatTest, ShortPositionsFileIsNotTaken) {
  // One byte short of 48. The load still succeeds on its texts, but the 47 bytes are dropped as a
  // whole: had they been used, the first column would be 1.
  WriteWholeFile("LstCFmt4.def", Positions().substr(0, 47));
  WriteWholeFile("LstCtxt4.def", Texts("1"));
  ASSERT_TRUE(LoadListFormat('4'));
  EXPECT_EQ(ListPositions[0].column, 0);
}

TEST_F(ListFormatTest, TextsAreCutTo52AndKeepTrailingBlanks) {
  std::string long_line(70, 'x');
  std::string t = long_line + "\r\n" + "ab   \r\n";
  // Empty lines still count as texts 3 to 8; without them the style line would not be the ninth.
  for (int i = 3; i <= 8; ++i) t += "\r\n";
  t += "1\r\n";
  WriteWholeFile("LstCtxt5.def", t);
  ASSERT_TRUE(LoadListFormat('5'));
  EXPECT_EQ(ListTexts[0], std::string(52, 'x'));
  // A short text keeps its own length and blanks; it is neither trimmed nor filled up to 52.
  EXPECT_EQ(ListTexts[1], "ab   ");
  EXPECT_EQ(ListTexts[2], "");
}

TEST_F(ListFormatTest, FailuresKeepTheFormatNumber) {
  struct Case {
    const char* what;
    std::string texts;
  };
  // Each case spoils the texts file in one way. Cutting the last two characters off Texts("")
  // removes the empty style line, which leaves eight lines; 300 is a number but exceeds 255, the
  // most a byte holds.
  const Case cases[] = {
      {"only five lines", "a\r\nb\r\nc\r\nd\r\ne\r\n"},
      {"no date style", Texts("").substr(0, Texts("").size() - 2)},
      {"style not a number", Texts("x")},
      {"style too big for a byte", Texts("300")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile("LstCtxt6.def", c.texts);
    EXPECT_FALSE(LoadListFormat('6'));
    // No load has succeeded in this test, so the number is still the start value.
    EXPECT_EQ(CurrentFormatNo, '0');
  }
  EXPECT_FALSE(LoadListFormat('7'));  // no texts file at all
}

TEST_F(ListFormatTest, AFailedLoadChangesNothing) {
  WriteWholeFile("LstCFmt1.def", Positions());
  WriteWholeFile("LstCtxt1.def", Texts("2"));
  ASSERT_TRUE(LoadListFormat('1'));
  // Digit 6 has its positions, but its texts file ends before the style.
  std::string other = Positions();
  // Differs from the 1 already loaded, so positions taken over before the texts were found
  // incomplete would show. A load has to read both files before it changes any global.
  other[0] = 99;
  WriteWholeFile("LstCFmt6.def", other);
  WriteWholeFile("LstCtxt6.def", "new 1\r\nnew 2\r\n");
  EXPECT_FALSE(LoadListFormat('6'));
  EXPECT_EQ(ListPositions[0].column, 1);
  EXPECT_EQ(ListTexts[0], "Text 1");
  EXPECT_EQ(ListDateStyle, 2);
  EXPECT_EQ(CurrentFormatNo, '1');
}

TEST_F(ListFormatTest, SavedFilesAreTheDosFilesAndLoadBack) {
  ListFormat format;
  for (int i = 0; i < kListPairs; ++i) format.positions[i] = ListPosition{static_cast<uint8_t>(i), 3};
  // The two blanks at the end must survive both the save and the load.
  for (int i = 0; i < kListTexts; ++i) format.texts[i] = "T" + std::to_string(i + 1) + "  ";
  format.date_style = 4;
  ASSERT_TRUE(SaveListFormat('9', format));
  std::string positions;
  // The first pair begins with a zero byte; appending a list of characters keeps it, where a C
  // string would end there.
  for (int i = 0; i < kListPairs; ++i) positions += {static_cast<char>(i), '\3'};
  EXPECT_EQ(testing::ReadWholeFile("LstCFmt9.def"), positions);
  EXPECT_EQ(testing::ReadWholeFile("LstCtxt9.def"),
            "T1  \r\nT2  \r\nT3  \r\nT4  \r\nT5  \r\nT6  \r\nT7  \r\nT8  \r\n4\r\n");
  ASSERT_TRUE(LoadListFormat('9'));
  EXPECT_EQ(ListPositions[23].column, 23);
  EXPECT_EQ(ListTexts[7], "T8  ");
  EXPECT_EQ(ListDateStyle, 4);
}

// A save that cannot be written whole leaves the old files, never cut ones,
// and never writes through a link in place of a format file.
TEST_F(ListFormatTest, AFailedSaveKeepsTheOldFiles) {
  ListFormat format;
  ASSERT_TRUE(SaveListFormat('8', format));
  const std::string positions = testing::ReadWholeFile("LstCFmt8.def");
  const std::string texts = testing::ReadWholeFile("LstCtxt8.def");
  // Only a text changes, so the positions are the same bytes in both saves, and comparing the size
  // is enough to rule out a cut file.
  format.texts[0] = "NEW";
  SetFileFaults(FileFaults{.disk_full_from = 2});  // the texts file meets a full disk
  EXPECT_FALSE(SaveListFormat('8', format));
  // The faults are lifted before the next save, so that its refusal comes from the link and not
  // from the full disk.
  ResetFileFaults();
  EXPECT_EQ(testing::ReadWholeFile("LstCtxt8.def"), texts);
  EXPECT_EQ(testing::ReadWholeFile("LstCFmt8.def").size(), positions.size());
  testing::WriteWholeFile("outside", "keep");
  // The link stands where the positions file of digit 7 would go; a save that followed it would
  // overwrite "keep".
  ASSERT_EQ(symlink("outside", "LstCFmt7.def"), 0);
  EXPECT_FALSE(SaveListFormat('7', format));
  EXPECT_EQ(testing::ReadWholeFile("outside"), "keep");
}

}  // namespace
}  // namespace folix
