// Dates: calendar checks, running day numbers and every text form of a date.
#include "base/dates.h"

#include "base/state_reset.h"

namespace folix {

// These four variables hold the state that can change; ResetDateState repeats their starting
// values, so the two places must be changed together.
uint8_t DateFormat = 0;
int16_t TodayYear = 1980;
int16_t TodayMonth = 1;
int16_t TodayDay = 1;

const char* const DateFormatNames[3] = {"MM-DD-YY", "DD-MM-YY", "YY-MM-DD"};
const char* const WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed",
                                     "Thu", "Fri", "Sat"};
const char* const MonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr",
                                    "May", "Jun", "Jul", "Aug", "Sep",
                                    "Oct", "Nov", "Dec"};
const int16_t MonthLengths[13] = {0,  31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};

namespace {

// The constant exists for its initialiser, which hands ResetDateState to RegisterStateReset as the
// program starts.
const bool registered = RegisterStateReset(ResetDateState);

constexpr int kLastYear = 32767;  // years are 16-bit numbers

// The day count of a valid date of 1582 or later, by the calendar formula
// (quotients of non-negative values, so truncation is the floor).
int32_t CountDays(int32_t y, int32_t m, int32_t d) {
  // January and February count leap days only up to the year before, because 29 February of their
  // own year has not yet passed. The term with 3 and 4 takes out the century years that are not
  // leap years.
  int32_t n;
  if (m <= 2) {
    n = 365 * y + d + 31 * (m - 1) + (y - 1) / 4 - 3 * ((y - 1) / 100 + 1) / 4;
  } else {
    // 31 * (m - 1) counts each earlier month as 31 days and (4 * m + 23) / 10 takes the excess
    // back: for March 62 - 35 / 10 = 59, which is 31 + 28.
    n = 365 * y + d + 31 * (m - 1) - (4 * m + 23) / 10 + y / 4 -
        3 * (y / 100 + 1) / 4;
  }
  // The constant makes 1 January 1900 day 0: 693500 + 1 + 474 - 14 = 693961.
  return n - 693961;
}

// The day number of the last day the calendar can name, 31 December 32767.
int32_t LastDayNumber() {
  static const int32_t last = CountDays(kLastYear, 12, 31);
  return last;
}

// `value` in decimal, right-aligned in `width` characters padded with `pad`.
std::string RightAligned(int value, size_t width, char pad) {
  // A value wider than `width` is kept whole, never cut.
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), pad);
  return text;
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Requires digits only, which the caller checks with AllDigits first; at most four are passed, so
// the value cannot overflow.
int DigitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

bool IsLeapYear(int year) {
  // The order matters, as each later test overrides the one before: 1900 is set true, then false;
  // 2000 ends true again.
  bool leap = year % 4 == 0;
  if (year % 100 == 0) leap = false;
  if (year % 400 == 0) leap = true;
  return leap;
}

bool IsValidDate(int month, int day, int year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return day >= 1 && day <= 31;
    case 4: case 6: case 9: case 11:
      return day >= 1 && day <= 30;
    case 2:
      return day >= 1 && day <= (IsLeapYear(year) ? 29 : 28);
    default:
      return false;
  }
}

// Years before 1582 (negative ones included) and beyond the 16-bit range
// have no day number.
int32_t DayNumber(int year, int month, int day) {
  if (!IsValidDate(month, day, year) || year <= 1581 || year > kLastYear) {
    return -1;
  }
  return CountDays(year, month, day);
}

int WeekdayOf(int32_t day_number) {
  // Day 0 was a Monday, so adding 1 puts Sunday at 0. The sum is widened so that the largest day
  // number does not overflow, and a negative remainder is lifted: day -2 gives -1, then 6,
  // Saturday.
  int w = static_cast<int>((static_cast<int64_t>(day_number) + 1) % 7);
  return w < 0 ? w + 7 : w;
}

std::string FormatDate(int year, int month, int day, uint8_t style) {
  std::string dd = RightAligned(day, 2, '0');
  std::string mm = RightAligned(month, 2, '0');
  std::string yyyy = RightAligned(year, 4, ' ');
  switch (style) {
    case kDateLong: {
      std::string month_name =
          (month >= 1 && month <= 12) ? MonthNames[month] : "";
      return std::string(WeekdayNames[WeekdayOf(DayNumber(year, month, day))]) +
             " " + month_name + " " + dd + ", " + yyyy;
    }
    case kDateMmDdYyyy:
      return mm + dd + yyyy;
    case kDateStored:
      return yyyy + mm + dd;
    case kDateDisplay:
      // The correction is written back to the global, so later calls see 0 as well.
      if (DateFormat > 2) DateFormat = 0;
      return DisplayDate(yyyy + mm + dd, DateFormat);
    default:
      return "";
  }
}

