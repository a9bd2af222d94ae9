// Small string routines shared by every screen.
#include "base/strings.h"

#include <algorithm>
#include <cstring>

#include <limits>

namespace folix {

// Converting with width 0 first keeps the stack buffer within its bounds whatever `width` is; the
// padding goes into the string, which can grow.
std::string IntToStrRight(int64_t value, int width) {
  char digits[24];
  const size_t n = IntToStrRightInto(value, 0, digits);
  std::string out;
  if (width > static_cast<int>(n)) out.assign(static_cast<size_t>(width) - n, ' ');
  out.append(digits, n);
  return out;
}

size_t IntToStrRightInto(int64_t value, int width, char* out) {
  // The digits from the last, in a buffer room enough for any int64_t.
  char digits[24];
  size_t n = 0;
  // Negated as unsigned, because the lowest int64_t has no positive counterpart in its own type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    // Filled from the end backwards: -45 puts '5' at 23, '4' at 22 and '-' at 21, so with n = 3
    // the copy below starts at 24 - 3 = 21.
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[sizeof digits - 1 - n++] = '-';
  // Compared as signed int, so a negative width means no padding instead of a huge count.
  const size_t blanks = width > static_cast<int>(n) ? static_cast<size_t>(width) - n : 0;
  for (size_t i = 0; i < blanks; ++i) out[i] = ' ';
  for (size_t i = 0; i < n; ++i) out[blanks + i] = digits[sizeof digits - n + i];
  return blanks + n;
}

std::string RepeatChar(char ch, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), ch) : std::string();
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

int32_t StrToNumber(std::string_view s) {
  if (IsBlank(s)) return 0;
  const std::string text = RemoveChar(' ', s);
  size_t pos = 0;
  bool negative = false;
  // The blank check above guarantees at least one character here.
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    pos = 1;
  }
  if (pos == text.size()) return static_cast<int32_t>(pos + 1);
  // Accumulated as a negative number so that the lowest value fits.
  int64_t value = 0;
  // "2147483648" passes the positive limit at its last digit and gives 10, while "-2147483648" is
  // accepted.
  const int64_t limit = negative ? std::numeric_limits<int32_t>::min()
                                 : -int64_t{std::numeric_limits<int32_t>::max()};
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return static_cast<int32_t>(pos + 1);
    value = value * 10 - (c - '0');
    // Checked after each digit, so `value` stays far inside int64_t however long the text is.
    if (value < limit) return static_cast<int32_t>(pos + 1);
  }
  return static_cast<int32_t>(negative ? value : -value);
}

std::string RemoveChar(char ch, std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != ch) out.push_back(c);
  }
  return out;
}

std::string TrimRightChar(char ch, std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ch) --end;
  return std::string(s.substr(0, end));
}

// Stops at the first other character, so " 4 2" becomes "04 2"; an all-blank string becomes all
// zeros, unlike in FormatRefNoInto.
std::string LeadingZeros(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c != ' ') break;
    c = '0';
  }
  return out;
}

std::string FileNamePart(std::string_view path, int part) {
  const size_t sep = path.find_last_of("/\\:");
  const size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::string_view dir = path.substr(0, name_start);
  const std::string_view rest = path.substr(name_start);
  // Searched only after the separator, so a dot in a directory name does not count:
  // "C:\A.B\README" has no extension. A leading dot does count: ".profile" is all extension with
  // an empty name.
  const size_t dot = rest.find_last_of('.');
  const std::string_view name = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
  switch (part) {
    case kDirPart:
      return std::string(dir);
    case kNamePart:
      return std::string(name);
    case kExtPart:
      return std::string(ext);
    default:
      return std::string();
  }
}

bool RefNoZeros = false;

// Cut or blank-filled to 5 characters first.
std::string FormatRefNo(std::string_view value) {
  char refno[5];
  FormatRefNoInto(value, refno);
  return std::string(refno, sizeof refno);
}

void FormatRefNoInto(std::string_view value, char* out) {
  constexpr size_t kLength = 5;
  // Blanks go in first because copy writes at most five characters and adds no terminator or
  // filling.
  std::memset(out, ' ', kLength);
  value.copy(out, kLength);
  // Tested after the cut, so a value whose first five characters are spaces stays blank rather
  // than turning into "00000". With the flag set, " 42" becomes "042  ", its trailing blanks kept.
  if (RefNoZeros && !IsBlank(std::string_view(out, kLength))) {
    for (size_t i = 0; i < kLength && out[i] == ' '; ++i) out[i] = '0';
  }
}

bool SameUpperCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

std::string LowerCaseAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Ends the quoted run, adds an escaped quote and opens a new run, since a POSIX shell allows
      // no escape inside single quotes: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace folix
