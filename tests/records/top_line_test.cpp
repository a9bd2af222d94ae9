// The top line with its clock, and the status line.
#include "records/top_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/dates.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "support/headless.h"

namespace folix {
namespace {

std::string Hms(int h, int m, int s) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  return text;
}

LocalTime At(int h, int m, int s, int ms = 0) {
  LocalTime t;
  t.year = 1992;
  t.month = 2;
  t.day = 28;
  t.hour = h;
  t.minute = m;
  t.second = s;
  t.millisecond = ms;
  return t;
}

TEST(ClockTest, FormulaGivesTheLocalTimeForEverySecondOfTheDay) {
  Headless h;
  int wrong = 0;
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute = 0; minute < 60; ++minute) {
      for (int second = 0; second < 60; ++second) {
        // Odd seconds are read at their last millisecond and even ones at their first, so a tick
        // count that rounds the wrong way at either end of a second shows up.
        h.Platform().SetLocalTime(At(hour, minute, second, second % 2 ? 999 : 0));
        const std::string want = Hms(hour, minute, second);
        const std::string got = ClockText(BiosTickCount());
        // The count goes up on a mismatch alone, and only the first five are printed; a broken
        // formula would otherwise report up to 86400 failures.
        if (got != want && ++wrong <= 5) ADD_FAILURE() << want << " shows " << got;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ClockTest, TheFormulaItself) {
  EXPECT_EQ(ClockText(0), "00:00:00");
  // The high word is the hour and the low word the ticks since it began: 5626 * 5 / 5461 gives 5
  // minutes, and the 165 ticks past 5461 are about 9.07 s.
  EXPECT_EQ(ClockText((13u << 16) | 5626u), "13:05:09");  // 309 s * 18.2
  EXPECT_EQ(ClockText((13u << 16) | 5461u), "13:05:00");
  EXPECT_EQ(ClockText((23u << 16) | 65535u), "23:00:00");  // (327675/5461) mod 60
  EXPECT_EQ(ClockText(24u << 16), "00:00:00");
}

class TopLineTest : public ::testing::Test {
 protected:
  // The settings, colors and screen state are globals that outlive a test, so they are reset here.
  // The default colors go in last, where ResetColorState cannot undo them.
  void SetUp() override {
    ResetListSettingsState();
    ResetColorState();
    ResetScreenKitState();
    SetDefaultColors('C');
  }
  Headless h;
};

int other_ticks = 0;
void OtherTickHandler() { ++other_ticks; }

TEST_F(TopLineTest, ClockCompanyAndDateOnRowOne) {
  h.Platform().SetLocalTime(At(13, 5, 9));
  h.Run([] {
    CompanyName = "ACME TRADING";
    TopLineDate = "Fri Feb 28, 1992";
    TopLineOn();  // drawn at once, then the error delay
  });
  const std::string row = h.Screen().RowCells(1);
  // RowCells gives a string counted from 0, so offset 2 is column 3, the date at 50 starts in
  // column 51 and the clock at 69 fills columns 70 to 77.
  EXPECT_EQ(row.substr(2, 12), "ACME TRADING");
  EXPECT_EQ(row.substr(50, 16), "Fri Feb 28, 1992");
  // One redraw falls within the error delay, 18 ticks or about 0.99 s after the start, so the
  // second shown is still 09.
  EXPECT_EQ(row.substr(69, 8), "13:05:09");
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(h.AttrAt(x, 1), SlotAttribute(ClockColor)) << x;
  EXPECT_EQ(h.CharAt(1, 1), ' ');
  EXPECT_EQ(h.CharAt(78, 1), ' ');
}

TEST_F(TopLineTest, ClockRedrawsOnEvery18thTick) {
  h.Platform().SetLocalTime(At(23, 59, 58));
  std::string at_once, after_17, after_18, later;
  h.Run([&] {
    // Without the error delay TopLineOn spends no ticks, and the 17 and 18 calls below count from
    // its own drawing.
    ErrorDelay = 0;
    CompanyName = "X";
    TopLineOn();
    at_once = ScreenRowText(1);
    // Calling ClockTick directly does not move the platform's time, so the clock text cannot
    // reveal a redraw; the changed name does.
    CompanyName = "Y";
    for (int i = 0; i < 17; ++i) ClockTick();
    after_17 = ScreenRowText(1);
    ClockTick();
    after_18 = ScreenRowText(1);
    // Redraws come about 0.99, 1.98 and 2.97 s into the delay. The last one reads 00:00:00.97, and
    // the next would need 3.96 s, so the row shows 00:00:00 although the time is already past
    // 00:00:01.
    Delay(3500);  // the clock runs on over midnight
    later = ScreenRowText(1);
  });
  EXPECT_EQ(at_once.substr(69, 8), "23:59:58");
  EXPECT_EQ(at_once.substr(2, 1), "X");
  EXPECT_EQ(after_17, at_once);
  EXPECT_EQ(after_18.substr(2, 1), "Y");
  EXPECT_EQ(after_18.substr(69, 8), "23:59:58");
  EXPECT_EQ(later.substr(69, 8), "00:00:00");
}

TEST_F(TopLineTest, OnAndOffSwitchTheWindowAndTheTickVector) {
  h.Run([] {
    other_ticks = 0;
    SetTickVector(OtherTickHandler);
    WriteAt(1, 1, "old screen");
    TopLineOn();
    EXPECT_EQ(GetTickVector(), &ClockTick);
    EXPECT_TRUE(TopLineInUse);
    // Counted from the top of the window, row 24 with top 2 and row 25 with top 1 are the same
    // screen row, 25.
    EXPECT_EQ(MessageRow, 24);
    EXPECT_EQ(TextWindow.top, 2);
    EXPECT_EQ(TextWindow.bottom, 25);
    EXPECT_EQ(ScreenRowText(2), std::string(80, ' ')) << "the window was cleared";
    Delay(3000);
    EXPECT_EQ(other_ticks, 0) << "the handler before is not called meanwhile";
    TopLineOff();
    EXPECT_EQ(GetTickVector(), &OtherTickHandler);
    EXPECT_FALSE(TopLineInUse);
    EXPECT_EQ(MessageRow, 25);
    EXPECT_EQ(TextWindow.top, 1);
    // The vector is global, so the test's handler is taken out before the next test runs.
    SetTickVector(nullptr);
  });
  EXPECT_EQ(h.RowText(1), "");
  // The test itself waits 3000 ms; the other 1500 are the error delay inside TopLineOn.
  EXPECT_GE(h.ClockMs(), 1500 + 3000);
}

TEST_F(TopLineTest, SwitchingOnTwiceKeepsTheVectorFoundFirst) {
  h.Run([] {
    SetTickVector(OtherTickHandler);
    ErrorDelay = 0;
    TopLineOn();
    // The vector now holds ClockTick. Saving it as the handler before would lose OtherTickHandler,
    // and TopLineOff would put the clock back in place of it.
    TopLineOn();
    TopLineOff();
    EXPECT_EQ(GetTickVector(), &OtherTickHandler);
    TopLineOff();
    EXPECT_EQ(GetTickVector(), &OtherTickHandler);
    SetTickVector(nullptr);
  });
}

TEST_F(TopLineTest, ClosingABoxKeepsTheClockAtTheTimeNow) {
  h.Platform().SetLocalTime(At(10, 0, 0));
  std::string opened, closed, without_top_line;
  h.Run([&] {
    ErrorDelay = 0;
    TopLineOn();
    // The redraw at about 0.99 s still reads 10:00:00, and that is the row the box saves.
    Delay(1000);
    DrawBox(20, 10, 40, 12, kDoubleLine, false);
    opened = ScreenRowText(1).substr(69, 8);
    Delay(5000);
    CloseBox();  // the copy holds the time the box opened at
    closed = ScreenRowText(1).substr(69, 8);
    TopLineOff();
    WriteAt(1, 1, "row one");
    SaveScreen();
    WriteAt(1, 1, "changed");
    RestoreScreen();  // without the top line the whole copy comes back
    without_top_line = ScreenRowText(1).substr(0, 7);
  });
  EXPECT_EQ(opened, "10:00:00");
  // Restoring the saved row would show 10:00:00 and a new reading at 6.0 s would show 10:00:06, so
  // this value means that closing left row 1 as it stood.
  EXPECT_EQ(closed, "10:00:05");  // the last redraw, at 5.93 s
  EXPECT_EQ(without_top_line, "row one");
}

TEST_F(TopLineTest, LongCompanyNameEndsBeforeTheDate) {
  h.Run([] {
    ErrorDelay = 0;
    // These 53 characters are cut to 45, columns 3 to 47, which leaves three blanks before the
    // date in column 51.
    CompanyName = std::string(45, 'C') + "overflow";
    TopLineDate = "Fri Feb 28, 1992 and more text";
    TopLineOn();
    DrawTopLine();
  });
  const std::string row = h.Screen().RowCells(1);
  EXPECT_EQ(row.substr(2, 45), std::string(45, 'C'));
  EXPECT_EQ(row.substr(47, 3), "   ");
  EXPECT_EQ(row.substr(50, 19), "Fri Feb 28, 1992 an");
  // Offset 71 is the colon after the hour. The test sets no time, so the digits are not compared.
  EXPECT_EQ(row.substr(71, 1), ":") << "the clock keeps its cells";
}

// The status line: fixed columns, record counts and the key range.
class StatusLineTest : public TopLineTest {
 protected:
  // The open files are reached through a global and would stay open into the next test. TearDown
  // runs while the Headless member still exists.
  void TearDown() override { CloseDatabaseFiles(CurrentDatabaseFiles()); }

  static void AddClient(int ref_no, const char* name, const char* date) {
    ClientRecord record;
    BlankRecord(&record);
    // The name is padded to 56 characters; a longer one would make the pad count wrap around to a
    // huge size.
    record.Name.Set(std::string(name) + std::string(56 - std::string(name).size(), ' '));
    record.RefNo.Set(RefNoText(static_cast<uint32_t>(ref_no)));
    record.EntryDate.Set(date);
    int32_t rec_no = 0;
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_EQ(InsertClient(CurrentDatabaseFiles(), &record, &rec_no), StoreOutcome::kDone);
  }
  static void DeleteByRefNo(int ref_no) {
    ClientRecord record;
    int32_t rec_no = 0;
    ASSERT_TRUE(FindClientByRefNo(CurrentDatabaseFiles(), static_cast<uint32_t>(ref_no),
                                  &record, &rec_no));
    ASSERT_EQ(DeleteClient(CurrentDatabaseFiles(), rec_no, nullptr), StoreOutcome::kDone);
  }
  // The status line drawn with the key range recomputed now.
  static std::string StatusNow() {
    RefreshKeyRange();
    ShowStatusLine();
    return ScreenRowText(1);
  }
  // The status line as the four pieces stand at their columns.
  static std::string Line(const std::string& sort, const std::string& min_date,
                          const std::string& low, const std::string& high,
                          const std::string& used, const std::string& total) {
    // The pieces must keep their widths or the line is no longer 80 long: dates take 8 characters
    // and numbers 5, so the last piece is 10 + 5 + 5 + 5 = 25 and ends at column 80.
    std::string line(80, ' ');
    line.replace(0, sort.size(), sort);
    line.replace(15, 16, "MinDate=" + min_date);
    line.replace(33, 21, "RefNo: " + low + " to " + high);
    line.replace(55, 25, "Recs: Usd=" + used + " Tot=" + total);
    return line;
  }
};

TEST_F(StatusLineTest, NoDatabaseOpen) {
  h.Run([] {
    RefreshKeyRange();
    ShowStatusLine();
  });
  EXPECT_EQ(h.Screen().RowCells(1), Line("Sort=Name", "  -  -  ", "     ", "     ", "    0", "    0"));
  EXPECT_EQ(h.AttrAt(1, 1), SlotAttribute(NormalColor));
  EXPECT_EQ(h.AttrAt(80, 1), SlotAttribute(NormalColor));
}

TEST_F(StatusLineTest, EmptyDatabase) {
  h.Run([] {
    RefNoZeros = true;  // blank RefNos stay blank
    CreateDatabaseFiles(CurrentDatabaseFiles(), "EMPTY");
    ASSERT_TRUE(EngineOk);
    RefreshKeyRange();
    ShowStatusLine();
  });
  EXPECT_EQ(h.Screen().RowCells(1), Line("Sort=Name", "  -  -  ", "     ", "     ", "    0", "    0"));
}

TEST_F(StatusLineTest, BelowTheTopLineWithTodaysDate) {
  h.Platform().SetLocalTime(At(10, 0, 0));
  h.Run([] {
    ErrorDelay = 0;
    TopLineOn();
    SortField = kSortByDate;
    ShowStatusLine();
    // Row 1 is drawn once more so that a date set since TopLineOn drew it appears there.
    DrawTopLine();
  });
  EXPECT_EQ(TopLineDate, "Fri Feb 28, 1992");
  EXPECT_EQ(h.Screen().RowCells(2),
            Line("Sort=EntryDate", "  -  -  ", "     ", "     ", "    0", "    0"));
  EXPECT_EQ(h.Screen().RowCells(1).substr(50, 16), "Fri Feb 28, 1992");
}

TEST_F(StatusLineTest, SortNames) {
  const std::pair<uint8_t, const char*> cases[] = {
      {kSortByName, "Sort=Name"}, {kSortByRefNo, "Sort=RefNo"},
      {kSortByDate, "Sort=EntryDate"}, {kSortDeleted, "Sort=Deleted"}};
  for (const auto& [field, text] : cases) {
    h.Run([&] {
      SortField = field;
      ShowStatusLine();
    });
    // All 15 cells are compared because "Sort=Deleted" is drawn over the longer "Sort=EntryDate",
    // whose last two letters must not remain.
    EXPECT_EQ(h.Screen().RowCells(1).substr(0, 15), text + std::string(15 - std::string(text).size(), ' '));
  }
}

TEST_F(StatusLineTest, KeyRangeAndCountsFollowDeletes) {
  std::string full, after_lowest, after_highest;
  h.Run([&] {
    CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    // The clients go in out of order by number, name and date, so neither the first nor the last
    // one added gives the whole range.
    AddClient(7, "Smith", "19920228");
    AddClient(12, "Jones", "19910105");
    AddClient(30000, "Brown", "19930303");
    AddClient(9, "Adams", "19920301");
    full = StatusNow();
    DeleteByRefNo(7);
    after_lowest = StatusNow();
    DeleteByRefNo(30000);
    DeleteByRefNo(12);
    RefNoZeros = true;
    after_highest = StatusNow();
  });
  EXPECT_EQ(full, Line("Sort=Name", "01-05-91", "    7", "30000", "    4", "    4"));
  // The lowest number moves from 7 to 9, while the earliest date stays because it belongs to
  // client 12. Usd drops with a delete; Tot keeps counting the deleted record.
  EXPECT_EQ(after_lowest, Line("Sort=Name", "01-05-91", "    9", "30000", "    3", "    4"));
  EXPECT_EQ(after_highest, Line("Sort=Name", "03-01-92", "00009", "00009", "    1", "    4"));
  EXPECT_EQ(LowDateKey, "19920301");
  EXPECT_EQ(HighDateKey, "19920301");
  // RefNoZeros affects the number as shown, 00009; the key itself keeps its leading spaces.
  EXPECT_EQ(LowRefNoKey, "    9");
  EXPECT_EQ(HighRefNoKey, "    9");
}

TEST_F(StatusLineTest, MinDateIsTheEarliestDateSetAndBlankOnlyWhenNoneIs) {
  std::string with_blanks, only_blanks;
  h.Run([&] {
    CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    // A space sorts before a digit, so a plain minimum over the dates would pick this blank one.
    AddClient(1, "No Date", "        ");
    AddClient(2, "Later", "19910105");
    AddClient(3, "Also None", "        ");
    AddClient(4, "Earliest", "19800425");
    with_blanks = StatusNow();
    DeleteByRefNo(2);
    DeleteByRefNo(4);
    only_blanks = StatusNow();
  });
  EXPECT_EQ(with_blanks, Line("Sort=Name", "04-25-80", "    1", "    4", "    4", "    4"));
  EXPECT_EQ(only_blanks, Line("Sort=Name", "  -  -  ", "    1", "    3", "    2", "    4"));
}

TEST_F(StatusLineTest, RefreshKeepsTheCurrentRecordAndTheResultFlag) {
  h.Run([] {
    CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    AddClient(5, "Smith", "19920228");
    // With one client stored, 42 can only be the value set here, and a false EngineOk would expose
    // a refresh that left its own success in the flag.
    CurrentRecNo = 42;
    EngineOk = false;
    RefreshKeyRange();
    EXPECT_EQ(CurrentRecNo, 42);
    EXPECT_FALSE(EngineOk);
    EXPECT_EQ(LowRefNoKey, "    5");
    EXPECT_EQ(HighDateKey, "19920228");
    DeleteByRefNo(5);
    RefreshKeyRange();
    // Once the last client is gone the keys return to blanks of full width, 5 for a number and 8
    // for a date, instead of keeping the old values.
    EXPECT_EQ(LowRefNoKey, "     ");
    EXPECT_EQ(HighDateKey, "        ");
  });
}

}  // namespace
}  // namespace folix
