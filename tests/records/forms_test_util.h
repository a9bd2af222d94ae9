// Shared helpers of the entry form and scan screen tests: sessions of the
// whole program in the headless harness, and the clients they leave in the
// database files, read back through folixdb's CSV export.
#ifndef FOLIX_TESTS_RECORDS_FORMS_TEST_UTIL_H_
#define FOLIX_TESTS_RECORDS_FORMS_TEST_UTIL_H_

#include <map>
#include <string>
#include <vector>

#include "support/folixdb_runner.h"
#include "support/stored_phone.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {

// The opening screen's "Start a new database", taking the offered name
// CLIENTS.
inline constexpr char kCreateClients[] = "S<Enter>";

// The columns of folixdb's export.
inline constexpr char kCsvHeader[] =
    "Name,RefNo,BusinessPhone,FaxPhone,HomePhone,Address1,Address2,Address3,"
    "Contact,EntryDate,Remarks1,Remarks2,Remarks3\n";

// One exported client, its fields by column name.
using ClientRow = std::map<std::string, std::string>;

// Splits CSV text (RFC 4180 quoting) into rows of fields.
inline std::vector<std::vector<std::string>> SplitCsv(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        row.push_back(field);
        rows.push_back(row);
      }
      row.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (any || !field.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// The clients of database `name` in `order`, read through folixdb export,
// the telephone numbers in their stored digit positions.
inline std::vector<ClientRow> ExportedClients(const std::string& name,
                                              const std::string& order = "refno") {
  std::vector<std::vector<std::string>> rows = SplitCsv(ExportClients(name, order));
  std::vector<ClientRow> clients;
  if (rows.empty()) return clients;
  for (size_t r = 1; r < rows.size(); ++r) {
    ClientRow client;
    for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) {
      const std::string& column = rows[0][c];
      client[column] = IsPhoneColumn(column) ? StoredPhone(rows[r][c]) : rows[r][c];
    }
    clients.push_back(client);
  }
  return clients;
}

// The names of `clients`, in their order.
inline std::vector<std::string> Names(const std::vector<ClientRow>& clients) {
  std::vector<std::string> names;
  for (const ClientRow& c : clients) names.push_back(c.at("Name"));
  return names;
}

// How many times the message line came to show `text`: presented screens
// whose row 25 holds it, each unbroken run of them counted once.
inline int TimesShown(const PresentLog& log, std::string_view text) {
  int times = 0;
  bool showing = false;
  for (const ScreenImage& screen : log.Presented()) {
    bool now = RawRow(screen, 25).find(text) != std::string::npos;
    if (now && !showing) ++times;
    showing = now;
  }
  return times;
}

// Row `row` of the work window (the screen row below it, while the top line
// is shown) in a snapshot.
inline std::string FormRow(const ScreenImage& screen, int row) {
  return screen.RowText(row + 1);
}

// The bytes of `width` cells from column `col` of work window row `row` in a
// snapshot (code page 437), trailing blanks dropped.
inline std::string CellsAt(const ScreenImage& screen, int col, int row, int width) {
  std::string value;
  for (int x = col; x < col + width && x <= 80; ++x)
    value += static_cast<char>(screen.CharAt(x, row + 1));
  while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.pop_back();
  return value;
}

// The customer name on the form of a snapshot.
inline std::string NameShown(const ScreenImage& screen) { return CellsAt(screen, 21, 3, 56); }
// The RefNo field as displayed (5 characters, leading blanks kept).
inline std::string RefNoShown(const ScreenImage& screen) {
  std::string value;
  for (int x = 21; x < 26; ++x) value += static_cast<char>(screen.CharAt(x, 6));
  return value;
}
// The first address line on the form.
inline std::string Address1Shown(const ScreenImage& screen) { return CellsAt(screen, 21, 9, 56); }
// The record number shown right of the entry date.
inline std::string RecordNumberShown(const ScreenImage& screen) {
  return CellsAt(screen, 40, 21, 41);
}

}  // namespace folix

#endif  // FOLIX_TESTS_RECORDS_FORMS_TEST_UTIL_H_
