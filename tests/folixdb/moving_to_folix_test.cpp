// Clients brought from where they were: the CSV exports of Outlook, Google
// Contacts (both forms) and Thunderbird, and a spreadsheet of the user's own
// columns, imported in one step as a user runs folixdb. The fixtures in
// exports/ are written by hand after each program's list of columns.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "exchange/csv.h"
#include "folixdb/folixdb_run.h"
#include "support/stored_phone.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

using Client = std::map<std::string, std::string>;

std::string Fixture(const std::string& name) {
  return ReadWholeFile(std::string(FOLIX_SOURCE_DIR) + "/tests/folixdb/exports/" + name);
}

// The clients of `base` as `folixdb export` writes them, by column name.
std::vector<Client> Exported(const std::string& base) {
  ToolRun run = RunFolixdb({"export", base});
  EXPECT_EQ(run.code, 0) << run.err;
  std::istringstream in(run.out);
  CsvReader reader(in);
  std::vector<std::string> header, row;
  std::string error;
  int line = 0;
  std::vector<Client> clients;
  if (!reader.Next(&header, &line, &error)) return clients;
  while (reader.Next(&row, &line, &error)) {
    Client c;
    // The telephone numbers in their stored digit positions.
    for (size_t i = 0; i < header.size() && i < row.size(); ++i) {
      c[header[i]] = IsPhoneColumn(header[i]) ? StoredPhone(row[i]) : row[i];
    }
    clients.push_back(c);
  }
  return clients;
}

class MovingToFolixTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;

  // Imports the fixture `file` into SHOP; every client must come in.
  std::vector<Client> Import(const std::string& file, const std::vector<std::string>& options = {}) {
    WriteWholeFile(file, Fixture(file));
    std::vector<std::string> args = {"import", "SHOP", file};
    args.insert(args.end(), options.begin(), options.end());
    last_ = RunFolixdb(args);
    EXPECT_EQ(last_.code, 0) << last_.out << last_.err;
    EXPECT_NE(last_.out.find(" rows refused"), std::string::npos) << last_.out;
    EXPECT_EQ(RunFolixdb({"check", "SHOP"}).code, 0);
    return Exported("SHOP");
  }
  ToolRun last_;
};

// One expected client: the fields that must hold what is given; the
// others must be empty unless listed.
void ExpectClient(const Client& got, const Client& want) {
  for (const auto& [field, value] : want) EXPECT_EQ(got.at(field), value) << field;
  for (const auto& [field, value] : got) {
    if (want.count(field) == 0) {
      EXPECT_EQ(value, "") << field << " of " << got.at("Name");
    }
  }
}

TEST_F(MovingToFolixTest, AnOutlookExportComesInWhole) {
  const std::vector<Client> clients = Import("outlook.csv");
  ASSERT_EQ(clients.size(), 2u);
  ExpectClient(clients[0], {{"Name", "Smith & Sons Ltd"},
                            {"RefNo", "1"},
                            {"BusinessPhone", "416555019912"},
                            {"FaxPhone", "4165550198"},
                            {"Address1", "12 High Street, Unit 4"},
                            {"Address2", "M5V 2T6 Toronto"},
                            {"Address3", "ON, Canada"},
                            {"Contact", "John Q. Smith, Managing Director"},
                            {"Remarks1", "Mobile: +1 416 555 0177"},
                            {"Remarks2", "Email: john@smith.example"},
                            {"Remarks3", "Prefers calls in the morning."}});
  // No company: the person is the name; the home address is the address;
  // a Spanish number fits no phone field and goes to the remarks.
  ExpectClient(clients[1], {{"Name", "Maria Garcia"},
                            {"RefNo", "2"},
                            {"Address1", "Calle Mayor 3"},
                            {"Address2", "28013 Madrid"},
                            {"Address3", "Spain"},
                            {"Remarks1", "Tel: +34 91 123 4567"},
                            {"Remarks2", "Email: maria@example.es"},
                            {"Remarks3", "Email: maria.garcia@example.org"}});
  // The columns no field holds are named once, on one line.
  EXPECT_NE(last_.err.find("read as columns of Outlook; no field holds the columns Title, Suffix, Department"),
            std::string::npos)
      << last_.err;
}

