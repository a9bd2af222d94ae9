// A column's text as a client field: what is stored, or why it is refused,
// for the texts a hostile or careless file holds (accents, combining marks,
// the PC pictures of control bytes, raw controls, broken UTF-8, over-long
// text, every form of RefNo, date and telephone number, blanks, quotes),
// alike through FieldToRecord, FieldTextError and RowToRecord.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/client_csv.h"
#include "store/client_record.h"

namespace folix {
namespace {

// Length counts units, not bytes: Repeat("\xC3\xA9", 56) is 112 bytes of UTF-8 but 56 characters,
// which is how the cases show that Name's limit is measured in characters. A count of 0 gives an
// empty text.
std::string Repeat(std::string_view unit, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += unit;
  return text;
}

using enum ClientField;

// `stored` is the field's text without its trailing blanks, or "!" and the
// message of the refusal.
struct FieldCase {
  // Decides which rules the text meets. The same text can pass for one field and fail for another:
  // "416555123412345" fills the 15 positions of kBusinessPhone but is refused for the 10 of
  // kHomePhone.
  ClientField field;
  // The input in UTF-8, valid or not. It is a std::string so that it can carry a zero byte: the
  // "a\0b" case passes its length of 3, since a bare literal would end at the zero.
  std::string text;
  // Accepted text is in code page 437, so an e acute is the single byte \x82 here and not its
  // UTF-8 pair. Leading blanks count and must be written out, as in "   42" for a RefNo. Because
  // '!' marks a refusal, an accepted text that begins with '!' cannot be expressed in this table.
  std::string stored;
};

// Some literals are split, as in "\x0D" "b", because a hex escape would otherwise take the
// following b as another digit. Length is judged after conversion but before trailing blanks go:
// 56 letters and one blank count as 57 and are refused. An e with one combining acute becomes
// \x82, while a second accent has nothing to join and is refused. A phone without an area code
// keeps three blanks in its place, so "555-1234 x9" becomes "   5551234" followed by 9. Dates are
// accepted from 1582 on, and 1900 is no leap year while 2000 is.
const FieldCase kCases[] = {
      {kName, "Acme Ltd", "Acme Ltd"},
      {kName, "", ""},
      {kName, "   ", ""},
      {kName, " lead and trail  ", " lead and trail"},
      {kName, Repeat("a", 56), Repeat("a", 56)},
      {kName, Repeat("a", 57), "!Name is 57 characters long, longer than its 56"},
      {kName, Repeat("b", 200), "!Name is 200 characters long, longer than its 56"},
      {kName, "Caf\xC3\xA9", "Caf\x82"},
      {kName, "Cafe\xCC\x81", "Caf\x82"},
      {kName, "e\xCC\x81\xCC\x81", "!Name holds a character without a code page 437 form"},
      {kName, "A\xCC\x8Angstr\xC3\xB6m", "\x8Fngstr\x94m"},
      {kName, "\xE2\x86\x90", "!Name holds the picture of a control character (code page 437 below 32 or 127), which no field takes"},
      {kName, "Evil\xE2\x80\xA2", "!Name holds the picture of a control character (code page 437 below 32 or 127), which no field takes"},
      {kName, "a\x1B[31mred", "!Name holds a character without a code page 437 form"},
      {kName, "tab\x09here", "!Name holds a character without a code page 437 form"},
      {kName, "a\x0D" "b", "!Name holds a character without a code page 437 form"},
      {kName, "a\x0A" "b", "!Name holds a character without a code page 437 form"},
      {kName, "a\x0D\x0A" "b", "!Name holds a character without a code page 437 form"},
      {kName, "\xC3", "!Name is not valid UTF-8 text"},
      {kName, "x\xFF", "!Name is not valid UTF-8 text"},
      {kName, "\xC0\xAF", "!Name is not valid UTF-8 text"},
      {kName, "\xED\xA0\x80", "!Name is not valid UTF-8 text"},
      {kName, "\xC5\x81\xC3\xB3" "d\xC5\xBA", "!Name holds a character without a code page 437 form"},
      {kName, "\xC2\xA7 5", "!Name holds the picture of a control character (code page 437 below 32 or 127), which no field takes"},
      {kName, "\xE2\x82\xAC 5", "!Name holds a character without a code page 437 form"},
      {kName, "\xC3\x9F" "e", "\xE1" "e"},
      {kName, "\"quoted\"", "\"quoted\""},
      {kName, "a,b;c", "a,b;c"},
      {kName, "x\x7F", "!Name holds a character without a code page 437 form"},
      {kName, std::string("a\0b", 3), "!Name holds a character without a code page 437 form"},
      {kName, Repeat("\xC3", 28), "!Name is not valid UTF-8 text"},
      {kName, Repeat("\xC3\xA9", 56), Repeat("\x82", 56)},
      {kName, Repeat("\xC3\xA9", 57), "!Name is 57 characters long, longer than its 56"},
      {kName, Repeat("a", 55) + "\xC3\xA9", Repeat("a", 55) + "\x82"},
      {kName, Repeat("a", 56) + "\xC3\xA9", "!Name is 57 characters long, longer than its 56"},
      {kName, Repeat("a", 56) + " ", "!Name is 57 characters long, longer than its 56"},
      {kName, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC9\xCD\xBB"},
      {kName, "\xEF\xBB\xBF" "bom", "!Name holds a character without a code page 437 form"},
      {kName, "\xC2\xA0nbsp", "\xFFnbsp"},
      {kName, "\xC2\x85nel", "!Name holds a character without a code page 437 form"},
      {kName, "~}|{", "~}|{"},
      {kRefNo, "1", "    1"},
      {kRefNo, "65535", "65535"},
      {kRefNo, "65536", "!RefNo '65536' is not a number from 1 to 65535"},
      {kRefNo, "0", "!RefNo '0' is not a number from 1 to 65535"},
      {kRefNo, "  42  ", "   42"},
      {kRefNo, "007", "    7"},
      {kRefNo, "4 2", "!RefNo '4 2' is not a number from 1 to 65535"},
      {kRefNo, "-1", "!RefNo '-1' is not a number from 1 to 65535"},
      {kRefNo, "+1", "!RefNo '+1' is not a number from 1 to 65535"},
      {kRefNo, "", "!RefNo '' is not a number from 1 to 65535"},
      {kRefNo, "   ", "!RefNo '   ' is not a number from 1 to 65535"},
      {kRefNo, "abc", "!RefNo 'abc' is not a number from 1 to 65535"},
      {kRefNo, Repeat("9", 20), "!RefNo '99999999999999999999' is not a number from 1 to 65535"},
      {kRefNo, "1.0", "!RefNo '1.0' is not a number from 1 to 65535"},
      {kRefNo, "\xD9\xA1", "!RefNo holds a character without a code page 437 form"},
      {kRefNo, "\xEF\xBC\x94\xEF\xBC\x92", "!RefNo holds a character without a code page 437 form"},
      {kRefNo, "12\x09", "!RefNo holds a character without a code page 437 form"},
      {kRefNo, "00000", "!RefNo '00000' is not a number from 1 to 65535"},
      {kRefNo, "000001", "    1"},
      {kRefNo, "123456", "!RefNo '123456' is not a number from 1 to 65535"},
      {kRefNo, " 1", "    1"},
      {kRefNo, "1 ", "    1"},
      {kRefNo, "\xC2\xA0" "1", "!RefNo '\xC2\xA0" "1' is not a number from 1 to 65535"},
      {kEntryDate, "", ""},
      {kEntryDate, "   ", ""},
      {kEntryDate, "20240229", "20240229"},
      {kEntryDate, "20230229", "!EntryDate '20230229' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "2024-02-29", "20240229"},
      {kEntryDate, "2024/02/29", "20240229"},
      {kEntryDate, "2024-02/29", "!EntryDate '2024-02/29' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "15811231", "!EntryDate '15811231' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "15820101", "15820101"},
      {kEntryDate, " 20240101 ", "20240101"},
      {kEntryDate, "2024010", "!EntryDate '2024010' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "202401011", "!EntryDate '202401011' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "00000000", "!EntryDate '00000000' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "20241301", "!EntryDate '20241301' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "20240100", "!EntryDate '20240100' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "99991231", "99991231"},
      {kEntryDate, "2024-2-29", "!EntryDate '2024-2-29' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x94\xEF\xBC\x90\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x91", "!EntryDate holds a character without a code page 437 form"},
      {kEntryDate, "2024 101", "!EntryDate '2024 101' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "20240101x", "!EntryDate '20240101x' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "19000229", "!EntryDate '19000229' is not a date that exists (YYYYMMDD)"},
      {kEntryDate, "20000229", "20000229"},
      {kEntryDate, "2024-02-30", "!EntryDate '2024-02-30' is not a date that exists (YYYYMMDD)"},
      {kBusinessPhone, "4165551234", "4165551234"},
      {kBusinessPhone, "416555123412345", "416555123412345"},
      {kBusinessPhone, "4165551234123456", "!BusinessPhone '4165551234123456' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "416-555-1234", "4165551234"},
      {kBusinessPhone, "416-555-1234 x12", "416555123412"},
      {kBusinessPhone, "416-555-1234 x123456", "!BusinessPhone '416-555-1234 x123456' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "555-1234", "   5551234"},
      {kBusinessPhone, "555-1234 x9", "   55512349"},
      {kBusinessPhone, "416-555-1234 ex:12", "416555123412"},
      {kBusinessPhone, "41 -555-1 34 ex:12", "41 5551 3412"},
      {kBusinessPhone, "   5551234", "   5551234"},
      {kBusinessPhone, "", ""},
      {kBusinessPhone, "    ", ""},
      {kBusinessPhone, "+48 12 345 6789", "!BusinessPhone '+48 12 345 6789' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "416 555 1234", "416 555 1234"},
      {kBusinessPhone, "4165551234 ", "4165551234"},
      {kBusinessPhone, "41655512345", "41655512345"},
      {kBusinessPhone, "416-555-1234-", "!BusinessPhone '416-555-1234-' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "\xEF\xBC\x91\xEF\xBC\x92", "!BusinessPhone holds a character without a code page 437 form"},
      {kBusinessPhone, "416-555-1234 ex:", "4165551234"},
      {kBusinessPhone, "416-", "416"},
      {kBusinessPhone, "12a", "!BusinessPhone '12a' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "555-12345", "!BusinessPhone '555-12345' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "416-555-1234 x", "!BusinessPhone '416-555-1234 x' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, " 416-555-1234", "!BusinessPhone ' 416-555-1234' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "416-555-1234 ex:123456", "!BusinessPhone '416-555-1234 ex:123456' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "416-555-1234 x1a", "!BusinessPhone '416-555-1234 x1a' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "   -   -    ", ""},
      {kBusinessPhone, "5551234", "5551234"},
      {kBusinessPhone, "1", "1"},
      {kBusinessPhone, "416-555 1234", "!BusinessPhone '416-555 1234' fits neither its 15 digit positions nor the form NNN-NNN-NNNN ex:NNNNN"},
      {kBusinessPhone, "416\xE2\x80\x93" "555-1234", "!BusinessPhone holds a character without a code page 437 form"},
      {kBusinessPhone, "4165551234\x1B", "!BusinessPhone holds a character without a code page 437 form"},
      {kHomePhone, "4165551234", "4165551234"},
      {kHomePhone, "416555123412345", "!HomePhone '416555123412345' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "4165551234123456", "!HomePhone '4165551234123456' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234", "4165551234"},
      {kHomePhone, "416-555-1234 x12", "!HomePhone '416-555-1234 x12' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234 x123456", "!HomePhone '416-555-1234 x123456' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "555-1234", "   5551234"},
      {kHomePhone, "555-1234 x9", "!HomePhone '555-1234 x9' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234 ex:12", "!HomePhone '416-555-1234 ex:12' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "41 -555-1 34 ex:12", "!HomePhone '41 -555-1 34 ex:12' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "   5551234", "   5551234"},
      {kHomePhone, "", ""},
      {kHomePhone, "    ", ""},
      {kHomePhone, "+48 12 345 6789", "!HomePhone '+48 12 345 6789' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416 555 1234", "!HomePhone '416 555 1234' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "4165551234 ", "!HomePhone '4165551234 ' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "41655512345", "!HomePhone '41655512345' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234-", "!HomePhone '416-555-1234-' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "\xEF\xBC\x91\xEF\xBC\x92", "!HomePhone holds a character without a code page 437 form"},
      {kHomePhone, "416-555-1234 ex:", "!HomePhone '416-555-1234 ex:' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-", "416"},
      {kHomePhone, "12a", "!HomePhone '12a' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "555-12345", "!HomePhone '555-12345' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234 x", "!HomePhone '416-555-1234 x' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, " 416-555-1234", "!HomePhone ' 416-555-1234' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234 ex:123456", "!HomePhone '416-555-1234 ex:123456' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416-555-1234 x1a", "!HomePhone '416-555-1234 x1a' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "   -   -    ", ""},
      {kHomePhone, "5551234", "5551234"},
      {kHomePhone, "1", "1"},
      {kHomePhone, "416-555 1234", "!HomePhone '416-555 1234' fits neither its 10 digit positions nor the form NNN-NNN-NNNN"},
      {kHomePhone, "416\xE2\x80\x93" "555-1234", "!HomePhone holds a character without a code page 437 form"},
      {kHomePhone, "4165551234\x1B", "!HomePhone holds a character without a code page 437 form"},
};

// The record the conversion writes into: every field marked, so that a
// refusal shows that it changed nothing.
ClientRecord MarkedRecord() {
  ClientRecord record;
  // Comes before the marking loop, so that the marks are the last thing written to the fields.
  BlankRecord(&record);
  record.SetLink(0);
  // Counting from 0 and casting relies on the ClientField values running without gaps up to
  // kClientFieldCount. The mark goes in through SetFieldText because FieldToRecord would refuse
  // letters for a RefNo, a date or a phone. It keeps its own length of four, so it also differs
  // from an accepted text, which is filled with blanks to the field's capacity.
  for (int f = 0; f < kClientFieldCount; ++f) SetFieldText(&record, static_cast<ClientField>(f), "MARK");
  return record;
}

// FieldToRecord's outcome is checked against the table first and then serves as the yardstick for
// RowToRecord, while FieldTextError is compared with the table directly. The checks are EXPECT and
// not ASSERT, so one wrong case does not hide those after it.
TEST(ClientCsvFieldTest, EachTextIsStoredOrRefusedWithItsReason) {
  for (const FieldCase& c : kCases) {
    // Stays in force to the end of the loop body, so a failure in any check below names its field
    // and text. The text goes through ShownText because the cases hold raw control bytes and
    // broken UTF-8.
    SCOPED_TRACE(std::string(ClientFieldName(c.field)) + " '" + ShownText(c.text) + "'");
    // A new record for each case: with a shared one, a field written by an earlier case would no
    // longer hold its mark.
    ClientRecord record = MarkedRecord();
    std::string error;
    const bool stored = FieldToRecord(c.field, c.text, &record, &error);
    // Safe for an empty expectation too: index 0 of an empty std::string reads as a zero byte, so
    // a case such as a blank Name goes to the accepting branch.
    if (c.stored[0] == '!') {
      EXPECT_FALSE(stored);
      // Puts the marker back in front so that the whole message is compared, including the field's
      // name and the quoted input, and not just the fact of a refusal.
      EXPECT_EQ("!" + error, c.stored);
      // The refused field itself must still hold the mark at its length of four. A conversion that
      // blanked or partly filled the field before finding the fault would fail here.
      EXPECT_EQ(FieldText(record, c.field), "MARK");
      // FieldTextError gets no record, so it must reach the same verdict, in the same words, from
      // the field and text alone.
      EXPECT_EQ("!" + FieldTextError(c.field, c.text), c.stored);
    } else {
      EXPECT_TRUE(stored) << error;
      std::string want = c.stored;
      // "Acme Ltd" gains 48 blanks to reach Name's 56, and an accepted empty text becomes a field
      // full of blanks, not one of length zero. Since resize would also cut a longer text, an
      // expectation must not exceed the capacity.
      want.resize(ClientFieldCapacity(c.field), ' ');  // blank-filled to its capacity
      EXPECT_EQ(FieldText(record, c.field), want);
      // An empty string is how FieldTextError reports that the text would be accepted.
      EXPECT_EQ(FieldTextError(c.field, c.text), "");
    }
    // The other fields are left as they were.
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (static_cast<ClientField>(f) != c.field) {
        EXPECT_EQ(FieldText(record, static_cast<ClientField>(f)), "MARK");
      }
    }
    // A row of this one column (without a place for the numbers no field
    // takes) gives the same text or the same words.
    ColumnMap map;
    // The position in the list is the column and the value is the field's number, so this single
    // entry sends column 0 to the case's field.
    map.field_of_column = {static_cast<int>(c.field)};
    ClientRecord from_row;
    std::string row_error;
    // The view carries the text's length, so an embedded zero byte reaches RowToRecord as well. It
    // points into the table's own string, which outlives the call.
    const bool row_stored = RowToRecord(map, std::vector<std::string_view>{c.text}, &from_row, &row_error);
    EXPECT_EQ(row_stored, stored);
    // Branches on the row's own result. Should it differ from the single field's, the check above
    // has already failed, and the comparison here then shows what the row produced.
    if (row_stored) {
      // Only the mapped field is compared, because from_row was not marked beforehand. The value
      // in record has already been checked against the table.
      EXPECT_EQ(FieldText(from_row, c.field), FieldText(record, c.field));
    } else {
      // The row's message must be the field's message alone, with no row or column number added to
      // it.
      EXPECT_EQ(row_error, error);
    }
  }
}

// A text handed as a view into a longer buffer is read to the view's end
// only: the bytes after it (a delimiter, the next field) take no part.
TEST(ClientCsvFieldTest, AViewEndsWhereItEnds) {
  // The fields start at bytes 0, 5, 16 and 25. The e acute takes two bytes, 13 and 14, which is
  // why the date starts at 16; changing this text means recounting the offsets below.
  const std::string buffer = "  42,Acme Ltd\xC3\xA9,20240229,416-555-1234 x12;";
  const struct {
    ClientField field;
    // Both count bytes of UTF-8. Name is read once with 8 bytes, stopping just before the e acute,
    // and once with 10, taking in both its bytes; a size of 9 would split the character and leave
    // invalid UTF-8.
    size_t at, size;
    // There is no '!' form here, as each of these views must be accepted. The two phone cases
    // start at the same byte: 16 bytes include " x12" for kBusinessPhone, while 12 bytes stop
    // before it for kHomePhone, which would refuse an extension.
    std::string stored;
  } cases[] = {
      {kRefNo, 0, 4, "   42"},
      {kName, 5, 8, "Acme Ltd"},
      {kName, 5, 10, "Acme Ltd\x82"},
      {kEntryDate, 16, 8, "20240229"},
      {kBusinessPhone, 25, 16, "4165551234" "12   "},
      {kHomePhone, 25, 12, "4165551234"},
  };
  for (const auto& c : cases) {
    ClientRecord record = MarkedRecord();
    std::string error;
    // The substr is taken from a string_view and not from the string itself, which would return a
    // copy that ends where the field ends. With the view, the delimiter and next field really do
    // lie behind the text, so reading too far would change the result. A refusal ends the test,
    // since the record would then still hold only its mark.
    ASSERT_TRUE(FieldToRecord(c.field, std::string_view(buffer).substr(c.at, c.size), &record, &error))
        << error;
    std::string want = c.stored;
    // Fills "Acme Ltd" out to 56 and leaves the business phone as it is, its expectation being
    // written at the full 15 positions already.
    want.resize(ClientFieldCapacity(c.field), ' ');
    EXPECT_EQ(FieldText(record, c.field), want) << c.at;
  }
}

}  // namespace
}  // namespace folix
