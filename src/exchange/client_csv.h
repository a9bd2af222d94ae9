// Clients as rows of CSV text: the header of column names, a row taken into
// a client record with every check the entry form would make, and a record
// written out as a row.
//
// Columns are the thirteen fields by name (Name, RefNo, BusinessPhone,
// FaxPhone, HomePhone, Address1, Address2, Address3, Contact, EntryDate,
// Remarks1, Remarks2, Remarks3). Text is UTF-8 outside and code page 437 in
// the record. RefNo is a plain number; EntryDate is YYYYMMDD as stored
// (YYYY-MM-DD and YYYY/MM/DD are read too) or empty; a telephone number is its digits as
// stored, or written along its mask (416-555-1234 ex:12).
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
// that fits neither its digits nor its mask.
bool RowToRecord(const ColumnMap& map, const std::vector<std::string>& row,
                 ClientRecord* record, std::string* error);

// A text as an error message quotes it: control characters (a hostile
// file's terminal escapes, NULs, line ends) and bytes that are no UTF-8 as
// '?', and cut after at most 40 bytes at a character boundary with "..."
// after it, so that a huge field cannot flood the report.
std::string ShownText(std::string_view utf8);

// The thirteen column names in field order.
std::vector<std::string> HeaderRow();

// The row of a record: each field as stored without its trailing blanks, in
// UTF-8, EntryDate too (YYYYMMDD); RefNo as a plain number.
std::vector<std::string> RecordToRow(const ClientRecord& record);

// Appends the CSV text of that row, ended by CR LF, to `row`: what
// CsvRow(RecordToRow(record)) gives (csv.h).
void AppendRecordRow(const ClientRecord& record, std::string* row);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_CLIENT_CSV_H_