TEST_F(MovingToFolixTest, GoogleContactsInBothFormsComeInWhole) {
  std::vector<Client> clients = Import("google.csv");
  ASSERT_EQ(clients.size(), 2u);
  ExpectClient(clients[0], {{"Name", "Jones \"Best\" Foods"},
                            {"RefNo", "1"},
                            {"BusinessPhone", "6135551234"},
                            {"Address1", "5 Market Square"},
                            {"Address2", "K1P 1J1 Ottawa"},
                            {"Address3", "ON, Canada"},
                            {"Contact", "Peter Jones, Owner"},
                            {"Remarks1", "Mobile: +44 7700 900123"},
                            {"Remarks2", "Mobile: +44 7700 900456"},
                            {"Remarks3", "Email: peter@jonesfoods.example"}});
  // ł has no PC form: the nearest PC letter, and a warning names it.
  ExpectClient(clients[1], {{"Name", "Eva Nowak"},
                            {"RefNo", "2"},
                            {"Address1", "ul. Dluga 5"},
                            {"Address2", "00-238 Warszawa"},
                            {"Address3", "Poland"},
                            {"HomePhone", "0221234567"},  // ten digits fit the field
                            {"Remarks1", "Email: eva@example.pl"}});
  EXPECT_NE(last_.err.find("(Eva Nowak): written with the nearest PC letters for ł"), std::string::npos)
      << last_.err;

  ASSERT_EQ(RunFolixdb({"create", "SHOP", "--force"}).code, 0);
  clients = Import("google_older.csv");
  ASSERT_EQ(clients.size(), 1u);
  ExpectClient(clients[0], {{"Name", "Fischer Bau GmbH"},
                            {"RefNo", "1"},
                            {"BusinessPhone", "0301234567"},
                            {"Address1", "Hauptstra\xC3\x9F" "e 7"},
                            {"Address2", "10115 Berlin"},
                            {"Address3", "Germany"},
                            {"Contact", "Lena Fischer, Gesch\xC3\xA4" "ftsf\xC3\xBChrerin"},
                            {"FaxPhone", "0301234568"},
                            {"Remarks1", "Email: lena@fischer.example"}});
}

TEST_F(MovingToFolixTest, AThunderbirdAddressBookComesInWhole) {
  const std::vector<Client> clients = Import("thunderbird.csv");
  ASSERT_EQ(clients.size(), 1u);
  ExpectClient(clients[0], {{"Name", "Baker Brothers Bakery"},
                            {"RefNo", "1"},
                            {"BusinessPhone", "2125550123"},
                            {"Address1", "1 Baker Street"},
                            {"Address2", "10001 New York"},
                            {"Address3", "NY, USA"},
                            {"Contact", "Tom Baker, Head Baker"},
                            {"Remarks1", "Mobile: 917-555-0144"},
                            {"Remarks2", "Email: tom@bakery.example"},
                            {"Remarks3", "Order bread by Thursday"}});
}

TEST_F(MovingToFolixTest, ASpreadsheetOfOwnColumnsIsMappedByTheUser) {
  const std::string csv =
      "Firma,Ansprechpartner,Stra\xC3\x9F" "e,PLZ,Ort,Telefon,Umsatz\r\n"
      "M\xC3\xBCller GmbH,Hans M\xC3\xBCller,Hauptstra\xC3\x9F" "e 1,10115,Berlin,030-123-4567,120000\r\n"
      "B\xC3\xA4" "ckerei Sch\xC5\x91n,,Ring 2,1051,Budapest,,\r\n";
  WriteWholeFile("kunden.csv", csv);
  const std::string map =
      "Firma=Name,Ansprechpartner=Contact,Stra\xC3\x9F" "e=Address1,PLZ=Address2,Ort=Address2,Telefon=BusinessPhone";
  ToolRun run = RunFolixdb({"import", "SHOP", "kunden.csv", "--map", map});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("no field holds the columns Umsatz, left out"), std::string::npos) << run.err;
  const std::vector<Client> clients = Exported("SHOP");
  ASSERT_EQ(clients.size(), 2u);
  ExpectClient(clients[0], {{"Name", "M\xC3\xBCller GmbH"},
                            {"RefNo", "1"},
                            {"BusinessPhone", "0301234567"},
                            {"Address1", "Hauptstra\xC3\x9F" "e 1"},
                            {"Address2", "10115 Berlin"},
                            {"Contact", "Hans M\xC3\xBCller"}});
  // ő is written as the umlaut the PC has.
  ExpectClient(clients[1], {{"Name", "B\xC3\xA4" "ckerei Sch\xC3\xB6n"},
                            {"RefNo", "2"},
                            {"Address1", "Ring 2"},
                            {"Address2", "1051 Budapest"}});
  // --strict refuses the column no one mapped, as the import always did.
  run = RunFolixdb({"import", "OTHER", "kunden.csv", "--map", map, "--strict"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("unknown column 'Umsatz'"), std::string::npos) << run.err;
}

