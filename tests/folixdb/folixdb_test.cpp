// folixdb as a user runs it: create, import, export, delete, check, rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

#include "folixdb/folixdb_run.h"
#include "folixdb/format_reader.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

// The full header of an export, 13 columns in their fixed order. A row under it needs 12 commas,
// empty fields included; a row with fewer fields is refused.
const char kHeader[] =
    "Name,RefNo,BusinessPhone,FaxPhone,HomePhone,Address1,Address2,Address3,"
    "Contact,EntryDate,Remarks1,Remarks2,Remarks3\r\n";

// The tests name their files without a path and count on starting with no CLIENTS database. A
// database left by another test would make create refuse, take up RefNos and shift the record
// numbers that many checks rely on.
class FolixdbTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;

  // Reads the data file straight from its bytes, apart from the commands under test. The file is a
  // row of 529-byte slots with the header in slot 0, so record n starts at byte n * 529 and an
  // empty database is exactly 529 bytes long.
  static reader::RecordContainer Data(const std::string& base = "CLIENTS") {
    return reader::ReadContainer(base + ".DBC", 529);
  }
  // Reads one index of CLIENTS. The slot size follows from the key length: 42 * (5 + 9) + 5 = 593
  // for the RefNo index, 42 * (8 + 9) + 5 = 719 for an 8-character key. These are also the sizes
  // of the empty files after create. dups says whether equal keys are allowed, which holds for
  // names but not for RefNos.
  static reader::IndexContents Index(const std::string& ext, int key_length, bool dups) {
    reader::RecordContainer file =
        reader::ReadContainer("CLIENTS." + ext, static_cast<uint16_t>(42 * (key_length + 9) + 5));
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_EQ(file.problem, "");
    return reader::ReadIndex(file, key_length, dups);
  }
  static std::string Csv(const std::vector<std::string>& rows) {
    std::string text = kHeader;
    for (const std::string& r : rows) text += r + "\r\n";
    return text;
  }
};

