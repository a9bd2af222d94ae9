// A client record as the lines of a list, in each output format, and
// how the lines of a list file are written.
//
//   0 line: the name cut to 43 characters, "RefNo ", the RefNo, " Ent ",
//     the entry date, " RecNo " and the record number in 5 columns;
//   1 one-inch label, six lines: the name, the three address lines, the
//     contact line ("Attn: " + contact, or empty when it is blank), an
//     empty line;
//   2 one-and-a-half-inch label, nine lines: two empty lines, the six lines
//     of the one-inch label without its last, two empty lines;
//   3 the user-defined format: the record block that the current list
//     format (list_format.h) builds.
//
// RefNos are in their display form, entry dates in the display form of
// DateFormat, texts as the record holds them.
#ifndef FOLIX_LISTS_LIST_LINES_H_
#define FOLIX_LISTS_LIST_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/client_record.h"

namespace folix {

// The display form of a stored phone number (the digit positions of its
// mask, blanks where nothing was typed): "613-555-1234", "    555-1234"
// without an area code, and " Ex. " + the extension when a business phone
// has one.
std::string FormatPhone(std::string_view stored);

// The record block of the user-defined format: the lines 1 to `MaxRow`
// (empty lines included), and whether no item was placed at all.
inline constexpr int kBlockRows = 99;
inline constexpr int kBlockColumns = 132;
struct RecordBlock {
  std::vector<std::string> lines;  // lines 1..MaxRow
  bool nothing_placed = true;
};

// Builds the block of `record` with the current list format: each field,
// today's date (in ListDateStyle) and Text1 to Text8 at their position
// pairs, trailing blanks dropped, "~" written as a form feed, nothing past
// column 132. A pair with a 0 places nothing; so does one outside the
// block (a row above 99 or a column above 132, which only a damaged
// positions file holds).
RecordBlock BuildRecordBlock(const ClientRecord& record);

// The lines of `record` (number `rec_no` in the data file) in output
// format `format` (0..3; any other gives none). Format 3 with nothing
// placed gives none and sets `*nothing_placed` when given.
std::vector<std::string> RecordLines(const ClientRecord& record, int32_t rec_no,
                                     uint8_t format, bool* nothing_placed = nullptr);
// The same lines in `*lines`, whose room a walk keeps from one client to
// the next.
void RecordLinesInto(const ClientRecord& record, int32_t rec_no, uint8_t format,
                     std::vector<std::string>* lines);

// How a list file is written.
enum class ListEncoding { kUtf8Lf, kCp437CrLf };
// The encoding of list files now: kCp437CrLf when FOLIX_LIST_ENCODING is
// "cp437" (any case), else kUtf8Lf.
ListEncoding ListFileEncoding();

// One line of a list file with its line end, from the code page 437 text
// `line`: the bytes and CR LF, a control character (0-31, 127) other than
// the form feed written as '?' (NUL as a blank), so that no byte of a field acts on a
// printer or a terminal; or UTF-8 and LF, each byte as the screen shows it
// (its picture, NUL a blank) but the form feed, which stays character 12. A field's own character 12 never
// reaches a line: the lines above write it as '?'.
std::string EncodeListLine(std::string_view line, ListEncoding encoding);
// The same line appended to `out`.
void AppendListLine(std::string_view line, ListEncoding encoding, std::string* out);

// The lines of `record` (RecordLines) appended to `out` as a list file in
// `encoding` holds them (AppendListLine); `*lines` is room a walk keeps
// from one client to the next.
void AppendRecordLines(const ClientRecord& record, int32_t rec_no, uint8_t format, ListEncoding encoding,
                       std::vector<std::string>* lines, std::string* out);

}  // namespace folix

#endif  // FOLIX_LISTS_LIST_LINES_H_