// The same spreadsheet as a German spreadsheet program saves it:
// semicolons and Windows-1252.
TEST_F(MovingToFolixTest, AGermanSpreadsheetSavedAsCp1252IsMappedToo) {
  WriteWholeFile("kunden.csv",
                 "Firma;Ansprechpartner;Stra\xDF" "e;PLZ;Ort;Telefon\r\n"
                 "M\xFCller GmbH;Hans M\xFCller;Hauptstra\xDF" "e 1;10115;Berlin;030-123-4567\r\n");
  const std::string map =
      "Firma=Name,Ansprechpartner=Contact,Stra\xC3\x9F" "e=Address1,PLZ=Address2,Ort=Address2,Telefon=BusinessPhone";
  ToolRun run = RunFolixdb({"import", "SHOP", "kunden.csv", "--encoding", "cp1252", "--map", map});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<Client> clients = Exported("SHOP");
  ASSERT_EQ(clients.size(), 1u);
  ExpectClient(clients[0], {{"Name", "M\xC3\xBCller GmbH"},
                            {"RefNo", "1"},
                            {"BusinessPhone", "0301234567"},
                            {"Address1", "Hauptstra\xC3\x9F" "e 1"},
                            {"Address2", "10115 Berlin"},
                            {"Contact", "Hans M\xC3\xBCller"}});
}

TEST_F(MovingToFolixTest, ADryRunShowsTheMappingAndStoresNothing) {
  WriteWholeFile("outlook.csv", Fixture("outlook.csv"));
  ToolRun run = RunFolixdb({"import", "SHOP", "outlook.csv", "--dry-run"});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* line : {"Columns of Outlook:", "  Company -> Name (the company)",
                           "  Mobile Phone -> a remark line (Mobile: ...)", "  left out: Title, Suffix",
                           "Client 1 (line 2):", "  Name: Smith & Sons Ltd", "  RefNo: (the next free one)",
                           "  Contact: John Q. Smith, Managing Director", "Client 2 (line 3):",
                           "Dry run: nothing stored"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_EQ(ReadWholeFile("SHOP.DBC"), "");  // no database made
}

TEST_F(MovingToFolixTest, ClientsWithoutARefNoTakeTheNextFreeOne) {
  ASSERT_EQ(RunFolixdb({"import", "SHOP", "-"}, "RefNo,Name\r\n5,Five\r\n65535,Last\r\n").code, 0);
  ToolRun run = RunFolixdb({"import", "SHOP", "-"}, "Name\r\nA\r\nB\r\n");
  ASSERT_EQ(run.code, 0) << run.err;
  std::map<std::string, std::string> names;
  for (const Client& c : Exported("SHOP")) names[c.at("Name")] = c.at("RefNo");
  // One above the highest in use passes 65535: the lowest free ones.
  EXPECT_EQ(names["A"], "1");
  EXPECT_EQ(names["B"], "2");
}

TEST_F(MovingToFolixTest, OnlyANameThatCannotBeStoredRefusesItsClient) {
  const std::string long_note(200, 'n');
  const std::string csv =
      "Company,First Name,Last Name,Notes,Business Phone\r\n"
      "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 Ltd,Ivan,Petrov,,\r\n"  // Cyrillic: no Latin form
      "Words Ltd,,,\"" + std::string(60, 'w') + " " + long_note + "\",67545678\r\n";
  WriteWholeFile("words.csv", csv);
  ToolRun run = RunFolixdb({"import", "SHOP", "words.csv"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("line 2: Name holds a character without a PC form"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the notes were cut after 2 remark lines"), std::string::npos) << run.err;
  const std::vector<Client> clients = Exported("SHOP");
  ASSERT_EQ(clients.size(), 1u);
  // The 8-digit number fits no phone field: it is kept in a remark line,
  // and the notes wrap over the lines still free.
  EXPECT_EQ(clients[0].at("Remarks1"), "Tel: 67545678");
  EXPECT_EQ(clients[0].at("Remarks2"), std::string(56, 'w'));
  EXPECT_EQ(clients[0].at("Remarks3"), "wwww");
}

}  // namespace
}  // namespace folix::testing