TEST_F(FolixdbTest, CreateWritesFourEmptyFiles) {
  // The name is given in small letters, yet the files read below are CLIENTS.*: the command folds
  // a database name to capitals.
  ToolRun run = RunFolixdb({"create", "clients"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadWholeFile("CLIENTS.DBC").size(), 529u);
  EXPECT_EQ(ReadWholeFile("CLIENTS.IXR").size(), 593u);
  EXPECT_EQ(ReadWholeFile("CLIENTS.IXD").size(), 719u);
  EXPECT_EQ(ReadWholeFile("CLIENTS.IXN").size(), 719u);
  reader::RecordContainer data = Data();
  EXPECT_EQ(data.problem, "");
  // With no record freed yet the chain is empty: -1 stands for "no record" here, as it does in the
  // link of the last record of a chain.
  EXPECT_EQ(data.header.first_free, -1);
  EXPECT_EQ(data.header.free_count, 0);
  EXPECT_EQ(data.header.root_page, 0);
  EXPECT_EQ(Index("IXR", 5, false).entries.size(), 0u);

  // A second create must not wipe a database by accident. It is refused with status 1, even though
  // the name is now written in the other case, and only --force starts over.
  run = RunFolixdb({"create", "CLIENTS"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("exists"), std::string::npos) << run.err;
  EXPECT_EQ(RunFolixdb({"create", "CLIENTS", "--force"}).code, 0);
}

TEST_F(FolixdbTest, ImportThenExportGivesTheClientsBack) {
  // Columns in another order and case, some missing; quoting; an accented
  // name; telephone numbers with and without their mask.
  std::string csv =
      "refno,NAME,EntryDate,Remarks1,BusinessPhone,FaxPhone\r\n"
      "12,\"Smith, Jones & Co\",1990-01-05,\"said \"\"hi\"\"\",416-555-1234 ex:12,4165550000\r\n"
      "7,C\xC3\xB4t\xC3\xA9 Caf\xC3\xA9,19991231,,,\r\n"
      "65535,Zed,,,\"   555 1234\",\r\n";
  ToolRun run = RunFolixdb({"import", "clients", "-"}, csv);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("3 clients stored, 0 rows refused"), std::string::npos) << run.out;

  run = RunFolixdb({"export", "CLIENTS"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Telephone numbers in their display form, so that a spreadsheet keeps
  // them as text; digits the form cannot hold along the entry mask.
  std::string expected = std::string(kHeader) +
      "\"Smith, Jones & Co\",12,416-555-1234 x12,416-555-0000,,,,,,19900105,\"said \"\"hi\"\"\",,\r\n"
      "C\xC3\xB4t\xC3\xA9 Caf\xC3\xA9,7,,,,,,,,19991231,,,\r\n"
      "Zed,65535,   -555- 123 ex:4,,,,,,,,,,\r\n";
  // The third number shows how text without a full number is kept, character by character: "   555
  // 1234" splits into a blank area code, "555", " 123" and "4", which the mask shows as "   -555-
  // 123 ex:4". The first number has all its digits, so its extension comes out in the short form
  // x12. Rows come in record order, not by RefNo.
  EXPECT_EQ(run.out, expected);

  // The stored bytes: code page 437, blank-filled, RefNo right-aligned.
  std::vector<reader::Client> clients = reader::ReadClients(Data());
  ASSERT_EQ(clients.size(), 3u);
  // Each accented letter takes two bytes in the UTF-8 input and one in code page 437 (0x93 for ô,
  // 0x82 for é), so the nine letters and blanks of the name are nine stored bytes.
  EXPECT_EQ(clients[1].fields["Name"].substr(0, 9), "C\x93t\x82 Caf\x82");
  EXPECT_EQ(clients[1].fields["Name"].size(), 56u);
  EXPECT_EQ(clients[1].fields["RefNo"], "    7");
  // The phone field is 15 characters without punctuation: ten digits, then the extension from the
  // eleventh on, so 416-555-1234 ex:12 becomes 4165551234, 12 and three blanks.
  EXPECT_EQ(clients[0].fields["BusinessPhone"], "416555123412   ");
  // A missing date is stored as eight blanks and exported as an empty field.
  EXPECT_EQ(clients[2].fields["EntryDate"], "        ");
  EXPECT_EQ(clients[2].reserved1, "       ");

  // Round trip: import the export into an empty database, export again.
  ASSERT_EQ(RunFolixdb({"import", "COPY", "-"}, run.out).code, 0);
  // Equal output shows that import reads back what export writes, including the odd masked number,
  // the quoted quotes and the empty date. If a display form were read differently from how it was
  // written, the second export would differ.
  ToolRun again = RunFolixdb({"export", "COPY"});
  EXPECT_EQ(again.out, run.out);
}

TEST_F(FolixdbTest, ExportOrders) {
  std::string csv = Csv({"Baker,30,,,,,,,,1992-01-01,,,", "able,10,,,,,,,,1993-01-01,,,",
                         "Charlie,20,,,,,,,,1991-01-01,,,"});
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, csv).code, 0);
  // Boils an export down to the first letter of each client in turn. The first getline drops the
  // header row.
  auto names = [](const std::string& out) {
    std::istringstream in(out);
    std::string line, order;
    std::getline(in, line);
    while (std::getline(in, line)) order += line.substr(0, 1);
    return order;
  };
  EXPECT_EQ(names(RunFolixdb({"export", "CLIENTS"}).out), "BaC");
  EXPECT_EQ(names(RunFolixdb({"export", "CLIENTS", "--order", "record"}).out), "BaC");
  // The name order ignores case. By plain byte values the small "able" would come after "Charlie"
  // and give BCa.
  EXPECT_EQ(names(RunFolixdb({"export", "CLIENTS", "--order", "name"}).out), "aBC");
  EXPECT_EQ(names(RunFolixdb({"export", "CLIENTS", "--order", "refno"}).out), "aCB");
  // Also covers the --order=value spelling. The dates are 1991 for Charlie, 1992 for Baker and
  // 1993 for able, so this order differs from the other three.
  EXPECT_EQ(names(RunFolixdb({"export", "CLIENTS", "--order=date"}).out), "CBa");
  EXPECT_EQ(RunFolixdb({"export", "CLIENTS", "--order", "size"}).code, 2);
}

// A database of many clients is exported with its rows made on a second
// thread while the walk reads on: every client once, in the order asked
// for, the CSV the same as the rows in record order rearranged, the JSON
// of as many clients.
TEST_F(FolixdbTest, ALargeExportHasEveryClientInItsOrder) {
  const int kClients = 5000;
  std::vector<std::string> rows;
  for (int i = 1; i <= kClients; ++i) {
    // 7919 shares no factor with 5000, so the 5000 RefNos are all different and cover 1 to 5000; i
    // = 1 gives 2920, i = 2 gives 839. A kClients divisible by 7919 would repeat RefNos, and
    // import would refuse those rows.
    const int ref = (i * 7919) % kClients + 1;  // RefNos in another order than the records
    // The comma in both name forms forces quotes around the field, which the key functions below
    // count on. The names also make many ties on purpose: the first eight characters of a Jones
    // are always "Jones, C", those of a Smith end in one digit.
    const std::string name = (i % 3 == 0 ? "Smith, " : "Jones, Co ") + std::to_string((i * 31) % 977);
    rows.push_back("\"" + name + "\"," + std::to_string(ref) + ",4165551234,,,\"Main St, " + std::to_string(i) +
                   "\",,,,2001" + (i % 2 == 0 ? "0115" : "1231") + ",,,");
  }
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, Csv(rows)).code, 0);
  // Splits at the line feed and leaves the carriage return on each line. That does no harm, as the
  // lines compared with each other come from two exports cut the same way.
  const auto lines_of = [](const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  ToolRun by_record = RunFolixdb({"export", "CLIENTS", "--order", "record"});
  ASSERT_EQ(by_record.code, 0) << by_record.err;
  std::vector<std::string> records = lines_of(by_record.out);
  ASSERT_EQ(records.size(), static_cast<size_t>(kClients + 1));
  records.erase(records.begin());  // the header
  // Each order as the indexes keep it: the key, then the record number.
  const auto name_key = [](const std::string& row) {
    std::string key = row.substr(1, 8);  // after the opening quote
    // The cast to unsigned char matters: toupper has undefined behaviour for a negative value
    // other than EOF, and char may be signed.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  };
  // The first quote followed by a comma ends the name, as the names hold no quotes. stoi then
  // stops by itself at the comma after the number.
  const auto ref_no = [](const std::string& row) { return std::stoi(row.substr(row.find("\",") + 2)); };
  // Finds the date by the first run of four commas. The empty fax and home numbers after the phone
  // give only three, because the quoted address follows; the three empty fields between address
  // and date give four. Filling in one of these columns above would break this.
  const auto date = [](const std::string& row) { return row.substr(row.find(",,,,") + 4, 8); };
  const struct {
    const char* order;
    std::function<bool(const std::string&, const std::string&)> before;
  } orders[] = {
      {"name", [&](const std::string& a, const std::string& b) { return name_key(a) < name_key(b); }},
      {"refno", [&](const std::string& a, const std::string& b) { return ref_no(a) < ref_no(b); }},
      {"date", [&](const std::string& a, const std::string& b) { return date(a) < date(b); }},
  };
  for (const auto& o : orders) {
    std::vector<std::string> want = records;
    // Must be stable: the wanted order among equal keys is the record order, and the rows start
    // out in it. With only two dates in the data, about half of all rows tie in the date order, so
    // a plain sort could fail the comparison for no good reason.
    std::stable_sort(want.begin(), want.end(), o.before);
    ToolRun run = RunFolixdb({"export", "CLIENTS", "--order", o.order});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> got = lines_of(run.out);
    // Stops before the erase, which is undefined on an empty vector.
    ASSERT_FALSE(got.empty());
    got.erase(got.begin());
    EXPECT_EQ(got, want) << o.order;
  }
  ToolRun json = RunFolixdb({"export", "CLIENTS", "--order", "name", "--format", "json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const std::vector<std::string> objects = lines_of(json.out);
  // Relies on the JSON being written with one client a line and the brackets on lines of their
  // own: 5000 + 2 lines.
  ASSERT_EQ(objects.size(), static_cast<size_t>(kClients + 2));  // "[", the clients, "]"
  EXPECT_EQ(objects.front(), "[");
  EXPECT_EQ(objects.back(), "]");
}

TEST_F(FolixdbTest, BadRowsAreReportedAndSkipped) {
  std::string csv = Csv({
      "Good One,1,,,,,,,,1990-01-05,,,",                  // line 2
      "Zero,0,,,,,,,,,,,",                                  // line 3
      "Big,65536,,,,,,,,,,,",                               // line 4
      "Word,twelve,,,,,,,,,,,",                             // line 5
      "Again,1,,,,,,,,,,,",                                 // line 6: duplicate
      "Feb,2,,,,,,,,2023-02-29,,,",                         // line 7
      std::string(57, 'x') + ",3,,,,,,,,,,,",               // line 8
      "Euro \xE2\x82\xAC,4,,,,,,,,,,,",                     // line 9
      "Short,5,,",                                          // line 10
      "Phone,6,(416) 555-1234,,,,,,,,,,",                   // line 11
      "Good Two,7,,,,,,,,,,,",                              // line 12
      "Latin1 caf\xE9,8,,,,,,,,,,,",                         // line 13
  });
  ToolRun run = RunFolixdb({"import", "CLIENTS", "-"}, csv);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("3 clients stored, 9 rows refused"), std::string::npos) << run.out;
  const char* expected[] = {
      "line 3: RefNo '0' is not a number from 1 to 65535",
      "line 4: RefNo '65536'",
      "line 5: RefNo 'twelve'",
      "line 6: RefNo 1 is already in use",
      "line 7: EntryDate '2023-02-29' is not a date that exists",
      "line 8: Name is 57 characters long, longer than its 56",
      "line 9: Name holds a character without a code page 437 form",
      "line 10: the row has 4 fields, the header 13",
      "line 13: Name is not valid UTF-8 text; not stored (a file saved in another character set "
      "is read with --encoding cp1252, latin1 or cp437)",
  };
  for (const char* e : expected) EXPECT_NE(run.err.find(e), std::string::npos) << e << "\n" << run.err;
  EXPECT_EQ(run.err.find("line 2:"), std::string::npos);
  EXPECT_EQ(run.err.find("line 12:"), std::string::npos);
  // A number that fits no phone field refuses nothing: it is kept in a
  // remark line.
  EXPECT_EQ(run.err.find("line 11:"), std::string::npos);
  std::vector<reader::Client> clients = reader::ReadClients(Data());
  ASSERT_EQ(clients.size(), 3u);
  EXPECT_EQ(clients[1].fields["RefNo"], "    6");
  EXPECT_EQ(clients[1].fields["BusinessPhone"], std::string(15, ' '));
  // "Tel: " is 5 characters and the number 14, so the twentieth is already the blank fill: the
  // number was kept as typed, with nothing after it.
  EXPECT_EQ(clients[1].fields["Remarks1"].substr(0, 20), "Tel: (416) 555-1234 ");
  EXPECT_EQ(clients[2].fields["RefNo"], "    7");
  // The refused rows left nothing behind in the indexes, not even the duplicate RefNo or the rows
  // that failed on a later field.
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
}

TEST_F(FolixdbTest, ARowSpanningLinesIsNumberedByItsFirstLine) {
  std::string csv = Csv({"\"Two\nLines\",1,,,,,,,,,,,", "Bad,0,,,,,,,,,,,", "\"Open,2"});
  ToolRun run = RunFolixdb({"import", "CLIENTS", "-"}, csv);
  EXPECT_NE(run.err.find("line 2: Name holds a character without a code page 437 form"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 4: RefNo '0'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 5: a quoted field is not closed"), std::string::npos) << run.err;
}

TEST_F(FolixdbTest, AHeaderThatCannotBeReadStoresNothing) {
  // Faults of the header, met before any row is looked at. Column names are compared without
  // regard to case, so RefNo and refno are the same column twice. With --map, the left side must
  // be a column of the file and the right side a field of the database.
  struct Case { std::string csv, message; std::vector<std::string> options; } cases[] = {
      {"Name,RefNo,Adress1\r\nA,1,x\r\n", "unknown column 'Adress1'", {"--strict"}},
      {"RefNo,Name,refno\r\n1,A,2\r\n", "appears twice", {}},
      {"Contact,Address1\r\nB,C\r\n", "no column of the header names the client", {}},
      {"Name\r\nA\r\n", "--map: the header has no column 'Kunde'", {"--map", "Kunde=Name"}},
      {"Kunde\r\nA\r\n", "--map: 'Firma' is no field", {"--map", "Kunde=Firma"}},
      {"", "is empty", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import", "NEWDB", "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolRun run = RunFolixdb(args, c.csv);
    EXPECT_EQ(run.code, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The same name serves each case, so a case that created the database would also spoil the
    // ones after it. A database that had been created would have at least its 529-byte header
    // here.
    EXPECT_EQ(ReadWholeFile("NEWDB.DBC"), "") << c.message;  // not created
  }
  // A byte-order mark before the header is fine.
  EXPECT_EQ(RunFolixdb({"import", "NEWDB", "-"}, "\xEF\xBB\xBFRefNo,Name\r\n1,A\r\n").code, 0);
}

TEST_F(FolixdbTest, ImportReadsAFileAndAddsToAnExistingDatabase) {
  WriteWholeFile("one.csv", Csv({"A,1,,,,,,,,,,,"}));
  WriteWholeFile("two.csv", Csv({"B,2,,,,,,,,,,,", "C,1,,,,,,,,,,,"}));
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "one.csv"}).code, 0);
  // RefNos must be unique in the whole database and not just within one import: B goes in, while C
  // is refused because A took RefNo 1 in the run before.
  ToolRun run = RunFolixdb({"import", "CLIENTS", "two.csv"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("1 clients stored, 1 rows refused"), std::string::npos);
  // A source that cannot be read, be it a missing file or a folder, ends with status 3, apart from
  // the 1 for rows refused.
  EXPECT_EQ(RunFolixdb({"import", "CLIENTS", "nothere.csv"}).code, 3);
  EXPECT_EQ(RunFolixdb({"import", "CLIENTS", "."}).code, 3);
}

TEST_F(FolixdbTest, DeleteKeepsTheDataAndFreedRecordsAreReusedLastFirst) {
  std::vector<std::string> rows;
  // In an empty database, row i becomes record i. RefNo and record number are therefore the same
  // here, and the checks below use one for the other.
  for (int i = 1; i <= 50; ++i) rows.push_back("Client " + std::to_string(i) + "," + std::to_string(i) + ",,,,,,,,,,,");
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, Csv(rows)).code, 0);
  ToolRun run = RunFolixdb({"delete", "CLIENTS", "20"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("deleted client RefNo 20 (record 20): Client 20"), std::string::npos) << run.out;
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "30"}).code, 0);
  EXPECT_EQ(RunFolixdb({"delete", "CLIENTS", "30"}).code, 1);  // gone already
  // RefNo 0 lies outside 1 to 65535 and is a mistake on the command line, status 2; a RefNo that
  // could exist but does not gives 1.
  EXPECT_EQ(RunFolixdb({"delete", "CLIENTS", "0"}).code, 2);

  reader::RecordContainer data = Data();
  // Freed records form a stack: the header points to the one freed last, 30, whose link leads to
  // 20, whose link is -1 and ends the chain.
  EXPECT_EQ(data.header.first_free, 30);
  EXPECT_EQ(data.header.free_count, 2);
  reader::FreeChain chain = reader::WalkFreeChain(data);
  EXPECT_EQ(chain.problem, "");
  EXPECT_EQ(chain.records, (std::vector<int32_t>{30, 20}));
  std::vector<reader::Client> clients = reader::ReadClients(data);
  // The reader returns freed records as well, so clients[n - 1] is record n even after deletes.
  EXPECT_EQ(clients[19].fields["Name"].substr(0, 9), "Client 20");  // data kept
  EXPECT_EQ(clients[19].link, -1);
  // The second value of an index entry is the record number, and no entry may still lead to a
  // freed record.
  for (const auto& [key, ref] : Index("IXR", 5, false).entries) {
    EXPECT_TRUE(ref != 20 && ref != 30) << key;
  }
  EXPECT_EQ(Index("IXN", 8, true).entries.size(), 48u);
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);

  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"},
                       Csv({"New A,100,,,,,,,,,,,", "New B,101,,,,,,,,,,,", "New C,102,,,,,,,,,,,"})).code, 0);
  clients = reader::ReadClients(Data());
  // Three clients came in but the file grew by one record, from 50 to 51. New A took record 30 and
  // New B record 20, off the top of the chain; New C found the chain empty and was appended.
  ASSERT_EQ(clients.size(), 51u);
  EXPECT_EQ(clients[29].fields["Name"].substr(0, 5), "New A");
  EXPECT_EQ(clients[19].fields["Name"].substr(0, 5), "New B");
  EXPECT_EQ(clients[50].fields["Name"].substr(0, 5), "New C");
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
}

