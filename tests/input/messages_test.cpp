// The message line: help lines, timed notices and coded messages.
#include "input/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "support/headless.h"

namespace folix {
namespace {

// What screen row 25 showed on each timer tick (while a notice waits).
std::vector<std::string> rows_seen;
// A tick hook runs while the message call is still waiting, so it can read text that is already
// gone when the call returns. Being a plain function without captures, it has to leave its rows in
// a variable outside the fixture.
void RecordMessageRow() { rows_seen.push_back(ScreenRowText(25)); }

// The tests act inside h.Run and compare the screen, clock, bells and global flags after it
// returns. What shows only during a wait is caught by RecordMessageRow.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetColorState();
    ResetScreenKitState();
    // The choice of colours follows ResetColorState, which could otherwise undo it.
    SetDefaultColors('C');  // distinct normal, inverse and error colours
    rows_seen.clear();
  }
  // The cells of screen row 25, characters and attributes.
  static std::string RowBytes() {
    // A row is 80 cells of two bytes, character and attribute, hence 160. The explicit length
    // keeps a zero byte from ending the string early.
    return std::string(reinterpret_cast<const char*>(&VideoMemory[CellOffset(1, 25)]), 160);
  }
  Headless h;
};

TEST_F(MessagesTest, HelpLineAtColumn1InNormalColour) {
  h.Run([] {
    // Fills the row first, so that anything the shorter help line failed to clear would show up
    // behind it.
    WriteAt(1, 25, std::string(80, 'x'));
    ShowHelpLine("Press a key");
  });
  EXPECT_EQ(h.RowText(25), "Press a key");
  EXPECT_EQ(h.AttrAt(1, 25), SlotAttribute(NormalColor));
  // Column 80 lies far past the 11 characters of text, so this shows that the blank rest of the
  // row is painted too.
  EXPECT_EQ(h.AttrAt(80, 25), SlotAttribute(NormalColor));
  EXPECT_EQ(h.Screen().CursorColumn(), 12);
  EXPECT_EQ(h.Screen().CursorRow(), 25);
}

TEST_F(MessagesTest, HelpLineOf80CharactersNeverScrolls) {
  const std::string long_text = std::string(79, 'a') + "bc";  // 81: cut to 80
  h.Run([&] {
    // A marker above the message row: a scroll would push it up and put the help text in its
    // place.
    WriteAt(1, 24, "row 24 stays");
    ShowHelpLine(long_text);
  });
  EXPECT_EQ(h.RowText(24), "row 24 stays");
  EXPECT_EQ(h.RowText(25), std::string(79, 'a') + "b");
  // The cursor stays on the last column, as there is no column 81 to move to.
  EXPECT_EQ(h.Screen().CursorColumn(), 80);
}

TEST_F(MessagesTest, EmptyHelpLineClears) {
  h.Run([] {
    ShowHelpLine("something");
    ShowHelpLine("");
  });
  EXPECT_EQ(h.RowText(25), "");
}

TEST_F(MessagesTest, HelpLineFollowsTheTopLineMessageRow) {
  h.Run([] {
    TopLineInUse = true;
    // With the top line in use, message row 24 comes out as screen row 25, one lower than its
    // number.
    MessageRow = 24;
    ResetWorkWindow();
    ShowHelpLine("Enter a name");
  });
  EXPECT_EQ(h.RowText(25), "Enter a name");
  EXPECT_EQ(h.Screen().CursorRow(), 25);
  EXPECT_EQ(h.Screen().CursorColumn(), 13);
}

// The column is the 1-based screen column where the first character of the notice must stand.
struct AlignCase {
  int align;
  int length;
  int column;
};

TEST_F(MessagesTest, NoticeColumns) {
  // Centred text starts at 40 - length / 2 in whole numbers, so lengths 20 and 21 both give 30.
  // Right-aligned text starts at 80 - length, so 10 gives 70 and column 80 stays blank. Length 80
  // would give 0 in both and is raised to 1.
  const AlignCase cases[] = {
      {kAlignCentre, 20, 30}, {kAlignCentre, 21, 30}, {kAlignCentre, 1, 40},
      {kAlignCentre, 79, 1},  {kAlignCentre, 80, 1},  {kAlignLeft, 10, 1},
      {kAlignRight, 10, 70},  {kAlignRight, 80, 1},
  };
  for (const AlignCase& c : cases) {
    const std::string text(static_cast<size_t>(c.length), 'n');
    h.Run([&] { ShowNotice(text, c.align, false, 0); });
    const std::string row = ScreenRowText(25);
    // Finds the leftmost n, so leftovers of the notice before would fail the case: length 1 must
    // be found at column 40, though the 21 letters before it began at 30.
    EXPECT_EQ(row.find('n'), static_cast<size_t>(c.column - 1))
        << "align " << c.align << " length " << c.length;
    EXPECT_EQ(h.AttrAt(c.column, 25), SlotAttribute(ErrorColor));
  }
}

