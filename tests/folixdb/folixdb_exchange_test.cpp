// Clients moved between folixdb and the tools a business has: a card as
// khard writes it, Thunderbird's vCard parser (ical.js) reading ours, CSV
// as spreadsheets write it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// Set only where the header is found at compile time. The tests then compare parsed fields;
// without it they search the JSON text for one expected piece, so far less is checked.
#define FOLIX_HAVE_JSON_PARSER 1
#endif

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

// A card as khard writes it (vCard 3.0): an e-mail address, a mobile and a
// German number of 11 digits, none of which has a field of its own.
const char kKhardCard[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//khard//NONSGML v0.18.0//EN\r\n"
    "UID:6c1e7d5a-64a4-4e8b-9c3b-0f0d6a8f2a11\r\n"
    "N:Nowak;Anna;;;\r\nFN:Anna Nowak\r\n"
    "EMAIL;TYPE=WORK:anna@example.pl\r\n"
    "TEL;TYPE=CELL:+48 12 345 6789\r\n"
    "TEL;TYPE=WORK:030 12345678\r\n"
    "END:VCARD\r\n";

// The cards of `vcf` as ical.js reads them (read_cards.mjs), or "" with
// `*skip` set when node or ical.js is missing.
std::string ReadWithIcalJs(const std::string& vcf, bool* skip) {
  const std::string script = std::string(FOLIX_SOURCE_DIR) + "/tests/folixdb/vcard_js/read_cards.mjs";
  const std::string modules =
      std::string(FOLIX_SOURCE_DIR) + "/tests/folixdb/vcard_js/node_modules/ical.js";
  *skip = std::system("node --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(modules);
  // Leaves before cards.vcf is written. Callers test skip before they use the result, since
  // parsing an empty string as JSON would throw.
  if (*skip) return "";
  WriteWholeFile("cards.vcf", vcf);
  const std::string command = "node '" + script + "' <cards.vcf >cards.json 2>cards.err";
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return a
  // string. What the script wrote to cards.err is shown on a failure.
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadWholeFile("cards.err");
  return ReadWholeFile("cards.json");
}

// gtest builds a new fixture for each test, so each has its own dir_. The test bodies never
// mention it; they use bare names such as SHOP and cards.vcf.
class FolixdbExchangeTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

// Takes one card through import, export as vCard, ical.js and import again. Its three values
// without a field fill the three remark lines, so another such value in the card would find no
// room.
TEST_F(FolixdbExchangeTest, AKhardCardRoundTripsWithNothingLost) {
  ToolRun run = RunFolixdb({"import", "SHOP", "-", "--format", "vcard"}, kKhardCard);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");  // nothing refused, nothing left out
  // The card's UID names no RefNo, so the client gets 1 in the new database. Eight empty columns
  // follow, BusinessPhone to EntryDate, and the remark lines keep the order of the card.
  const std::string csv = RunFolixdb({"export", "SHOP"}).out;
  EXPECT_NE(csv.find("Anna Nowak,1,,,,,,,,,Email: anna@example.pl,Mobile: +48 12 345 6789,"
                     "Tel: 030 12345678\r\n"),
            std::string::npos)
      << csv;
  for (const char* format : {"vcard", "vcard3"}) {
    const std::string cards = RunFolixdb({"export", "SHOP", "--format", format}).out;
    bool skip = false;
    const std::string json = ReadWithIcalJs(cards, &skip);
    if (skip) GTEST_SKIP() << "node or ical.js is not installed (npm ci --prefix tests/folixdb/vcard_js)";
#ifdef FOLIX_HAVE_JSON_PARSER
    const nlohmann::json card = nlohmann::json::parse(json)[0];
    EXPECT_EQ(card["version"], std::string(format) == "vcard" ? "4.0" : "3.0");
    EXPECT_EQ(card["email"], nlohmann::json::array({"anna@example.pl"}));
    // ASSERT, because the lines below index the first two elements.
    ASSERT_EQ(card["tel"].size(), 2u) << json;
    EXPECT_EQ(card["tel"][0]["types"], nlohmann::json::array({"cell"}));
    EXPECT_EQ(card["tel"][0]["value"], "+48 12 345 6789");
    EXPECT_EQ(card["tel"][1]["value"], "030 12345678");
    // The remark lines that read Email, Mobile and Tel go out as properties of their own, so
    // nothing is left to make a note.
    EXPECT_EQ(card["note"], nullptr);
#else
    EXPECT_NE(json.find("anna@example.pl"), std::string::npos) << json;
#endif
    // And back again: the same client.
    ASSERT_EQ(RunFolixdb({"create", "BACK", "--force"}).code, 0);
    // BACK is made anew for each format, so the second pass does not meet RefNo 1 taken by the
    // first.
    run = RunFolixdb({"import", "BACK", "-", "--format", "vcard"}, cards);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(RunFolixdb({"export", "BACK"}).out, csv) << format;
  }
}

TEST_F(FolixdbExchangeTest, ThunderbirdReadsTheNameWithoutABackslash) {
  // The header has only commas, so the semicolons in the row are plain text, even in the unquoted
  // Contact. A doubled quote stands for one quote.
  ToolRun run = RunFolixdb({"import", "SHOP", "-"},
                           "Name,RefNo,Contact,Remarks1\r\n"
                           "\"Jones; \"\"Best\"\" Foods\",1,Ann; Bob,\"a; b, c\"\r\n");
  ASSERT_EQ(run.code, 0) << run.err;
  bool skip = false;
  const std::string json = ReadWithIcalJs(RunFolixdb({"export", "SHOP", "--format", "vcard"}).out, &skip);
  if (skip) GTEST_SKIP() << "node or ical.js is not installed (npm ci --prefix tests/folixdb/vcard_js)";
#ifdef FOLIX_HAVE_JSON_PARSER
  const nlohmann::json card = nlohmann::json::parse(json)[0];
  EXPECT_EQ(card["fn"], "Jones; \"Best\" Foods");
  EXPECT_EQ(card["related"], "Ann; Bob");
  EXPECT_EQ(card["note"], "a; b, c");
#else
  EXPECT_NE(json.find("\"fn\":\"Jones; \\\"Best\\\" Foods\""), std::string::npos) << json;
#endif
}

TEST_F(FolixdbExchangeTest, CsvAsSpreadsheetsWriteIt) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> options;
    const char* row;  // the client as export writes it
  };
  // The literal is split after \xDF because a hex escape takes in the hex digits that follow it,
  // and the "e" of the address is one. The byte FC of cp1252 must come back as C3 BC, its UTF-8
  // form.
  const Case cases[] = {
      {"a German spreadsheet: semicolons, Windows-1252",
       "Name;RefNo;BusinessPhone;Address1;Remarks1\r\n"
       "M\xFCller GmbH;5;030-123-4567 x12;Stra\xDF" "e 1;\"a; b\"\r\n",
       {"--encoding", "cp1252"},
       "M\xC3\xBCller GmbH,5,030-123-4567 x12,,,Stra\xC3\x9F" "e 1,,,,,a; b,,\r\n"},
      {"Latin-1, delimiter given",
       "Name;RefNo\r\nCaf\xE9;6\r\n", {"--encoding=latin1", "--delimiter", ";"},
       "Caf\xC3\xA9,6,,,,,,,,,,,\r\n"},
      {"code page 437", "Name,RefNo\r\nC\x93t\x82,7\r\n", {"--encoding", "cp437"},
       "C\xC3\xB4t\xC3\xA9,7,,,,,,,,,,,\r\n"},
      {"semicolons recognised beside a quoted comma", "Name;RefNo\r\n\"Smith, Jones\";8\r\n", {},
       "\"Smith, Jones\",8,,,,,,,,,,,\r\n"},
      {"a comma given where the header has more semicolons", "Name,RefNo,Remarks1\r\nA;B;C,10,x\r\n",
       {"--delimiter", ","}, "A;B;C,10,,,,,,,,,x,,\r\n"},
      {"display forms, e-mail and mobile columns",
       "RefNo,Name,FaxPhone,HomePhone,Email,Mobile\r\n9,Ace,613-555-0100,555-7777,a@ace.ca,+1 613 555 0199\r\n",
       {}, "Ace,9,,613-555-0100,555-7777,,,,,,Mobile: +1 613 555 0199,Email: a@ace.ca,\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunFolixdb({"create", "SHEET", "--force"}).code, 0);
    WriteWholeFile("sheet.csv", c.file);
    std::vector<std::string> args = {"import", "SHEET", "sheet.csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunFolixdb(args);
    ASSERT_EQ(run.code, 0) << c.what << "\n" << run.err;
    const std::string csv = RunFolixdb({"export", "SHEET"}).out;
    // The line break put before the row ties the match to the start of a line, and the row ends
    // with its own, so the whole line has to agree.
    EXPECT_NE(csv.find("\r\n" + std::string(c.row)), std::string::npos) << c.what << "\n" << csv;
  }
  // Without --encoding a Windows-1252 file is refused, and the message
  // names the option.
  ASSERT_EQ(RunFolixdb({"create", "SHEET", "--force"}).code, 0);
  // The byte FC in this file cannot occur in UTF-8, so reading it with the default encoding must
  // fail.
  WriteWholeFile("sheet.csv", cases[0].file);
  ToolRun run = RunFolixdb({"import", "SHEET", "sheet.csv"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("--encoding cp1252"), std::string::npos) << run.err;
  // Export with semicolons, which that spreadsheet reads back.
  run = RunFolixdb({"export", "SHEET", "--delimiter", ";"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out.rfind("Name;RefNo;BusinessPhone;", 0), 0u) << run.out;
}

TEST_F(FolixdbExchangeTest, WhatFindsNoFreeRemarkLineIsNamed) {
  // One remark line is free for two values: Mobile gets it, although Email stands first in the
  // header. The client is still stored with exit code 0, so the message alone tells of the loss.
  const ToolRun run = RunFolixdb(
      {"import", "SHOP", "-"},
      "Name,RefNo,Remarks1,Remarks2,Email,Mobile\r\nFull,1,one,two,x@y.z,+48 601 234 567\r\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("line 2 (Full): left out Email: x@y.z (no remark line free)"),
            std::string::npos)
      << run.err;
  EXPECT_NE(RunFolixdb({"export", "SHOP"}).out.find("Full,1,,,,,,,,,one,two,Mobile: +48 601 234 567\r\n"),
            std::string::npos);
  // A number of FOLIX's own columns that fits no phone field, with no
  // remark line free.
  const ToolRun own = RunFolixdb({"import", "OWN", "-"},
                                 "Name,RefNo,BusinessPhone,Remarks1,Remarks2,Remarks3\r\n"
                                 "Full,1,+48 601 234 567,one,two,three\r\n");
  // The number would go to a remark line as "Tel: +48 601 234 567", but the row fills the three.
  // As above, leaving it out is reported and does not change the exit code.
  EXPECT_EQ(own.code, 0) << own.err;
  EXPECT_NE(own.err.find("line 2: Tel: +48 601 234 567 (no remark line free) left out"), std::string::npos)
      << own.err;
}

}  // namespace
}  // namespace folix::testing