// Finds the year by stepping down from a guess that is never too low, then
// walks the months of that year.
std::string FormatDayNumber(int32_t day_number, uint8_t style) {
  if (day_number < kFirstDayNumber || day_number > LastDayNumber()) return "";
  // For 31 December 1999, day 36523, the guess is 100 + 1900 = 2000. That gives day of year 0, so
  // the loop steps back to 1999 and gets 365. CountDays is used rather than DayNumber because the
  // guess can pass 32767 for late dates, where DayNumber would answer -1.
  int32_t year = day_number / 365 + 1900;
  int32_t day_of_year;
  while ((day_of_year = day_number - CountDays(year, 1, 1) + 1) <= 0) --year;
  int32_t total = 0;
  int month = 1;
  for (; month <= 12; ++month) {
    // The leap test adds 1 to February only. Day 365 of 1999 passes eleven months totalling 334
    // and leaves 31 for December.
    int32_t length = MonthLengths[month] + (month == 2 && IsLeapYear(year));
    if (day_of_year <= total + length) break;
    total += length;
  }
  return FormatDate(year, month, day_of_year - total, style);
}

std::string DisplayDate(std::string_view stored, uint8_t format) {
  // This must come before the call below: for such a format DisplayDateInto copies the whole
  // stored text, which could overrun the 8 characters of `text`.
  if (format > 2) return std::string(stored);
  char text[8];
  return std::string(text, DisplayDateInto(stored, format, text));
}

size_t DisplayDateInto(std::string_view stored, uint8_t format, char* out) {
  if (format > 2) return stored.copy(out, stored.size());
  if (stored.size() >= 8) {
    // YYYYMMDD: the pairs of the format's order, the century left off.
    static constexpr uint8_t kPairs[3][3] = {{4, 6, 2}, {6, 4, 2}, {2, 4, 6}};
    for (int i = 0; i < 3; ++i) {
      // Format 0 takes the pairs at 4, 6 and 2, so "19900105" becomes "01-05-90".
      out[3 * i] = stored[kPairs[format][i]];
      out[3 * i + 1] = stored[kPairs[format][i] + 1];
      if (i < 2) out[3 * i + 2] = '-';
    }
    return 8;
  }
  std::string_view t = stored.substr(0, 8);
  // substr throws when the start lies past the end, so a missing part becomes an empty view
  // instead. The dashes are still written: "199001" in format 0 gives "01--90".
  auto part = [t](size_t from) { return from < t.size() ? t.substr(from, 2) : std::string_view(); };
  const std::string_view yy = part(2), mm = part(4), dd = part(6);
  const std::string_view order[3][3] = {{mm, dd, yy}, {dd, mm, yy}, {yy, mm, dd}};
  size_t n = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) out[n++] = '-';
    n += order[format][i].copy(out + n, 2);
  }
  return n;
}

bool ParseStoredDate(std::string_view stored, CalendarDate* date) {
  // Checked before any digit is converted; on every failure `date` keeps its old contents.
  if (stored.size() != 8 || !AllDigits(stored)) return false;
  CalendarDate d{DigitsValue(stored.substr(0, 4)),
                 DigitsValue(stored.substr(4, 2)),
                 DigitsValue(stored.substr(6, 2))};
  // Validity is tested directly: 31 December 1899 has the day number -1.
  if (!IsValidDate(d.month, d.day, d.year) || d.year < 1582) return false;
  *date = d;
  return true;
}

bool ParseDateText(std::string_view text, CalendarDate* date) {
  // Both separators must be the same. A mixed form such as 1990-01/05 falls through to
  // ParseStoredDate, which refuses its length.
  if (text.size() == 10 && (text[4] == '-' || text[4] == '/') &&
      text[7] == text[4]) {
    std::string digits = std::string(text.substr(0, 4)) +
                         std::string(text.substr(5, 2)) +
                         std::string(text.substr(8, 2));
    return ParseStoredDate(digits, date);
  }
  return ParseStoredDate(text, date);
}

bool IsBlankDate(std::string_view stored) { return stored == "        "; }

bool StepStoredDate(std::string* stored, int days) {
  CalendarDate d;
  if (!ParseStoredDate(*stored, &d)) return false;
  // The sum is 64-bit so that a very large `days` is caught by the range test instead of
  // overflowing.
  int64_t n = static_cast<int64_t>(DayNumber(d.year, d.month, d.day)) + days;
  // Later years would need five digits and break the 8-character form.
  static const int32_t last_stored = CountDays(9999, 12, 31);
  if (n < kFirstDayNumber || n > last_stored) return false;
  *stored = FormatDayNumber(static_cast<int32_t>(n), kDateStored);
  return true;
}

std::string TodayStored() {
  return FormatDate(TodayYear, TodayMonth, TodayDay, kDateStored);
}

void ResetDateState() {
  DateFormat = 0;
  TodayYear = 1980;
  TodayMonth = 1;
  TodayDay = 1;
}

}  // namespace folix