TEST_F(FolixdbTest, CheckFindsADamagedIndexAndRebuildMendsIt) {
  std::vector<std::string> rows;
  // Only 13 different names for 100 clients, so each key is in the name index seven or eight times
  // and the rebuild has to cope with equal keys.
  for (int i = 1; i <= 100; ++i) rows.push_back("N" + std::to_string(i % 13) + "," + std::to_string(i) + ",,,,,,,,,,,");
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, Csv(rows)).code, 0);
  ToolRun run = RunFolixdb({"check", "CLIENTS"});
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("100 clients in use"), std::string::npos) << run.out;
  // A sound database gets one line of output and nothing more.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);

  // Page 1 of the name index claims 50 items.
  std::string ixn = ReadWholeFile("CLIENTS.IXN");
  // Slot 0 of the index is its header, so page 1 begins at byte 719, the slot size for an
  // 8-character key.
  ixn[719] = 50;
  WriteWholeFile("CLIENTS.IXN", ixn);
  run = RunFolixdb({"check", "CLIENTS"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("CLIENTS.IXN"), std::string::npos) << run.out;

  run = RunFolixdb({"rebuild", "CLIENTS"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("100 clients indexed"), std::string::npos) << run.out;
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
  EXPECT_EQ(Index("IXN", 8, true).entries.size(), 100u);
}

TEST_F(FolixdbTest, RebuildReportsDuplicateRefNos) {
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"},
                       Csv({"Able,3,,,,,,,,,,,", "Baker,4,,,,,,,,,,,", "Cole,5,,,,,,,,,,,"})).code, 0);
  std::string dbc = ReadWholeFile("CLIENTS.DBC");
  // Record 3 starts at 3 * 529 = 1587 and its RefNo 61 bytes further on: a length byte of 5, then
  // the five right-aligned characters. Six bytes replace six, so nothing behind them moves. The
  // change goes around the commands because import would refuse the duplicate.
  dbc.replace(3 * 529 + 61, 6, std::string("\x05    3", 6));  // record 3 gets RefNo 3
  WriteWholeFile("CLIENTS.DBC", dbc);
  ToolRun check = RunFolixdb({"check", "CLIENTS"});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("records 1 and 3 share RefNo '    3'"), std::string::npos) << check.out;
  ToolRun run = RunFolixdb({"rebuild", "CLIENTS"});
  EXPECT_EQ(run.code, 1);
  // The lower record number wins: record 1 keeps RefNo 3, and record 3 is left out of the index
  // and named, so that the user can settle it. Status 1 tells that the rebuild was not complete.
  EXPECT_NE(run.err.find("record 3: duplicate reference number     3, not indexed: Cole"),
            std::string::npos) << run.err;
  EXPECT_NE(run.out.find("2 clients indexed, 1 left out"), std::string::npos) << run.out;
  EXPECT_EQ(Index("IXR", 5, false).entries.size(), 2u);
}

