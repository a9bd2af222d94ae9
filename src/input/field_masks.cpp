// What the masks of the field editor mean.
#include "input/field_masks.h"

#include <cstring>

#include "base/strings.h"

namespace folix {

// Interprets the field editor's masks, in which certain letters each stand for one value character
// and everything else is a literal. For typing, MaskLetterAt turns a value position into its
// letter and RefusalOf judges a character against that letter. For dates, DateLayoutOf finds
// offsets that ReadDateParts and WriteDateParts use to slice the value, which holds no literals.
// No state is kept between calls, so results depend on the arguments alone.
bool IsMaskLetter(char c) {
  return c != 0 && std::strchr("ACDFHILMNRSYm", c) != nullptr;
}

int MaskLetterCount(std::string_view mask) {
  int n = 0;
  for (char c : mask) n += IsMaskLetter(c) ? 1 : 0;
  return n;
}

// In "NN,NN" position 3 gives index 3, as the comma takes an index but no position. Position 0 or
// below never matches and gives mask.size().
size_t MaskIndexOfPosition(std::string_view mask, int position) {
  int seen = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (IsMaskLetter(mask[i]) && ++seen == position) return i;
  }
  return mask.size();
}

char MaskLetterAt(std::string_view mask, int position) {
  const size_t i = MaskIndexOfPosition(mask, position);
  return i < mask.size() ? mask[i] : 0;
}

bool IsDigitLetter(char letter) {
  return letter != 0 && std::strchr("NRYMDHmS", letter) != nullptr;
}

bool IsFileNameChar(uint8_t ch) {
  // The range test also keeps 0 away from strchr, which would find it as the string's terminator.
  if (ch < 33 || ch > 176) return false;
  return std::strchr("\"*+,./:;<=>?[\\]|", ch) == nullptr;
}

namespace {

// Nothing when `takes`, else `code`.
std::optional<MessageCode> Unless(bool takes, MessageCode code) {
  if (takes) return std::nullopt;
  return code;
}

}  // namespace

bool IsFreeTextChar(uint8_t ch) {
  constexpr uint8_t kSharpS = 225;
  return (ch >= 32 && ch <= 176) || ch == kSharpS;
}

std::optional<MessageCode> RefusalOf(char letter, uint8_t ch) {
  const bool digit = ch >= '0' && ch <= '9';
  switch (letter) {
    case 'C':
      // C never has a coded message, even for characters IsFreeTextChar rejects; callers must test
      // that themselves.
      return std::nullopt;
    case 'A':
      return Unless((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'), "ALP");
    case 'I':
      return Unless(digit || ch == '+' || ch == '-', "INT");
    case 'L':
      return Unless(std::strchr("FTft", ch) != nullptr && ch != 0, "LOG");
    case 'F':
      return Unless(IsFileNameChar(ch), "FIL");
    // Digit letters land here, and so does 0, the letter of a position outside the mask.
    default:
      return Unless(digit, "NUM");
  }
}

bool IsDateMask(std::string_view mask) {
  int ys = 0;
  for (char c : mask) ys += c == 'Y' ? 1 : 0;
  return ys == 4;
}

// "YYYY/MM/DD" gives year 0 length 4, month 4 length 2, day 6 length 2. Only the first place and a
// count are kept, so the letters of a part must stand together.
DateLayout DateLayoutOf(std::string_view mask) {
  DateLayout layout;
  bool year_seen = false, month_seen = false, day_seen = false;
  int at = 0;
  for (char c : mask) {
    if (c == 0 || std::strchr("YMDHmS", c) == nullptr) continue;
    if (c == 'Y') {
      if (!year_seen) layout.year_at = at;
      year_seen = true;
      ++layout.year_len;
    } else if (c == 'M') {
      if (!month_seen) layout.month_at = at;
      month_seen = true;
      ++layout.month_len;
    } else if (c == 'D') {
      if (!day_seen) layout.day_at = at;
      day_seen = true;
      ++layout.day_len;
    }
    // H, m and S advance the offset too, so a date part after a time part is still found.
    ++at;
  }
  return layout;
}

namespace {

// The characters of `value` from `at`, `len` of them (fewer past its end).
std::string_view Part(std::string_view value, int at, int len) {
  // substr throws when the start lies beyond the end, but clips an excessive length.
  if (at < 0 || static_cast<size_t>(at) >= value.size()) return {};
  return value.substr(static_cast<size_t>(at), static_cast<size_t>(len));
}

bool AllDigits(std::string_view s, int want) {
  // A part the mask lacks has length 0 and so never counts as complete.
  if (static_cast<int>(s.size()) != want || want == 0) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int PartNumber(std::string_view s) {
  int n = 0;
  for (char c : s) {
    // Non-digits are skipped, not treated as an end: "1 2" reads as 12.
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  }
  return n;
}

bool WritePart(std::string* value, int at, int len, int number) {
  std::string digits = std::to_string(number);
  // This must precede the padding, where a longer number would wrap the unsigned subtraction. With
  // length 0 even the number 0 fails, its text being one character.
  if (number < 0 || static_cast<int>(digits.size()) > len) return false;
  if (at < 0 || static_cast<size_t>(at + len) > value->size()) return false;
  digits.insert(0, static_cast<size_t>(len) - digits.size(), '0');
  value->replace(static_cast<size_t>(at), static_cast<size_t>(len), digits);
  return true;
}

}  // namespace

DateParts ReadDateParts(std::string_view value, const DateLayout& layout) {
  const std::string_view y = Part(value, layout.year_at, layout.year_len);
  const std::string_view m = Part(value, layout.month_at, layout.month_len);
  const std::string_view d = Part(value, layout.day_at, layout.day_len);
  DateParts parts;
  parts.year = PartNumber(y);
  parts.month = PartNumber(m);
  parts.day = PartNumber(d);
  parts.complete = AllDigits(y, layout.year_len) && AllDigits(m, layout.month_len) &&
                   AllDigits(d, layout.day_len);
  return parts;
}

bool WriteDateParts(std::string* value, const DateLayout& layout, int year,
                    int month, int day) {
  // Working on a copy keeps the value whole when a later part fails after an earlier one was
  // written.
  std::string out = *value;
  if (!WritePart(&out, layout.year_at, layout.year_len, year) ||
      !WritePart(&out, layout.month_at, layout.month_len, month) ||
      !WritePart(&out, layout.day_at, layout.day_len, day)) {
    return false;
  }
  *value = out;
  return true;
}

bool IsNumberText(std::string_view text) {
  bool digit_seen = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit_seen = true;
    } else if (c != ' ') {
      return false;
    }
  }
  // Empty and all-blank text end here as false; blanks between digits are accepted.
  return digit_seen;
}

}  // namespace folix
