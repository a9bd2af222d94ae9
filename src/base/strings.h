// Small string routines shared by every screen.
//
// Strings are bytes of code page 437; only the ASCII letters a-z and A-Z
// have case.
#ifndef FOLIX_BASE_STRINGS_H_
#define FOLIX_BASE_STRINGS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

// Decimal text of `value` (with a minus sign when negative), padded with
// spaces on the left to at least `width` characters. Never cut.
std::string IntToStrRight(int64_t value, int width);
// The same text written to `out`, which has room for `width` or 20
// characters, whichever is more; its length.
size_t IntToStrRightInto(int64_t value, int width, char* out);

// `count` copies of `ch`; empty for a count of 0 or less.
std::string RepeatChar(char ch, int count);

// `s` with every letter a-z turned into A-Z; all other bytes unchanged.
std::string UpperCase(std::string_view s);

// `s` with the ASCII letters A-Z in lower case (the names of character
// sets, vCard types and key names, which are ASCII).
std::string LowerCaseAscii(std::string_view s);

// `text` in single quotes for a POSIX shell: a quote inside becomes '\''.
std::string ShellQuoted(std::string_view text);

// `c` with a to z made A to Z; every other byte, accented letters included,
// unchanged (the one upper-casing rule of the program: keys, names, codes).
template <typename Char>
constexpr Char UpperCaseChar(Char c) {
  return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// True when `a` and `b` are the same after UpperCase: letters a-z taken as
// A-Z, every other byte as it is.
bool SameUpperCase(std::string_view a, std::string_view b);

// True when every character of `s` is a space; the empty string is blank.
bool IsBlank(std::string_view s);

// 0 when `s` is blank. Otherwise every space is removed and the rest read as
// a decimal integer with an optional sign. When the rest is not a valid
// 32-bit integer the result is the 1-based position (within the text without
// spaces) of the first character that cannot be read: a non-digit, the digit
// that makes the value overflow, or one past the end when digits are missing
// ("-" gives 2). Never fails.
int32_t StrToNumber(std::string_view s);

// `s` with every occurrence of `ch` deleted.
std::string RemoveChar(char ch, std::string_view s);

// `s` with all trailing occurrences of `ch` deleted.
std::string TrimRightChar(char ch, std::string_view s);

// `s` with each leading space, up to the first other character, replaced by
// '0'.
std::string LeadingZeros(std::string_view s);

// Parts of a path, as the path-splitting service gives them.
enum FileNamePartKind : int { kDirPart = 1, kNamePart = 2, kExtPart = 3 };

// Splits `path` at its last "/", "\" or ":" into the directory (ending with
// its separator), and the rest at its last "." into the name and the
// extension (dot included). Part 1 gives the directory, 2 the name, 3 the
// extension, any other value the empty string. Parts are not cut to DOS
// lengths: a longer Linux name is still the name of its file.
std::string FileNamePart(std::string_view path, int part);

// Show RefNos with leading zeros (from the program defaults).
extern bool RefNoZeros;

// The display form of a RefNo: the first 5 characters of `value` (blank-
// filled when shorter); with RefNoZeros and a value that is not blank, its
// leading blanks become zeros.
std::string FormatRefNo(std::string_view value);
// The same five characters written to `out`.
void FormatRefNoInto(std::string_view value, char* out);

}  // namespace folix

#endif  // FOLIX_BASE_STRINGS_H_