TEST_F(FolixdbTest, ARebuildKeepsTheMarkOfAClosedInOrderDatabaseAndLeavesNoneOnAnother) {
  struct Case {
    const char* what;
    bool touch_data;  // another program changed the data file since the close
    const char* said;   // what check says of the mark after the rebuild
  };
  const Case cases[] = {
      {"closed in order", false, "CLIENTS was closed in order"},
      {"changed since", true, "CLIENTS has no mark of a close in order"},
  };
  for (const Case& c : cases) {
    // --force, because from the second case on the database of the case before is still there.
    ASSERT_EQ(RunFolixdb({"create", "CLIENTS", "--force"}).code, 0);
    ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, Csv({"Able,3,,,,,,,,,,,", "Baker,4,,,,,,,,,,,"})).code, 0);
    // Writes the same bytes back. The content is unchanged, so the mark has to be lost through the
    // writing itself and not through a difference in the data.
    if (c.touch_data) WriteWholeFile("CLIENTS.DBC", ReadWholeFile("CLIENTS.DBC"));
    ASSERT_EQ(RunFolixdb({"rebuild", "CLIENTS"}).code, 0) << c.what;
    const ToolRun check = RunFolixdb({"check", "CLIENTS"});
    // A missing mark is no damage: check still ends with 0 and speaks of the mark only on the
    // error stream.
    EXPECT_EQ(check.code, 0) << c.what << check.out;
    EXPECT_NE(check.err.find(c.said), std::string::npos) << c.what << ": " << check.err;
  }
}

