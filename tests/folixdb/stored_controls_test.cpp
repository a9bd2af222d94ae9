// folixdb on a database whose fields hold control bytes (a damaged or
// hostile file): check reports them; list, find and every export write
// them so that nothing reaches a terminal or a printer as a control, and an
// export reads back in. Names and arguments that do not show are quoted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_env.h"
#include "support/client_fixture.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"

namespace folix {
namespace {

// The offsets of bytes that would act on a terminal or printer: C0
// controls and DEL, but the line ends and form feeds of `allowed`.
std::vector<size_t> ControlsIn(const std::string& text, const std::string& allowed) {
  std::vector<size_t> at;
  for (size_t i = 0; i < text.size(); ++i) {
    // Where plain char is signed, a byte from 0x80 up is negative and would pass as below 0x20.
    // The cast keeps accented letters out of the result.
    const auto b = static_cast<uint8_t>(text[i]);
    if ((b < 0x20 || b == 0x7F) && allowed.find(text[i]) == std::string::npos) at.push_back(i);
  }
  return at;
}

// The offsets of C1 controls (U+0080-U+009F) and U+202E in UTF-8 text.
std::vector<size_t> C1In(const std::string& utf8) {
  std::vector<size_t> at;
  // Stopping while a next byte exists keeps utf8[i + 1] in range. Written as i < size() - 1, the
  // bound would wrap round on empty text.
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    // In UTF-8 a C1 control is C2 followed by 80 to 9F. From C2 A0 on come the no-break space and
    // printing characters, which must not be reported.
    if (utf8[i] == '\xC2' && static_cast<uint8_t>(utf8[i + 1]) < 0xA0) at.push_back(i);
    // Near the end compare takes just the bytes that are left, so a shorter rest is unequal and
    // nothing is read past the text.
    if (utf8.compare(i, 3, "\xE2\x80\xAE") == 0) at.push_back(i);
  }
  return at;
}

TEST(StoredControlsFolixdb, CheckReportsEachField) {
  Headless h;
  MakeHostileDatabase("CLIENTS");
  const ToolResult r = RunFolixdb({"check", "CLIENTS"});
  // Findings make check end with 1, although the outputs tested below must end with 0 on the same
  // database.
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  // Positions count from 1 and characters are in decimal: "Evil Inc" fills positions 1 to 8 of
  // Name, so the backspace (8) after it is at position 9.
  for (const char* finding : {"Name holds the control character 8 at position 9",
                              "Address1 holds the control character 13 at position 14",
                              "Address2 holds the control character 27 at position 1",
                              "Address3 holds the control character 0 at position 4",
                              "Contact holds the control character 10 at position 1",
                              "Remarks1 holds the control character 7 at position 1"}) {
    EXPECT_NE(r.out.find(finding), std::string::npos) << finding << "\n" << r.out;
  }
  EXPECT_EQ(ControlsIn(r.out + r.err, "\n"), std::vector<size_t>{});
}

struct OutputCase {
  // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
  // and underscores.
  const char* label;
  std::vector<std::string> args;
  const char* encoding;  // FOLIX_LIST_ENCODING
  const char* allowed;   // the line ends of the format
};

class StoredControlsOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(StoredControlsOutput, NoStoredByteActs) {
  const OutputCase& c = GetParam();
  Headless h;
  MakeHostileDatabase("CLIENTS");
  SetEnv("FOLIX_LIST_ENCODING", c.encoding);
  const ToolResult r = RunFolixdb(c.args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Empty output holds no controls and would pass every check below, so the test stops here.
  ASSERT_FALSE(r.out.empty());
  // Comparing whole vectors makes a failure print the offsets that were found.
  EXPECT_EQ(ControlsIn(r.out, c.allowed), std::vector<size_t>{}) << r.out;
  EXPECT_EQ(ControlsIn(r.err, "\n"), std::vector<size_t>{}) << r.err;
  // In code page 437 the bytes 80 to 9F are printing characters, 9B being the cent sign, so C1In
  // has a meaning for UTF-8 output only.
  if (std::string(c.encoding) != "cp437") {
    EXPECT_EQ(C1In(r.out), std::vector<size_t>{}) << r.out;
  }
}

// The allowed line ends are kept as narrow as each format permits: where a row has "\n" alone, a
// stray carriage return is a failure too.
INSTANTIATE_TEST_SUITE_P(
    Outputs, StoredControlsOutput,
    ::testing::Values(
        OutputCase{"list_cp437", {"list", "CLIENTS"}, "cp437", "\r\n"},
        OutputCase{"list_utf8", {"list", "CLIENTS"}, "", "\n"},
        OutputCase{"labels_cp437", {"list", "CLIENTS", "--format", "label1"}, "cp437", "\r\n"},
        OutputCase{"labels_utf8", {"list", "CLIENTS", "--format", "label1"}, "", "\n"},
        OutputCase{"find_cp437", {"find", "CLIENTS", "EVIL"}, "cp437", "\r\n"},
        OutputCase{"find_utf8", {"find", "CLIENTS", "EVIL"}, "", "\n"},
        OutputCase{"csv", {"export", "CLIENTS"}, "", "\r\n"},
        OutputCase{"json", {"export", "CLIENTS", "--format", "json"}, "", "\n"},
        OutputCase{"vcard", {"export", "CLIENTS", "--format", "vcard"}, "", "\r\n"}),
    [](const ::testing::TestParamInfo<OutputCase>& param_info) { return std::string(param_info.param.label); });

TEST(StoredControlsFolixdb, ThePcCodePageListWritesAQuestionMarkForEachControl) {
  Headless h;
  MakeHostileDatabase("CLIENTS");
  SetEnv("FOLIX_LIST_ENCODING", "cp437");
  const ToolResult r = RunFolixdb({"list", "CLIENTS", "--format", "label1"});
  // There are eight question marks, as many as "Evil Inc" has letters: eight backspaces acting on
  // a printer would put "Acme Ltd" on top of it.
  EXPECT_NE(r.out.find("Evil Inc????????Acme Ltd "), std::string::npos) << r.out;
  // The question mark stands for the carriage return check finds at position 14, so the text after
  // it stays on the line instead of starting over at the left.
  EXPECT_NE(r.out.find("IBAN DE99 666?    Address line 1: IBAN DE12 345\r\n"), std::string::npos);
  // Byte 9B stays, being a printing character in code page 437. The literal is split after it
  // because a hex escape takes in all hex digits that follow, here the 2.
  EXPECT_NE(r.out.find("?[2J?]0;pwn??]52;c;ZWNobyBoaQ==?\x9B" "2J\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("NUL here??\r\n"), std::string::npos) << r.out;
}

TEST(StoredControlsFolixdb, AnExportReadsBackAndPassesTheCheck) {
  Headless h;
  MakeHostileDatabase("CLIENTS");
  for (const char* format : {"csv", "vcard"}) {
    SCOPED_TRACE(format);
    const ToolResult exported = RunFolixdb({"export", "CLIENTS", "--format", format});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // A database for each format, Ccsv and Cvcard, so the second import does not meet the client
    // stored by the first.
    const std::string copy = std::string("C") + format;
    // The name "-" makes import read the text passed as the last argument, here the export just
    // made.
    const ToolResult imported = RunFolixdb({"import", copy, "-", "--format", format}, exported.out);
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_NE(imported.out.find("1 clients stored"), std::string::npos) << imported.out << imported.err;
    EXPECT_TRUE(CheckPasses(copy));
    // The controls were replaced on the way out, so the copy holds real question marks. The
    // reference number 7 must survive both formats.
    EXPECT_NE(ExportClients(copy).find("Evil Inc????????Acme Ltd,7,"), std::string::npos);
  }
}

TEST(StoredControlsFolixdb, ANameThatDoesNotShowIsQuoted) {
  Headless h;
  MakeHostileDatabase("CLIENTS");
  struct Case {
    std::vector<std::string> args;
    const char* quoted;
  };
  // On a terminal the first sequence would set the window title and the second clear the screen.
  const std::string evil = "\x1b]0;pwn\a\x1b[2J";
  // The quoted form uses C escapes: ESC becomes \033 and BEL \a. U+202E is written byte by byte in
  // octal, E2 80 AE as \342\200\256.
  const Case cases[] = {
      {{"import", "CLIENTS", evil + ".csv"}, "cannot read '\\033]0;pwn\\a\\033[2J.csv'"},
      {{"list", "CLIENTS", "-o", "no/such/dir/" + evil}, "'no/such/dir/\\033]0;pwn\\a\\033[2J'"},
      {{"find", "CLIENTS", evil}, "pattern '\\033]0;pwn\\a\\033[2J'"},
      {{"export", evil}, "'\\033]0;pwn\\a\\033[2J' is not a database name"},
      {{"list", "CLIENTS", "--x" + evil}, "unknown option '--x\\033]0;pwn\\a\\033[2J'"},
      {{"import", "CLIENTS", "evil\xE2\x80\xAE" "vsc.csv"}, "cannot read 'evil\\342\\200\\256vsc.csv'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const ToolResult r = RunFolixdb(c.args);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find(c.quoted), std::string::npos) << r.err;
    EXPECT_EQ(ControlsIn(r.err, "\n"), std::vector<size_t>{}) << r.err;
    EXPECT_EQ(C1In(r.err), std::vector<size_t>{}) << r.err;
  }
}

TEST(StoredControlsFolixdb, AHeaderOrAVCardValueThatDoesNotShowIsReportedShown) {
  Headless h;
  // The three bytes of U+202E count as one character, so the message has a single question mark in
  // "Na?me".
  ToolResult r = RunFolixdb({"import", "SHOP", "-"}, "RefNo,Name,Na\xE2\x80\xAEme\r\n1,A,x\r\n");
  EXPECT_NE(r.err.find("Na?me"), std::string::npos) << r.err;
  EXPECT_EQ(C1In(r.err), std::vector<size_t>{}) << r.err;
  r = RunFolixdb({"import", "SHOP", "-", "--format", "vcard"},
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Acme\r\nTEL:\xE2\x80\xAE" "555\r\nEND:VCARD\r\n");
  EXPECT_EQ(C1In(r.err), std::vector<size_t>{}) << r.err;
  EXPECT_EQ(ControlsIn(r.err, "\n"), std::vector<size_t>{}) << r.err;
}

TEST(StoredControlsFolixdb, ALetterInTwoPartsIsStoredWhole) {
  Headless h;
  // CC 81 is the combining acute accent U+0301. Together with the e before it, it must come back
  // as the single letter U+00E9, which is C3 A9 in UTF-8.
  ToolResult r = RunFolixdb({"import", "SHOP", "-"}, "RefNo,Name\r\n1,Jose\xCC\x81\r\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(ExportClients("SHOP").find("Jos\xC3\xA9,1,"), std::string::npos);
  // The same for the other import format: u and CC 88, the combining diaeresis, must become
  // U+00FC, C3 BC.
  r = RunFolixdb({"import", "CARDS", "-", "--format", "vcard"},
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Mu\xCC\x88ller\r\nEND:VCARD\r\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(ExportClients("CARDS").find("M\xC3\xBCller,"), std::string::npos);
}

}  // namespace
}  // namespace folix
