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
    const char* name;
    const char* remark;
  } cases[] = {
      {"Plain Name", ""},
      {"Smith, \"Jr\"", "two\r\nlines"},
      {"M\x81ller \xE1", "caf\x82"},  // u umlaut, sharp s, e acute in code page 437
  };
  for (const auto& c : cases) {
    ClientRecord r = Client("42", c.name);
    SetFieldText(&r, ClientField::kRemarks1, c.remark);
    std::string row = "start;";
    AppendRecordRow(r, &row);
    EXPECT_EQ(row, "start;" + CsvRow(RecordToRow(r))) << c.name;
  }
}

}  // namespace
}  // namespace folix