TEST_F(MessagesTest, UntimedNoticeStays) {
  h.Run([] {
    ShowHelpLine("help");
    ShowNotice("Printing!", kAlignCentre, false, 0);
  });
  // The 9 letters start at 40 - 4 = 36, and no trace of the help line remains beside them.
  EXPECT_EQ(h.RowText(25), std::string(35, ' ') + "Printing!");
  EXPECT_EQ(h.AttrAt(36, 25), SlotAttribute(ErrorColor));
  EXPECT_EQ(h.AttrAt(1, 25), SlotAttribute(NormalColor));
  EXPECT_EQ(h.Screen().CursorColumn(), 1);
  // The notice's error colour must not leak into later writing.
  EXPECT_EQ(GetTextAttr(), SlotAttribute(NormalColor));
  EXPECT_EQ(h.Bells(), 0);
}

TEST_F(MessagesTest, TimedNoticeGivesTheRowBackCellForCell) {
  std::string before;
  h.Run([&] {
    ShowHelpLine("Choose with the arrow keys");
    // Saving only the text, or repainting the row in one colour, would lose this cell.
    PokeCell(80, 25, 'Z', 0x4E);  // an odd cell of another colour
    before = RowBytes();
    SetTickVector(RecordMessageRow);
    ShowNotice("Record inserted!", kAlignCentre, false, 500);
    SetTickVector(nullptr);
  });
  EXPECT_EQ(RowBytes(), before);
  EXPECT_GE(h.ClockMs(), 500);
  ASSERT_FALSE(rows_seen.empty());
  // ScreenRowText keeps trailing blanks, which h.RowText drops: 31 + 16 + 33 makes the full 80.
  EXPECT_EQ(rows_seen.front(), std::string(31, ' ') + "Record inserted!" + std::string(33, ' '));
}

TEST_F(MessagesTest, CodedMessageShowsBeepsWaitsAndRestores) {
  std::string before;
  h.Run([&] {
    ShowHelpLine("help under the message");
    before = RowBytes();
    SetTickVector(RecordMessageRow);
    ShowCodedMessage("mod");
    SetTickVector(nullptr);
  });
  EXPECT_EQ(RowBytes(), before);
  EXPECT_EQ(h.Bells(), 1);
  EXPECT_GE(h.ClockMs(), 1500 + 200);  // the beep, then the error delay
  EXPECT_TRUE(ErrorShown);
  const std::string text = "*** Error *** Modifying record!";
  bool seen = false;
  for (const std::string& row : rows_seen) {
    // The 31 characters start at index 40 - 15 - 1 = 24, which is column 25. One tick showing them
    // there is enough.
    seen = seen || row.find(text) == static_cast<size_t>(40 - text.size() / 2 - 1);
  }
  EXPECT_TRUE(seen);
}

TEST_F(MessagesTest, CodedMessageDropsTheKeysTypedAheadANoticeKeepsThem) {
  // Keys typed while a message shows, and a key typed after it.
  h.Keys("<wait 100><ahead>abc</ahead><wait 2000>n");
  std::string read;
  h.Run([&] {
    ShowCodedMessage("RNF");
    // The letters abc arrive 100 into the message and n at 2100, after the beep and delay have
    // ended at about 1700. Had abc stayed queued, this single read would return a.
    read.push_back(static_cast<char>(ReadKey()));
  });
  EXPECT_EQ(read, "n");
  h.Keys("<wait 100><ahead>abc</ahead>");
  read.clear();
  h.Run([&] {
    ShowNotice("Record inserted!", kAlignCentre, false, NoticeDelay);
    for (int i = 0; i < 3; ++i) read.push_back(static_cast<char>(ReadKey()));
  });
  EXPECT_EQ(read, "abc");
}

TEST_F(MessagesTest, ErrorDelayIsTheCodedMessageTime) {
  // Expected is 3000 plus 200 for the beep. The upper bound fails if the usual 1500 were added to
  // the new delay instead of replaced by it.
  ErrorDelay = 3000;
  h.Run([] { ShowCodedMessage("EMT"); });
  EXPECT_GE(h.ClockMs(), 3200);
  EXPECT_LT(h.ClockMs(), 3400);
}

