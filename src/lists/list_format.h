// The current list format: where the user-defined list layout places each
// item of a record, its eight fixed texts and the style of today's date.
//
// Kept in the list format files of a digit d in the working directory:
// "LstCFmt" + d + ".def" (the 24 position pairs, one 48-byte record) and
// "LstCtxt" + d + ".def" (a text file of nine lines: Text1 to Text8, then
// the date style as a decimal number).
#ifndef FOLIX_LISTS_LIST_FORMAT_H_
#define FOLIX_LISTS_LIST_FORMAT_H_

#include <array>
#include <cstdint>
#include <string>

#include "base/program_files.h"

namespace folix {

inline constexpr int kListPairs = 24;
inline constexpr int kListTexts = 8;
inline constexpr size_t kListTextLength = 52;

// One place in the record's block: column and row from 1; a 0 in either
// places nothing.
struct ListPosition {
  uint8_t column;
  uint8_t row;
};
static_assert(sizeof(ListPosition) == 2);

// Pairs 1-13 place the record's fields in the order of the entry form,
// 14 and 15 are reserved, 16 is today's date, 17-24 are Text1 to Text8.
extern std::array<ListPosition, kListPairs> ListPositions;
// Indexes into ListPositions: the Date item (pair 16) and Text1 (pair 17).
inline constexpr int kDatePair = 15;
inline constexpr int kFirstTextPair = 16;
// The fixed texts, up to 52 characters each; "~" prints as a form feed.
extern std::array<std::string, kListTexts> ListTexts;
// The date style of the Date item: 1 long, 2 MMDDYYYY, 3 YYYYMMDD, 4 the
// display form.
extern uint8_t ListDateStyle;
// The digit of the format files last loaded successfully.
extern char CurrentFormatNo;

// A whole list format, as the definition dialog edits a copy of it.
struct ListFormat {
  std::array<ListPosition, kListPairs> positions{};
  std::array<std::string, kListTexts> texts;
  uint8_t date_style = 1;
};

// The current list format as one value, and setting it from one
// (CurrentFormatNo stays).
ListFormat CurrentListFormat();
void SetCurrentListFormat(const ListFormat& format);

// The names of the two files of digit `d`.
// ListPositionsFileName(d) and ListTextsFileName(d): base/program_files.h.

// Loads the files of digit `d` into the current list format. The result
// tells whether the texts file was there and read whole: nine lines, the
// ninth a number 0..255 (then `CurrentFormatNo` := d). A failed load
// changes nothing. A missing positions file, or one shorter than 48 bytes,
// keeps the positions loaded before; only the first 48 bytes count.
bool LoadListFormat(char d);

// Writes `format` as the pair of files of digit `d`, both created anew:
// the 48-byte positions file and the texts file (Text1 to Text8 as held,
// then the date style, each line ended by CR LF, as the DOS program wrote
// them), each replaced whole under a temporary name (platform/safe_files.h).
// False when either file could not be written; that file then stays as it
// was.
bool SaveListFormat(char d, const ListFormat& format);

// The start values: every pair 0, every text 52 blanks, date style 1,
// format "0".
void ResetListFormatState();

}  // namespace folix

#endif  // FOLIX_LISTS_LIST_FORMAT_H_
