// Dates: calendar checks, day numbers and the text forms, against the figures
// the program relies on and against the C++ calendar for every day from 1582
// to 2400.
#include "base/dates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace folix {
namespace {

// The date routines read global settings such as DateFormat and TodayYear, which some tests
// change. Resetting before and after each test keeps the tests independent of their order.
class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDateState(); }
  void TearDown() override { ResetDateState(); }
};

// A century year is a leap year only when 400 divides it: 2000 is one, 1900 and 2100 are not.
TEST_F(DatesTest, LeapYears) {
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(1999));
}

TEST_F(DatesTest, ValidDates) {
  struct Case { int month, day, year; bool valid; } cases[] = {
      {2, 29, 2000, true},  {2, 29, 1900, false}, {2, 29, 2100, false},
      {2, 28, 1900, true},  {4, 31, 1990, false}, {4, 30, 1990, true},
      {13, 1, 1990, false}, {0, 1, 1990, false},  {1, 0, 1990, false},
      {12, 31, 1990, true}, {12, 32, 1990, false}, {-1, 5, 1990, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidDate(c.month, c.day, c.year), c.valid)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(DatesTest, DayNumberFigures) {
  EXPECT_EQ(DayNumber(1900, 1, 1), 0);
  EXPECT_EQ(DayNumber(1900, 1, 2), 1);
  // January and February 1900 have 31 + 28 = 59 days, so 1 March is number 59, counted from 0.
  EXPECT_EQ(DayNumber(1900, 3, 1), 59);
  // A hundred years of 365 days plus the 24 leap days of 1904 to 1996 give 36524.
  EXPECT_EQ(DayNumber(2000, 1, 1), 36524);
  EXPECT_EQ(DayNumber(1582, 1, 1), -116147);
  EXPECT_EQ(DayNumber(1990, 1, 5), 32876);
  // The -1 for a refused date is also the true number of 31 December 1899, so the result alone
  // does not tell the two apart.
  EXPECT_EQ(DayNumber(1581, 12, 31), -1);
  EXPECT_EQ(DayNumber(1990, 4, 31), -1);
  EXPECT_EQ(DayNumber(-4, 1, 1), -1);  // a negative year is before 1582
}

TEST_F(DatesTest, FormatStyles) {
  EXPECT_EQ(FormatDate(1990, 1, 5, 1), "Fri Jan 05, 1990");
  EXPECT_EQ(FormatDate(1990, 1, 5, 2), "01051990");
  EXPECT_EQ(FormatDate(1990, 1, 5, 3), "19900105");
  // Style 4 follows DateFormat, which the reset in SetUp has left at month first; the other styles
  // have a fixed order.
  EXPECT_EQ(FormatDate(1990, 1, 5, 4), "01-05-90");
  // An unknown style gives an empty text.
  EXPECT_EQ(FormatDate(1990, 1, 5, 7), "");
  EXPECT_EQ(FormatDate(1990, 1, 5, 0), "");
  EXPECT_EQ(FormatDate(999, 1, 5, 3), " 9990105");  // year padded with blanks
}

TEST_F(DatesTest, DisplayFormatIsCorrectedByStyleFour) {
  DateFormat = 9;
  EXPECT_EQ(FormatDate(1990, 1, 5, 4), "01-05-90");
  // Formatting has a side effect here: the out-of-range 9 is not just read as 0 but replaced by 0
  // in the global itself.
  EXPECT_EQ(DateFormat, 0);
  DateFormat = 1;
  EXPECT_EQ(FormatDate(1990, 1, 5, 4), "05-01-90");
  DateFormat = 2;
  EXPECT_EQ(FormatDate(1990, 1, 5, 4), "90-01-05");
}

TEST_F(DatesTest, DayNumbersBackToText) {
  EXPECT_EQ(FormatDayNumber(0, 3), "19000101");
  // Numbers below 0 are ordinary days before 1900, down to kFirstDayNumber.
  EXPECT_EQ(FormatDayNumber(-1, 3), "18991231");
  EXPECT_EQ(FormatDayNumber(DayNumber(1999, 12, 31) + 1, 3), "20000101");
  EXPECT_EQ(FormatDayNumber(DayNumber(2000, 3, 1) - 1, 3), "20000229");
  EXPECT_EQ(FormatDayNumber(kFirstDayNumber, 3), "15820101");
  // Before the calendar starts there is no text (and no endless search).
  EXPECT_EQ(FormatDayNumber(kFirstDayNumber - 1, 3), "");
  // The extreme values must end in an empty text too, without overflow in the search for the year.
  EXPECT_EQ(FormatDayNumber(INT32_MIN, 3), "");
  EXPECT_EQ(FormatDayNumber(INT32_MAX, 3), "");
  // A year above 9999 is written in full, so this text has nine characters instead of eight.
  EXPECT_EQ(FormatDayNumber(DayNumber(32767, 12, 31), 3), "32767" "1231");
}

TEST_F(DatesTest, DisplayDate) {
  EXPECT_EQ(DisplayDate("19900105", 0), "01-05-90");
  EXPECT_EQ(DisplayDate("19900105", 1), "05-01-90");
  EXPECT_EQ(DisplayDate("19900105", 2), "90-01-05");
  EXPECT_EQ(DisplayDate("        ", 0), "  -  -  ");
  // The pieces are cut at fixed positions without a check of the date: 1990 gives 90, the month is
  // 01 and the day is empty, which leaves two dashes side by side.
  EXPECT_EQ(DisplayDate("199001", 0), "01--90");  // missing characters
  EXPECT_EQ(DisplayDate("", 2), "--");
  // An unknown format gives the stored text back unchanged.
  EXPECT_EQ(DisplayDate("19900105", 5), "19900105");
}

// A date is taken with no separators or with the same one twice, and with two digits each for
// month and day. The calendar check applies as well, so 1900-02-29 fails although its form is
// right.
TEST_F(DatesTest, ParsingTheTextForms) {
  struct Case { const char* text; bool ok; int y, m, d; } cases[] = {
      {"19900105", true, 1990, 1, 5},    {"1990-01-05", true, 1990, 1, 5},
      {"1990/01/05", true, 1990, 1, 5},  {"2000-02-29", true, 2000, 2, 29},
      {"1900-02-29", false, 0, 0, 0},    {"1990-13-01", false, 0, 0, 0},
      {"1990-01-5", false, 0, 0, 0},     {"1990-01/05", false, 0, 0, 0},
      {"15811231", false, 0, 0, 0},      {"        ", false, 0, 0, 0},
      {"1990 105", false, 0, 0, 0},      {"199001050", false, 0, 0, 0},
      {"+9900105", false, 0, 0, 0},      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CalendarDate d;
    // The assertion stops the test on a mismatch, so the fields below are compared only after a
    // successful parse.
    ASSERT_EQ(ParseDateText(c.text, &d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d.year, c.y);
      EXPECT_EQ(d.month, c.m);
      EXPECT_EQ(d.day, c.d);
    }
  }
  CalendarDate d;
  // ParseDateText takes this same text in the table above; ParseStoredDate wants the eight digits
  // alone.
  EXPECT_FALSE(ParseStoredDate("1990-01-05", &d));  // stored form only
}

TEST_F(DatesTest, SteppingAStoredDate) {
  std::string s = "19991231";
  EXPECT_TRUE(StepStoredDate(&s, 1));
  EXPECT_EQ(s, "20000101");
  s = "20000301";
  EXPECT_TRUE(StepStoredDate(&s, -1));
  EXPECT_EQ(s, "20000229");
  s = "15820101";
  // A step that fails leaves the string as it was, so the caller still has the old date.
  EXPECT_FALSE(StepStoredDate(&s, -1));
  EXPECT_EQ(s, "15820101");
  s = "99991231";
  // The next day would need a five-digit year, which does not fit the eight characters of the
  // stored form.
  EXPECT_FALSE(StepStoredDate(&s, 1));
  s = "        ";
  EXPECT_FALSE(StepStoredDate(&s, 1));
  EXPECT_EQ(s, "        ");
}

TEST_F(DatesTest, TodayInStoredForm) {
  TodayYear = 2024;
  TodayMonth = 2;
  TodayDay = 9;
  // The text comes from the three globals set above, with month and day padded to two digits.
  EXPECT_EQ(TodayStored(), "20240209");
}

// Every day from 1 January 1582 to 31 December 2400 against std::chrono:
// day number, weekday, and the round trip through every text form.
TEST_F(DatesTest, EveryDayAgainstTheCxxCalendar) {
  using namespace std::chrono;
  // The C++ calendar applies the Gregorian rules to early dates too, so both sides count January
  // to October 1582 in the same way.
  const sys_days epoch = sys_days{year{1900} / January / 1};
  const sys_days first = sys_days{year{1582} / January / 1};
  const sys_days last = sys_days{year{2400} / December / 31};
  // Starts at -116147 and goes up by one with each day, so a gap or a repeated number in DayNumber
  // shows at once.
  int32_t expected_number = static_cast<int32_t>((first - epoch).count());
  for (sys_days day = first; day <= last; day += days{1}, ++expected_number) {
    year_month_day ymd{day};
    int y = static_cast<int>(ymd.year());
    int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    int32_t n = DayNumber(y, m, d);
    // Assertions end the test at the first bad day; otherwise one error could be reported for
    // hundreds of thousands of days.
    ASSERT_EQ(n, expected_number) << y << "-" << m << "-" << d;
    // c_encoding counts from Sunday as 0, so WeekdayOf must do the same.
    ASSERT_EQ(WeekdayOf(n), static_cast<int>(weekday{day}.c_encoding()));
    std::string stored = FormatDate(y, m, d, kDateStored);
    ASSERT_EQ(FormatDayNumber(n, kDateStored), stored);
    CalendarDate back;
    ASSERT_TRUE(ParseStoredDate(stored, &back)) << stored;
    ASSERT_EQ(back.year, y);
    ASSERT_EQ(back.month, m);
    ASSERT_EQ(back.day, d);
    // Formatting from the day number must agree with formatting from year, month and day.
    ASSERT_EQ(FormatDayNumber(n, kDateLong), FormatDate(y, m, d, kDateLong));
    ASSERT_EQ(FormatDayNumber(n, kDateMmDdYyyy),
              FormatDate(y, m, d, kDateMmDdYyyy));
  }
}

}  // namespace
}  // namespace folix
