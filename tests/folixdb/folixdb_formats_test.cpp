// folixdb export and import in the formats of other tools: vCard for
// address books, phones and mail programs, JSON for scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// Guards the checks that need parsed JSON. Where the header is missing, the tests still build and
// run with the plain text comparisons that remain.
#define FOLIX_HAVE_JSON_PARSER 1
#endif

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

// The thirteen columns in the order the rows of kClients follow. A row with a comma too few or too
// many would shift its values into other columns.
const char kHeader[] =
    "Name,RefNo,BusinessPhone,FaxPhone,HomePhone,Address1,Address2,Address3,"
    "Contact,EntryDate,Remarks1,Remarks2,Remarks3\r\n";

// Clients with something in every field, in the forms that matter: a
// name that needs escapes, an accented one, an extension, digits no tel:
// URI can hold, a remark line left empty between two others, a long line
// that must be folded.
#define FOLIX_E10 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
// Each "é" takes two bytes in UTF-8, so the text alone is over the 75 octets a vCard line may have
// here, while it counts as only 40 characters. Folding has to go by octets.
const char kLongRemark[] = FOLIX_E10 FOLIX_E10 FOLIX_E10 FOLIX_E10;  // 40 characters, 80 octets
const char kThirdRemark[] = "the third remark line of this client is long to fold";
// The empty std::string comes first so that + joins strings; two character arrays cannot be added.
// The order of the rows matters, as the tests take Smith as client 0 and Long Lines as client 3.
const std::string kClients = std::string() +
    "\"Smith, Jones & Co\",12,416-555-1234 ex:12,4165550000,   -555-7777,1 High St,Suite 5,"
    "\"Toronto; ON\",John Q,19900105,\"said \"\"hi\"\"\",,back\\slash\r\n"
    "C\xC3\xB4t\xC3\xA9 Caf\xC3\xA9,7,   555 1234,,,,,,,,,,\r\n"
    "Ext Only,65535,          12345,,,,,,,,,,\r\n"
    "Long Lines,300,,,,,,Town,,20261231," + kLongRemark + ",middle," + kThirdRemark + "\r\n";

// Each test starts with the four clients of kClients in CLIENTS, and may delete or add some
// without touching another test.
class FolixdbFormatsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps gtest from running the test body, so no test works on a database
  // that was not filled.
  void SetUp() override {
    ToolRun run = RunFolixdb({"import", "CLIENTS", "-"}, std::string(kHeader) + kClients);
    ASSERT_EQ(run.code, 0) << run.err;
  }
  // Returns the output even when the exit code is wrong: EXPECT records the failure and the caller
  // goes on to compare.
  static std::string Export(const std::string& base, const std::string& format) {
    ToolRun run = RunFolixdb({"export", base, "--format", format});
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }
  ScopedTempDir dir_;
};

