// What the masks of the field editor mean: mask letters, the characters each
// letter takes, date masks and where their year, month and day lie.
//
// Value positions count mask letters only and start at 1.
#ifndef FOLIX_INPUT_FIELD_MASKS_H_
#define FOLIX_INPUT_FIELD_MASKS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/message_codes.h"

namespace folix {

// The masks with specials of their own.
inline constexpr std::string_view kRefNoMask = "RRRRR";
inline constexpr std::string_view kAmountMask = "RNNNN.NN";
inline constexpr std::string_view kDelayMask = "RNNNN";
inline constexpr std::string_view kPositionMask = "NN,NN";
inline constexpr std::string_view kListFileMask = "FFFFFFFF.FFF";

// True for the mask letters A C D F H I L M N R S Y m.
bool IsMaskLetter(char c);

// The number of mask letters in `mask` (the length of its value).
int MaskLetterCount(std::string_view mask);

// The index in `mask` (from 0) of the mask letter of value position
// `position`; mask.size() when there is no such letter.
size_t MaskIndexOfPosition(std::string_view mask, int position);

// The mask letter of value position `position`, or 0.
char MaskLetterAt(std::string_view mask, int position);

// True for the digit mask letters N R Y M D H m S.
bool IsDigitLetter(char letter);

// True for the characters the free-text letter C takes: 32..176 and ß
// (225), which German keyboards typed as the PC character 225.
bool IsFreeTextChar(uint8_t ch);

// True for the characters a file name may hold: 33..176 except
// " * + , . / : ; < = > ? [ \ ] |.
bool IsFileNameChar(uint8_t ch);

// The code of the message that refuses `ch` at mask letter `letter`
// ("ALP", "INT", "NUM", "LOG", "FIL"), or nothing when the letter takes it.
// Characters that move the cursor are the caller's affair.
std::optional<MessageCode> RefusalOf(char letter, uint8_t ch);

// True when the mask has exactly four Y letters.
bool IsDateMask(std::string_view mask);

// Where the year, month and day of a date mask's value lie: the first Y, M
// and D counted among the letters Y M D H m S only (from 0), and how many Y,
// M and D letters there are.
struct DateLayout {
  int year_at = 0, year_len = 0;
  int month_at = 0, month_len = 0;
  int day_at = 0, day_len = 0;
};
DateLayout DateLayoutOf(std::string_view mask);

// Year, month and day read from `value` by `layout` (blanks read as
// nothing, so a blank part is 0). `complete` tells whether every character of
// the three parts is a digit.
struct DateParts {
  int year = 0, month = 0, day = 0;
  bool complete = false;
};
DateParts ReadDateParts(std::string_view value, const DateLayout& layout);

// Writes `year`, `month` and `day` into their places of `value` with leading
// zeros; false (value unchanged) when a number does not fit its place.
bool WriteDateParts(std::string* value, const DateLayout& layout, int year,
                    int month, int day);

// True when `text` holds at least one digit and nothing but digits and
// blanks (a number the editor can store).
bool IsNumberText(std::string_view text);

}  // namespace folix

#endif  // FOLIX_INPUT_FIELD_MASKS_H_