TEST_F(MessagesTest, FlagsEachCodeSets) {
  h.Run([] {
    // Starts true so that a code which wrongly clears it is noticed; only PRT may do so here.
    PrinterReady = true;
    ShowCodedMessage("REF");
  });
  EXPECT_TRUE(ErrorShown);
  EXPECT_FALSE(DuplicateRefNo);
  EXPECT_TRUE(PrinterReady);

  // Lowered by hand before the next message, or a flag left from the last one would pass for a new
  // one.
  ErrorShown = false;
  h.Run([] { ShowCodedMessage("DRN"); });
  EXPECT_TRUE(ErrorShown);
  EXPECT_TRUE(DuplicateRefNo);
  EXPECT_TRUE(PrinterReady);

  ErrorShown = false;
  DuplicateRefNo = false;
  h.Run([] { ShowCodedMessage("prt"); });
  EXPECT_TRUE(ErrorShown);
  EXPECT_FALSE(PrinterReady);
  EXPECT_FALSE(DuplicateRefNo);
}

TEST_F(MessagesTest, LongNamesCountByTheirFirstThreeLetters) {
  const std::pair<const char*, const char*> aliases[] = {
      {"Alpha", "ALP"}, {"Numeric", "NUM"}, {"Logical", "LOG"}, {"MustEnter", "MUS"},
      {"FileChar", "FIL"}, {"Date", "DAT"}, {"Date ", "DAT"}, {"Int", "INT"},
      {"Fil", "FIL"}, {"Def", "DEF"}, {"mod", "MOD"},
  };
  for (const auto& [alias, code] : aliases) {
    // This only shows that both lookups agree; the wording itself is pinned in
    // EveryCodeHasItsText.
    EXPECT_EQ(MessageText(alias), MessageText(code)) << alias;
  }
  // A code shorter than three letters is looked up as it is, and an unknown one is quoted in upper
  // case.
  EXPECT_EQ(MessageText("zz"), "Unknown message code ZZ");
  EXPECT_EQ(MessageText("QQQ"), "Unknown message code QQQ");
}

TEST_F(MessagesTest, EveryCodeHasItsText) {
  // The wording is spelled out here rather than taken from the catalogue, so a changed text must
  // be changed in both. The "*** Error *** " prefix is absent because ShowCodedMessage adds it,
  // not MessageText.
  const std::pair<const char*, const char*> table[] = {
      {"SIG", "Must be either \"+\" or \"-\" sign!"},
      {"INT", "Must be a positive or negative integer!"},
      {"NUM", "Must be a numeric field!"},
      {"LOG", "Logical field must Be \"T\" or \"F\"!"},
      {"DAT", "Invalid date please reenter!"},
      {"MUS", "Must enter field cannot be left blank!"},
      {"RNF", "Record not found!"},
      {"NOR", "No records to delete!"},
      {"DFE", "Database file does not exist!"},
      {"IFE", "Index file does not exist!"},
      {"PRT", "Printer not online please check!"},
      {"IRN", "Invalid record number entered!"},
      {"ALP", "Must be an alphabetic character 'A' to 'Z'!"},
      {"DBN", "You cannot name the old DB same as current DB!"},
      {"FIL", "Invalid filename character!"},
      {"NDX", "Cannot read index file!"},
      {"CRD", "Cannot read data file!"},
      {"REF", "Reference number must be 1 to 65535!"},
      {"DRN", "Duplicate reference number!"},
      {"ADD", "Inserting record!"},
      {"MOD", "Modifying record!"},
      {"RNR", "RefNo not in range!"},
      {"NRR", "No Records in SearchRange found!"},
      {"FIR", "First record in sort field!"},
      {"LAS", "Last record in sort field!"},
      {"EMT", "Database is empty!"},
      {"DBE", "Add Database is empty!"},
      {"OPF", "Cannot open database file!"},
      {"CRF", "Could not create database file!"},
      {"OPR", "Cannot open RefNo index file!"},
      {"OPD", "Cannot open date index file!"},
      {"OPN", "Cannot open name index file!"},
      {"CRX", "Could not create index files!"},
      {"CDB", "Cannot add database to itself!"},
      {"BDB", "Cannot backup database to itself!"},
      {"DEF", "No output list format defined!"},
      {"IAE", "Index file already exists!"},
      {"DAE", "Database file already exists!"},
      {"OPL", "Opening list file!"},
      {"WLF", "Writing list file, disk may be full!"},
      {"DIU", "Database is in use by another program!"},
  };
  for (const auto& [code, text] : table) EXPECT_EQ(MessageText(code), text) << code;
}

TEST_F(MessagesTest, CodedMessageOnScreenInTheErrorColour) {
  ErrorDelay = 0;  // the text stays, to be looked at
  h.Run([] { ShowCodedMessage("EMT"); });
  const std::string text = "*** Error *** Database is empty!";  // 32: column 24
  EXPECT_EQ(h.RowText(25), std::string(23, ' ') + text);
  EXPECT_EQ(h.AttrAt(24, 25), SlotAttribute(ErrorColor));
  // Column 55 holds the last of the 32 characters, so both ends of the text are checked for
  // colour.
  EXPECT_EQ(h.AttrAt(24 + 31, 25), SlotAttribute(ErrorColor));
}

}  // namespace
}  // namespace folix
