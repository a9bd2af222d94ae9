// Clients as rows of CSV text: the header of column names, a row taken into
// a client record with every check the entry form would make, and a record
// written out as a row.
//
// Columns are the thirteen fields by name (Name, RefNo, BusinessPhone,
// FaxPhone, HomePhone, Address1, Address2, Address3, Contact, EntryDate,
// Remarks1, Remarks2, Remarks3). Text is UTF-8 outside and code page 437 in
// the record. RefNo is a plain number; EntryDate is YYYYMMDD as stored
// (YYYY-MM-DD and YYYY/MM/DD are read too) or empty; a telephone number is
// written in its display form (416-555-1234 x12, 555-1234 without an area
// code), so that a spreadsheet keeps it as text; read are that form, the
// digits as stored and the form along the entry mask (416-555-1234 ex:12).
#ifndef FOLIX_EXCHANGE_CLIENT_CSV_H_
#define FOLIX_EXCHANGE_CLIENT_CSV_H_

#include <string>
#include <string_view>
#include <vector>

#include "store/client_record.h"

namespace folix {

// Which field each column of a file holds (-1: none). Built from the header.
struct ColumnMap {
  std::vector<int> field_of_column;
};

// Reads the header row: every name must be a field's name (matched without
// regard to ASCII case, surrounding blanks ignored), none twice, and RefNo
// must be among them. False with `error` set otherwise.
bool MapColumns(const std::vector<std::string>& header, ColumnMap* map,
                std::string* error);

// Fills `record` (blanked first) from one row. False with `error` telling the
// first reason the row cannot be stored: a column count that differs from
// the header's, a text that is not UTF-8 or has a character without a code
// page 437 form, a text too long for its field, a RefNo that is not a
// number from 1 to 65535, a date that does not exist, a telephone number
// that fits neither its digits nor its forms. With `left_out` such a number
// refuses nothing: it is kept as "Tel: ..." in a free remark line
// (remark_items.h), in the order of the columns; what finds no free line,
// or cannot be stored in one, is named in `left_out`.
bool RowToRecord(const ColumnMap& map, const std::vector<std::string_view>& row,
                 ClientRecord* record, std::string* error,
                 std::vector<std::string>* left_out = nullptr);
bool RowToRecord(const ColumnMap& map, const std::vector<std::string>& row,
                 ClientRecord* record, std::string* error,
                 std::vector<std::string>* left_out = nullptr);

// Sets `field` of `record` to its stored text from `utf8` as RowToRecord
// does for one column; false with RowToRecord's words in `error` (the
// record then unchanged).
bool FieldToRecord(ClientField field, std::string_view utf8, ClientRecord* record, std::string* error);

// Why RowToRecord refuses `utf8` as the text of `field` (the same words),
// "" when the field takes it.
std::string FieldTextError(ClientField field, std::string_view utf8);

// A text as an error message quotes it: control characters (a hostile
// file's terminal escapes, NULs, line ends) and bytes that are no UTF-8 as
// '?', and cut after at most `max_bytes` bytes at a character boundary
// with "..." after it, so that a huge field cannot flood the report.
std::string ShownText(std::string_view utf8, size_t max_bytes = 40);

// The display form of a stored telephone number (`stored` its digit
// positions, `field` one of the three phone fields): "416-555-1234 x12",
// "555-1234" without an area code, "" when all blank. Digits that the form
// cannot hold (a blank inside a group) are written along the entry mask
// instead ("41 -555-1 34 ex:12", trailing blanks left off), which reads
// back the same; `regular`, when given, tells which of the two it is. The
// text is UTF-8: other bytes a damaged file holds are written as the other
// fields of a row write them.
std::string PhoneDisplayText(std::string_view stored, ClientField field,
                             bool* regular = nullptr);
// PhoneDisplayText(stored, field, regular) written into `text` without a
// string of its own (writers that build their output in place): its
// length, 0 when all blank.
constexpr size_t kPhoneDisplayRoom = 64;  // 21 characters of 3 bytes at most
size_t WritePhoneDisplayText(std::string_view stored, ClientField field, char (&text)[kPhoneDisplayRoom],
                             bool* regular);

// The thirteen column names in field order.
std::vector<std::string> HeaderRow();

// The row of a record: each field as stored without its trailing blanks, in
// UTF-8, EntryDate too (YYYYMMDD); RefNo as a plain number.
std::vector<std::string> RecordToRow(const ClientRecord& record);

// The text RecordToRow gives `field` of `record`: a view of the record's
// own bytes where they are printable ASCII (most text), else of `scratch`,
// which then holds the text. Valid while both are.
std::string_view RowFieldText(const ClientRecord& record, ClientField field, std::string* scratch);

// Appends the CSV text of a record, ended by CR LF, to `row`: the fields of
// RecordToRow, but the phones in their display form (PhoneDisplayText),
// separated by `delimiter` (a comma or a semicolon).
void AppendRecordRow(const ClientRecord& record, std::string* row, char delimiter = ',');

}  // namespace folix

#endif  // FOLIX_EXCHANGE_CLIENT_CSV_H_
