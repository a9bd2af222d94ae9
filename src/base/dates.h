// Dates: calendar checks, running day numbers and every text form of a date.
//
// A calendar date is (year, month, day) with the full year. The program
// stores dates as 8 characters YYYYMMDD (the "stored" form), which sort
// correctly as plain text; the client record and the entry-date index keep
// them so, and the field editor edits them so. A day number counts days in
// the Gregorian calendar from 1 January 1900 (day 0); -1 doubles as the
// answer for a date that does not exist or lies before 1582.
//
// Apart from `DateFormat` and today's date the module keeps no state.
#ifndef FOLIX_BASE_DATES_H_
#define FOLIX_BASE_DATES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

// The display format of dates: 0 MM-DD-YY, 1 DD-MM-YY, 2 YY-MM-DD. Set from
// the program defaults; `FormatDate` style 4 puts a value outside 0..2 back
// to 0.
extern uint8_t DateFormat;

// Today's date as the calendar last gave it (`ReadToday`, platform.h).
extern int16_t TodayYear;
extern int16_t TodayMonth;
extern int16_t TodayDay;

// The names the option picker shows for `DateFormat` 0..2, 8 characters each.
extern const char* const DateFormatNames[3];
// "Sun".."Sat", index 0..6.
extern const char* const WeekdayNames[7];
// "Jan".."Dec", index 1..12 (index 0 is empty).
extern const char* const MonthNames[13];
// Days of months 1..12 without the leap day (index 0 is 0).
extern const int16_t MonthLengths[13];

// Styles of `FormatDate`. The numbers are stored in list format files.
enum DateStyle : uint8_t {
  kDateLong = 1,     // "Fri Jan 05, 1990"
  kDateMmDdYyyy = 2, // "01051990"
  kDateStored = 3,   // "19900105"
  kDateDisplay = 4,  // the display form chosen by DateFormat, "01-05-90"
};

// The day number of the first day the calendar counts: 1 January 1582.
inline constexpr int32_t kFirstDayNumber = -116147;

// True for a leap year of the Gregorian calendar.
bool IsLeapYear(int year);

// True when `day` exists in `month` of `year` (the year itself is not
// checked). Note the argument order: month, day, year.
bool IsValidDate(int month, int day, int year);

// Days since 1 January 1900, or -1 when the date does not exist or its year
// is before 1582.
int32_t DayNumber(int year, int month, int day);

// The weekday of a day number, 0 (Sunday) to 6 (Saturday).
int WeekdayOf(int32_t day_number);

// The text of a date in `style` (see DateStyle); up to 16 characters, empty
// for any other style. Style 4 first puts `DateFormat` back to 0 when it is
// not 0, 1 or 2.
std::string FormatDate(int year, int month, int day, uint8_t style);

// The same text as `FormatDate` for the date that `day_number` names. Empty
// for a day number before 1 January 1582 or past the last day of year 32767.
std::string FormatDayNumber(int32_t day_number, uint8_t style);

// The 8-character display form of a stored date in `format` (0..2): the
// century is dropped; a blank stored date gives "  -  -  ". A format outside
// 0..2 gives the stored text unchanged.
std::string DisplayDate(std::string_view stored, uint8_t format);
// The same text written to `out`, which has room for 8 characters or
// stored.size(), whichever is more; its length.
size_t DisplayDateInto(std::string_view stored, uint8_t format, char* out);

// A calendar date taken apart from text.
struct CalendarDate {
  int year = 0, month = 0, day = 0;
};

// Takes a stored date YYYYMMDD apart. Requires exactly 8 digits; true only
// when the date exists and lies in 1582 or later.
bool ParseStoredDate(std::string_view stored, CalendarDate* date);

// Takes a date written as YYYY-MM-DD, YYYY/MM/DD or YYYYMMDD apart (the
// forms that leave the program in exports and come back in imports). True
// only when the date exists and lies in 1582 or later.
bool ParseDateText(std::string_view text, CalendarDate* date);

// True when `stored` is 8 blanks (the entry date of a record without one).
bool IsBlankDate(std::string_view stored);

// Moves a stored date by `days` (negative: back). False, and `stored`
// unchanged, when it is not a valid stored date or the result would fall
// outside 1 January 1582 .. 31 December 9999 (the years a stored date holds).
bool StepStoredDate(std::string* stored, int days);

// Today's date in the stored form YYYYMMDD.
std::string TodayStored();

// Puts DateFormat to 0 and today's date to 1 January 1980 (for tests).
void ResetDateState();

}  // namespace folix

#endif  // FOLIX_BASE_DATES_H_
