// A record's CSV row appended straight to text is the row CsvRow makes of
// RecordToRow: quoting, trailing blanks, the RefNo as a plain number and
// the PC character set in UTF-8 alike.
#include <string>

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