TEST_F(FolixdbTest, AMissingIndexIsRebuiltOnOpening) {
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, Csv({"Able,3,,,,,,,,,,,"})).code, 0);
  std::remove("CLIENTS.IXD");
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 1);
  // A reader takes the order from the data file; the next writer rebuilds.
  ToolRun run = RunFolixdb({"export", "CLIENTS", "--order", "date"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("ordered in memory"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Able,3"), std::string::npos);
  // Still 1: export only reads and so must not create the missing index, although it could show
  // the order asked for.
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 1);
  // A header without rows is the smallest run that opens the database for writing. It stores no
  // client but still sets off the repair.
  run = RunFolixdb({"import", "CLIENTS", "-"}, "Name,RefNo\r\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("cannot open CLIENTS.IXD"), std::string::npos) << run.err;
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
}

// A run killed between two flushes leaves the header's chain of freed
// records and the index files of the flush before; opening repairs them.
TEST_F(FolixdbTest, AStaleDatabaseIsRepairedOnOpening) {
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"},
                       Csv({"Able,1,,,,,,,,,,,", "Baker,2,,,,,,,,,,,", "Cole,3,,,,,,,,,,,"})).code, 0);
  // The first 14 bytes are the header fields, which include the start of the chain and the count
  // of freed records. Here they still say that no record is free.
  std::string old_header = ReadWholeFile("CLIENTS.DBC").substr(0, 14);
  std::string old_ixr = ReadWholeFile("CLIENTS.IXR");
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "1"}).code, 0);
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "3"}).code, 0);
  // Back to the state of the flush before the deletes.
  std::string dbc = ReadWholeFile("CLIENTS.DBC");
  // Old header and old RefNo index, but new records: 1 and 3 are freed, while the header knows of
  // no freed record and the index still lists RefNos 1, 2 and 3.
  WriteWholeFile("CLIENTS.DBC", old_header + dbc.substr(14));
  WriteWholeFile("CLIENTS.IXR", old_ixr);
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 1);

  // RefNo 1 is chosen on purpose. The stale index still holds it, so the row is accepted only if
  // the repair comes before the check for duplicates.
  ToolRun run = RunFolixdb({"import", "CLIENTS", "-"}, Csv({"Dean,1,,,,,,,,,,,"}));
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("chain of freed records of CLIENTS.DBC was stale"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("index files do not match CLIENTS.DBC"), std::string::npos) << run.err;
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
  std::vector<reader::Client> clients = reader::ReadClients(Data());
  ASSERT_EQ(clients.size(), 3u);
  EXPECT_EQ(clients[2].fields["Name"].substr(0, 4), "Dean");  // freed last, reused first
  // Record 1 was freed first and ends the repaired chain. With record 3 in use again, it is the
  // only free one left.
  EXPECT_EQ(clients[0].link, -1);
  // No message this time: the repair was written to the files and is not made anew at each
  // opening.
  ToolRun quiet = RunFolixdb({"export", "CLIENTS"});
  EXPECT_EQ(quiet.err, "");
}

