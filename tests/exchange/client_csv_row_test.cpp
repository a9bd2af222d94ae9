// A record's CSV row appended straight to text is the row CsvRow makes of
// RecordToRow: quoting, trailing blanks, the RefNo as a plain number and
// the PC character set in UTF-8 alike.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/client_csv.h"
#include "exchange/csv.h"
#include "store/store_fixture.h"

namespace folix {
namespace {

class ClientCsvRowTest : public StoreTest {};

TEST_F(ClientCsvRowTest, AppendedRowIsTheRowOfTheFields) {
  const struct {
    const char* ref_no;
    const char* name;
    const char* remark;
  } cases[] = {
      {"   42", "Plain Name", ""},
      {"   42", "Smith, \"Jr\"", "two\r\nlines"},
      {"   42", "M\x81ller \xE1", "caf\x82"},  // u umlaut, sharp s, e acute in code page 437
      {"   42", "Semi; colon", "tab\there"},
      {"   42", "Bell\x07 and delete\x7F", "  leading blanks"},
      {"   42", "   ", "trailing blanks   "},
      {"00042", "Leading zeros in the RefNo", ""},   // a RefNo another program stored
      {"42   ", "A RefNo on the left", ""},
      {"     ", "No RefNo", ""},
      {"4 2  ", "A RefNo with a blank inside", ""},
      {"65535", "The highest RefNo", ""},
  };
  for (const char delimiter : {',', ';'}) {
    for (const auto& c : cases) {
      ClientRecord r = Client(c.ref_no, c.name);
      SetFieldText(&r, ClientField::kRemarks1, c.remark);
      std::string row = "start;";
      AppendRecordRow(r, &row, delimiter);
      EXPECT_EQ(row, "start;" + CsvRow(RecordToRow(r), delimiter)) << c.name << " with " << delimiter;
    }
  }
}

// The row of a record as its fields give it one by one: each phone in its
// display form, each other field as RecordToRow holds it, each quoted as
// CSV needs.
std::string RowOfFields(const ClientRecord& r, char delimiter) {
  const std::vector<std::string> fields = RecordToRow(r);
  std::string row;
  for (int f = 0; f < kClientFieldCount; ++f) {
    const ClientField field = static_cast<ClientField>(f);
    const bool phone = field == ClientField::kBusinessPhone || field == ClientField::kFaxPhone ||
                       field == ClientField::kHomePhone;
    if (f > 0) row += delimiter;
    AppendCsvField(phone ? PhoneDisplayText(FieldText(r, field), field) : fields[f], &row, delimiter);
  }
  return row + "\r\n";
}

// Rows are built sixteen and eight bytes at a time: texts that end on
// either side of those steps, with the bytes that need quoting or another
// form at every place, length bytes that leave bytes behind the text or
// claim more than the field holds, and phones of every shape come out as
// their fields give them.
TEST_F(ClientCsvRowTest, EveryShapeOfFieldGivesTheRowOfItsFields) {
  std::vector<ClientRecord> records;
  const ClientRecord base = Client("   42", "Base");
  // Texts of every length up to the capacity, blank-filled behind, with a
  // byte of each kind at the text's first, middle and last place.
  for (const char odd : {'a', ',', ';', '"', '\x01', '\x0C', '\x7F', '\x81', '\xFF', ' '}) {
    for (size_t length = 0; length <= 56; ++length) {
      for (const size_t at : {size_t{0}, length / 2, length == 0 ? 0 : length - 1}) {
        std::string text(length, 'x');
        if (length > 0) text[at] = odd;
        ClientRecord r = base;
        std::string filled = text;
        filled.resize(56, ' ');
        SetFieldText(&r, ClientField::kAddress2, filled);
        SetFieldText(&r, ClientField::kEntryDate, text.substr(0, 8));
        records.push_back(r);
      }
    }
  }
  // Length bytes: below the capacity with other bytes behind the text, and
  // above it (a damaged file).
  for (const uint8_t length : {0, 1, 15, 16, 17, 40, 55, 56, 57, 200, 255}) {
    ClientRecord r = base;
    std::memset(r.Contact.chars, ',', sizeof r.Contact.chars);
    std::memcpy(r.Contact.chars, "Attn Somebody", 13);
    r.Contact.length = length;
    r.BusinessPhone.length = length;  // phone digits behind the length are no part of it
    std::memcpy(r.BusinessPhone.chars, "416555123412345", 15);
    r.RefNo.length = length;
    records.push_back(r);
  }
  // Phones of every shape.
  for (const char* phone : {"", "4165551234", "416555123412345", "   5551234", "   5551234123", "4165551234 12",
                            "41655512", "   555 234", "41A5551234", "4165551234   45", "416555123412 45",
                            "          ", "0000000000", "999999999999999", "41\x82" "5551234", "4165551234\x1B]0;x"}) {
    for (const ClientField field : {ClientField::kBusinessPhone, ClientField::kFaxPhone, ClientField::kHomePhone}) {
      ClientRecord r = base;
      SetFieldText(&r, field, phone);
      records.push_back(r);
    }
  }
  for (const char delimiter : {',', ';'}) {
    for (const ClientRecord& r : records) {
      std::string row = "start;";
      AppendRecordRow(r, &row, delimiter);
      ASSERT_EQ(row, "start;" + RowOfFields(r, delimiter))
          << ShownText(std::string(FieldText(r, ClientField::kAddress2))) << " / "
          << ShownText(std::string(FieldText(r, ClientField::kContact))) << " with " << delimiter;
    }
  }
}

// The telephone numbers as rows show them, regular and not.
TEST_F(ClientCsvRowTest, PhonesInTheirDisplayForm) {
  const struct {
    ClientField field;
    const char* stored;
    const char* shown;
  } cases[] = {
      {ClientField::kBusinessPhone, "4165551234", "416-555-1234"},
      {ClientField::kBusinessPhone, "416555123412345", "416-555-1234 x12345"},
      {ClientField::kBusinessPhone, "4165551234 12", "416-555-1234 ex: 12"},
      {ClientField::kBusinessPhone, "416555123412 34", "416-555-1234 ex:12 34"},
      {ClientField::kBusinessPhone, "   5551234", "555-1234"},
      {ClientField::kBusinessPhone, "", ""},
      {ClientField::kFaxPhone, "41A5551234", "41A-555-1234"},
      {ClientField::kFaxPhone, "41655512", "416-555-12"},
      {ClientField::kFaxPhone, "   555 234", "   -555- 234"},
      {ClientField::kHomePhone, "          ", ""},
      {ClientField::kHomePhone, "12345678901234", "123-456-7890"},
      // A damaged file's bytes: a control as '?', the PC character set in UTF-8.
      {ClientField::kFaxPhone, "41\x1B" "5551234", "41?-555-1234"},
      {ClientField::kBusinessPhone, "4165551234\x1B]0;x", "416-555-1234 ex:?]0;x"},
      {ClientField::kHomePhone, "41\x82" "5551234", "41\xC3\xA9-555-1234"},
  };
  for (const auto& c : cases) {
    bool regular = false;
    EXPECT_EQ(PhoneDisplayText(c.stored, c.field, &regular), c.shown) << c.stored;
  }
}

}  // namespace
}  // namespace folix