// Exports, imports into a second database and exports again. The first half checks the form of the
// text, the second that no value changed on the way.
TEST_F(FolixdbFormatsTest, VcardsImportBackUnchanged) {
  const std::string cards = Export("CLIENTS", "vcard");
  EXPECT_EQ(cards.rfind("BEGIN:VCARD\r\nVERSION:4.0\r\n", 0), 0u);
  // Cuts the text at each CR LF and moves start past it. After the last one, start equals the size
  // only if nothing follows it.
  size_t start = 0, lines = 0;
  for (size_t end; (end = cards.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    // The length is counted in bytes without the CR LF. For a continuation line it includes the
    // leading blank.
    EXPECT_LE(end - start, 75u) << cards.substr(start, end - start);
    EXPECT_EQ(cards.substr(start, end - start).find('\n'), std::string::npos);
  }
  EXPECT_EQ(start, cards.size());  // every line ends with CR LF
  EXPECT_NE(cards.find("\r\n "), std::string::npos);  // and some are folded
  WriteWholeFile("clients.vcf", cards);
  ToolRun run = RunFolixdb({"import", "COPY", "clients.vcf", "--format", "vcard"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("COPY: 4 clients stored, 0 cards refused"), std::string::npos) << run.out;
  // Equal cards also mean equal RefNos, as the UID carries them.
  EXPECT_EQ(Export("COPY", "vcard"), cards);
  // The CSV is compared too: a value the vCard export dropped would be missing from both sets of
  // cards, which would still be equal.
  EXPECT_EQ(Export("COPY", "csv"), Export("CLIENTS", "csv"));
  // Standard input works as well, and a card whose RefNo is in use is
  // refused.
  run = RunFolixdb({"import", "COPY", "-", "--format=vcard"}, cards);
  // COPY already holds the four clients, so the same cards now clash on their RefNos.
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("card 1 (line 1, Smith, Jones & Co): RefNo 12 is already in use"),
            std::string::npos)
      << run.err;
}

TEST_F(FolixdbFormatsTest, AnIndependentParserReadsEveryField) {
  const std::string script =
      std::string(FOLIX_SOURCE_DIR) + "/tests/folixdb/vcard_js/read_cards.mjs";
  const std::string modules =
      std::string(FOLIX_SOURCE_DIR) + "/tests/folixdb/vcard_js/node_modules/ical.js";
  // Both are needed: node to run the script and the installed ical.js module it uses. Without them
  // the test is skipped, not failed.
  if (std::system("node --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(modules)) {
    GTEST_SKIP() << "node or ical.js is not installed (npm ci --prefix tests/folixdb/vcard_js)";
  }
  WriteWholeFile("clients.vcf", Export("CLIENTS", "vcard"));
  const std::string command = "node '" + script + "' <clients.vcf >cards.json 2>cards.err";
  // A fatal check, so that a failed script shows its own error text and not a JSON parse error
  // further down.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile("cards.err");
  const std::string json = ReadWholeFile("cards.json");
#ifndef FOLIX_HAVE_JSON_PARSER
  EXPECT_NE(json.find("\"fn\":\"Smith, Jones & Co\""), std::string::npos) << json;
#else
  const nlohmann::json cards = nlohmann::json::parse(json);
  ASSERT_EQ(cards.size(), 4u);
  const nlohmann::json& smith = cards[0];
  EXPECT_EQ(smith["version"], "4.0");
  EXPECT_EQ(smith["uid"], "folix-refno-12");
  EXPECT_EQ(smith["fn"], "Smith, Jones & Co");
  EXPECT_EQ(smith["org"], "Smith, Jones & Co");
  // The numbers keep the order BusinessPhone, FaxPhone, HomePhone. One with its digits in place
  // becomes a tel: URI, such as 416-555-1234 with ext=12; the blank area code of the home number
  // is dropped.
  ASSERT_EQ(smith["tel"].size(), 3u);
  EXPECT_EQ(smith["tel"][0]["types"], nlohmann::json::array({"work"}));
  EXPECT_EQ(smith["tel"][0]["value"], "tel:416-555-1234;ext=12");
  EXPECT_EQ(smith["tel"][1]["types"], nlohmann::json::array({"fax"}));
  EXPECT_EQ(smith["tel"][1]["value"], "tel:416-555-0000");
  EXPECT_EQ(smith["tel"][2]["types"], nlohmann::json::array({"home"}));
  EXPECT_EQ(smith["tel"][2]["value"], "tel:555-7777");
  // ADR has seven parts: post office box, extended address, street, town, region, postal code and
  // country. Address2 therefore stands before Address1, and Address3 takes the place of the town.
  EXPECT_EQ(smith["adr"], nlohmann::json::array({"", "Suite 5", "1 High St", "Toronto; ON", "", "", ""}));
  EXPECT_EQ(smith["adrTypes"], nlohmann::json::array({"work"}));
  EXPECT_EQ(smith["related"], "John Q");
  EXPECT_EQ(smith["relatedTypes"], nlohmann::json::array({"contact"}));
  // The remark lines are joined with line feeds. The empty second one stays as an empty line, or
  // the third would come back as Remarks2.
  EXPECT_EQ(smith["note"], "said \"hi\"\n\nback\\slash");
  EXPECT_EQ(smith["entryDate"], "19900105");
  EXPECT_EQ(cards[1]["fn"], "C\xC3\xB4t\xC3\xA9 Caf\xC3\xA9");
  // The phone field is cut by position: "   555 1234" gives a blank area code, "555", then " 123",
  // and the "4" falls into the extension. With a blank among the digits it is no URI and goes out
  // as text.
  EXPECT_EQ(cards[1]["tel"][0]["value"], "   -555- 123 ex:4");
  // Ten blanks fill the number, so the five digits after them are the extension.
  EXPECT_EQ(cards[2]["tel"][0]["value"], "   -   -     ex:12345");
  // The folds are gone without a trace, also in the text of two-byte characters.
  EXPECT_EQ(cards[3]["note"], kLongRemark + std::string("\nmiddle\n") + kThirdRemark);
  EXPECT_EQ(cards[3]["adr"][3], "Town");
#endif
}

TEST_F(FolixdbFormatsTest, CardsWithoutARefNoGetTheNextAfterTheHighest) {
  // In use: 7, 12, 300, 65535. Delete 65535 so that there is room above.
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "65535"}).code, 0);
  // The card without a UID stands before the one with 400, and the last has a UID of another kind,
  // which counts as no RefNo.
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:First without\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:folix-refno-400\r\nFN:Has 400\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:1234\r\nFN:Second without\r\nEND:VCARD\r\n";
  ToolRun run = RunFolixdb({"import", "CLIENTS", "-", "--format", "vcard"}, cards);
  ASSERT_EQ(run.code, 0) << run.err;
  // The highest RefNo is taken over the database and the whole batch. Counting from the 300 left
  // in the database would give the first card 301; with 400 further down it gets 401, and the
  // third card 402.
  const std::string csv = RunFolixdb({"export", "CLIENTS", "--order", "refno"}).out;
  EXPECT_NE(csv.find("Has 400,400,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("First without,401,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Second without,402,"), std::string::npos) << csv;
  // A RefNo in use is refused; the batch into the database with clients
  // leaves indexes that hold exactly its clients (the freed record reused).
  run = RunFolixdb({"import", "CLIENTS", "-", "--format", "vcard"},
                   "BEGIN:VCARD\r\nUID:folix-refno-12\r\nFN:Taken\r\nEND:VCARD\r\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("RefNo 12 is already in use"), std::string::npos) << run.err;
  // Runs after a delete, a batch and a refused card, so the indexes must agree with the data after
  // each of them.
  EXPECT_EQ(RunFolixdb({"check", "CLIENTS"}).code, 0);
  // Past 65535 there is no RefNo to give.
  run = RunFolixdb({"import", "CLIENTS", "-", "--format", "vcard"},
                   "BEGIN:VCARD\r\nUID:folix-refno-65535\r\nFN:Top\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nFN:No room\r\nEND:VCARD\r\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("card 2 (line 5, No room): no RefNo is left after 65535; not stored"),
            std::string::npos)
      << run.err;
}

TEST_F(FolixdbFormatsTest, BadAndHostileCardsAreReportedAndTheRestStored) {
  std::string text =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good One\r\nEMAIL:a@b.c\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Too Long\r\nNOTE:" + std::string(1 << 20, 'x') +
      "\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Bad \xFF\x1B[2J\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller;Anna\r\n"
      "TEL;WORK;VOICE:+1 416 555 0100 ext. 5\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Never ends\r\n";
  WriteWholeFile("phone.vcf", text);
  ToolRun run = RunFolixdb({"import", "PHONE", "phone.vcf", "--format", "vcard"});
  EXPECT_EQ(run.code, 1);
  // The note that is too long is cut and its client stored; only the third and fifth cards are
  // refused.
  EXPECT_NE(run.out.find("PHONE: 3 clients stored, 2 cards refused"), std::string::npos) << run.out;
  const char* reports[] = {
      // A note is wrapped over the remark lines and cut past them, with a word.
      "card 2 (line 6, Too Long): NOTE cut after 3 remark lines ('xxxx",
      "card 3 (line 11, Bad ??[2J): line 12: Name is not valid UTF-8 text",
      "card 5 (line 19, Never ends): line 19: the card has no END:VCARD",
  };
  // In the report of the third card the bytes FF and 1B each appear as a question mark.
  for (const char* r : reports) EXPECT_NE(run.err.find(r), std::string::npos) << r << "\n" << run.err;
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos);  // no terminal escape reaches the screen
  // The report quotes only the start of the long note, so the size of the input does not set the
  // size of the message.
  EXPECT_LT(run.err.size(), 2000u);
  const std::string csv = RunFolixdb({"export", "PHONE"}).out;
  EXPECT_NE(csv.find("Good One,1,,,,,,,,,Email: a@b.c,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Too Long,2,,,,,,,,,xxxx"), std::string::npos) << csv;
  // A refused card uses up no RefNo, so this fourth card gets 3. Its name is decoded from
  // ISO-8859-1, where FC is "ü", and turned from "surname;first name"; the leading +1 is dropped
  // to fit the phone field.
  EXPECT_NE(csv.find("Anna M\xC3\xBCller,3,416-555-0100 x5,"), std::string::npos) << csv;
  // A CSV import of a vCard file says what to do.
  run = RunFolixdb({"import", "PHONE", "phone.vcf"});
  EXPECT_NE(run.err.find("--format vcard reads them"), std::string::npos) << run.err;
  // A file without any card stores nothing.
  run = RunFolixdb({"import", "PHONE", "-", "--format", "vcard"}, "just text\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("holds no vCard"), std::string::npos) << run.err;
}

TEST_F(FolixdbFormatsTest, JsonHoldsTheValuesOfTheCsv) {
  const std::string json = Export("CLIENTS", "json");
  // RefNo is a number without quotes, and the keys follow the order of the CSV columns.
  EXPECT_EQ(json.rfind("[\n{\"Name\":\"Smith, Jones & Co\",\"RefNo\":12,", 0), 0u) << json;
  EXPECT_EQ(json.substr(json.size() - 4), "}\n]\n");
  EXPECT_EQ(json.find('\r'), std::string::npos);
#ifdef FOLIX_HAVE_JSON_PARSER
  const nlohmann::json clients = nlohmann::json::parse(json);
  ASSERT_TRUE(clients.is_array());
  ASSERT_EQ(clients.size(), 4u);
  EXPECT_EQ(clients[0]["RefNo"], 12);
  EXPECT_EQ(clients[0]["Remarks1"], "said \"hi\"");
  EXPECT_EQ(clients[0]["Remarks3"], "back\\slash");
  // The stored form: three blanks for the missing area code and no dashes, unlike the tel: URI of
  // the vCard.
  EXPECT_EQ(clients[0]["HomePhone"], "   5557777");
  EXPECT_EQ(clients[1]["Name"], "C\xC3\xB4t\xC3\xA9 Caf\xC3\xA9");
  EXPECT_EQ(clients[1]["EntryDate"], "");
  EXPECT_EQ(clients[2]["RefNo"], 65535);
  EXPECT_EQ(clients[3]["Remarks1"], kLongRemark);
#endif
  // Orders apply to every format; an empty database is an empty array.
  ToolRun run = RunFolixdb({"export", "CLIENTS", "--format", "json", "--order", "refno"});
  // By RefNo the client with 7 comes first; in the default order it was Smith with 12.
  EXPECT_EQ(run.out.rfind("[\n{\"Name\":\"C\xC3\xB4t", 0), 0u) << run.out;
  ASSERT_EQ(RunFolixdb({"create", "EMPTY"}).code, 0);
  EXPECT_EQ(Export("EMPTY", "json"), "[]\n");
  // A vCard file has no frame around its cards as JSON has, so no clients give no text at all.
  EXPECT_EQ(Export("EMPTY", "vcard"), "");
}

TEST_F(FolixdbFormatsTest, FormatOptionsAndHelp) {
  // Exit code 2 stands for a wrong command line, unlike the 1 for refused data in the tests above.
  struct Case { std::vector<std::string> args; int code; std::string text; } cases[] = {
      {{"export", "CLIENTS", "--format", "xml"}, 2, "--format takes csv, vcard, vcard3 or json"},
      {{"export", "CLIENTS", "--format"}, 2, "--format takes csv, vcard, vcard3 or json"},
      {{"export", "CLIENTS", "--delimiter", "|"}, 2, "--delimiter takes , or ;"},
      {{"import", "CLIENTS", "-", "--encoding", "koi8-r"}, 2,
       "--encoding takes utf-8, cp1252, latin1 or cp437"},
      {{"import", "CLIENTS", "-", "--format", "json"}, 2, "--format takes csv or vcard"},
      {{"import", "CLIENTS", "a", "b"}, 2, "give a database name and a file"},
      {{"help", "export"}, 0, "--format vcard"},
      {{"help", "import"}, 0, "X-FOLIX-ENTRYDATE"},
      {{"--help"}, 0, "vCard"},
  };
  for (const Case& c : cases) {
    ToolRun run = RunFolixdb(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << c.text;
    // Both streams are searched as one text, so a case need not say whether its words go to
    // standard output or standard error.
    EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << run.out << run.err;
  }
}

}  // namespace
}  // namespace folix::testing