TEST_F(FolixdbTest, EngineFailuresEndWithAMessageNotAWait) {
  ASSERT_EQ(RunFolixdb({"create", "CLIENTS"}).code, 0);
  std::string dbc = ReadWholeFile("CLIENTS.DBC");
  // The record size is stored low byte first at offset 12: 529 is 0x0211, so 0x10 in place of 0x11
  // makes it 0x0210, which is 528.
  dbc[12] = 0x10;  // the header claims record size 528
  WriteWholeFile("CLIENTS.DBC", dbc);
  ToolRun run = RunFolixdb({"import", "CLIENTS", "-"}, Csv({"A,1,,,,,,,,,,,"}));
  EXPECT_EQ(run.code, 3);
  EXPECT_NE(run.err.find("Error 1003: Data File created with different record size"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("CLIENTS.DBC"), std::string::npos) << run.err;
  run = RunFolixdb({"check", "CLIENTS"});
  // For check, the wrong size is a finding, reported on standard output with status 1; import
  // cannot go on and ends with 3.
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("record size 528"), std::string::npos) << run.out;
}

// A damaged index is met by opening's check and rebuilt; a data file of
// another kind ends every command that opens it with the failure's status.
TEST_F(FolixdbTest, DamageIsMetThroughTheStatusOfEachCommand) {
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"},
                       Csv({"Able,1,,,,,,,,,,,", "Baker,2,,,,,,,,,,,"})).code, 0);
  std::string ixn = ReadWholeFile("CLIENTS.IXN");
  ixn[719] = 50;  // page 1 of the name index claims 50 items
  WriteWholeFile("CLIENTS.IXN", ixn);
  // A reader works around the damaged index by ordering the clients in memory and leaves the file
  // as it is. The import below opens for writing and so is the one that rebuilds it.
  ToolRun run = RunFolixdb({"export", "CLIENTS", "--order", "name"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("ordered in memory"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Able,1"), std::string::npos) << run.out;
  run = RunFolixdb({"import", "CLIENTS", "-"}, "Name,RefNo\r\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("index files do not match"), std::string::npos) << run.err;

  std::string dbc = ReadWholeFile("CLIENTS.DBC");
  dbc[12] = 0x10;  // the header claims record size 528
  WriteWholeFile("CLIENTS.DBC", dbc);
  const std::vector<std::vector<std::string>> commands = {
      {"export", "CLIENTS"}, {"delete", "CLIENTS", "1"}, {"rebuild", "CLIENTS"}};
  // A wrong record size cannot be mended from the indexes or by rebuild, so each of these commands
  // stops with the same message and status 3.
  for (const auto& args : commands) {
    run = RunFolixdb(args);
    EXPECT_EQ(run.code, 3) << args[0];
    EXPECT_NE(run.err.find("folixdb: Error 1003: Data File created with different record size "
                           "(file CLIENTS.DBC, record 0)"),
              std::string::npos) << args[0] << ": " << run.err;
  }
  // delete and rebuild would write to this file, so it must still match byte for byte after they
  // fail.
  EXPECT_EQ(ReadWholeFile("CLIENTS.DBC"), dbc);  // nothing written
}

TEST_F(FolixdbTest, CommandLineErrorsAndHelp) {
  // The statuses: 0 for help, 2 for a mistake on the command line, 3 for a database that is not
  // there. The last case also fixes an order: the unknown option is reported with 2 although no
  // database A exists, so options are checked before files are opened.
  struct Case { std::vector<std::string> args; int code; std::string text; } cases[] = {
      {{}, 2, ""},
      {{"--help"}, 0, "folixdb COMMAND NAME"},
      {{"help", "import"}, 0, "usage: folixdb import NAME FILE|-"},
      {{"help", "help"}, 0, "usage: folixdb help [COMMAND]"},
      {{"-h"}, 0, "folixdb COMMAND NAME"},
      {{"help", "nothing"}, 2, "no command 'nothing'"},
      {{"create", "Ç1é"}, 2, "is not a database name"},
      {{"frobnicate"}, 2, "no command 'frobnicate'"},
      {{"create"}, 2, "usage: folixdb create"},
      {{"create", "../evil"}, 2, "is not a database name"},
      {{"create", "TOOLONGNAME"}, 2, "is not a database name"},
      {{"create", "a b"}, 2, "is not a database name"},
      {{"export", "NONE"}, 3, "no database NONE"},
      {{"check", "NONE"}, 3, "no database NONE"},
      {{"delete", "NONE", "5"}, 3, "no database NONE"},
      {{"rebuild", "NONE"}, 3, "no database NONE"},
      {{"export", "A", "--colour"}, 2, "unknown option"},
  };
  for (const Case& c : cases) {
    ToolRun run = RunFolixdb(c.args);
    EXPECT_EQ(run.code, c.code) << (c.args.empty() ? "" : c.args[0]);
    // Help goes to one stream and errors to the other, so both are searched together. The empty
    // text of the first case is found in any output, which leaves only its status tested.
    EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << run.out << run.err;
  }
  for (const char* command : {"create", "import", "export", "delete", "check", "rebuild"}) {
    ToolRun run = RunFolixdb({command, "--help"});
    EXPECT_EQ(run.code, 0) << command;
    // rfind with start position 0 can match only at the very beginning, so this asks whether the
    // output starts with the usage line.
    EXPECT_EQ(run.out.rfind(std::string("usage: folixdb ") + command, 0), 0u) << run.out;
  }
  ToolRun help = RunFolixdb({"--help"});
  EXPECT_NE(help.out.find("EntryDate is YYYYMMDD as stored"), std::string::npos);
  // A name typed with its extension means the same database: the file is CLIENTS.DBC, without a
  // second extension.
  EXPECT_EQ(RunFolixdb({"create", "clients.dbc"}).code, 0);
  EXPECT_EQ(ReadWholeFile("CLIENTS.DBC").size(), 529u);
}

}  // namespace
}  // namespace folix::testing
