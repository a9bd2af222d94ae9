// folixdb against hostile input: CSV with lone CRs, a BOM, broken quoting,
// invalid UTF-8, control bytes, NULs, huge fields and binary junk; database
// files that are FIFOs, directories or spelt twice in different case. The
// tool never crashes or hangs (a hung tool is ended and fails), refuses
// what it cannot store with a short line naming the row, and leaves a
// database that passes its check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ScopedTempDir;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HostileInput, LoneCrEndsARowAsLfDoes) {
  ScopedTempDir dir;
  ToolResult r = RunFolixdb({"import", "SHOP", "-"}, "RefNo,Name\r1,ALPHA\r2,BETA\rx,BAD\r3,GAMMA");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("3 clients stored, 1 rows refused"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.err.find("line 4: RefNo 'x'"), std::string::npos) << r.err;
  std::string csv = ExportClients("SHOP");
  EXPECT_NE(csv.find("ALPHA,1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("GAMMA,3,"), std::string::npos) << csv;
  EXPECT_TRUE(CheckPasses("SHOP"));
}

// Each row is refused (or stored) on its own; the line numbers stay right
// whatever ends the lines.
TEST(HostileInput, BrokenRowsAreRefusedOneByOne) {
  struct Case {
    const char* what;
    std::string row;
    const char* reason;  // empty: stored
  };
  const Case cases[] = {
      {"BOM before the header", "", ""},
      {"invalid UTF-8", "5,\xFF\xFE name", "not valid UTF-8"},
      {"cut UTF-8 sequence", "5,caf\xC3", "not valid UTF-8"},
      {"character outside code page 437", "5,\xE2\x82\xAC", "without a code page 437 form"},
      {"quote inside an unquoted field", "5,ab\"cd", "a quote inside an unquoted field"},
      {"text after a closing quote", "5,\"ab\"cd", "text after a closing quote"},
      {"too many fields", "5,a,b", "the row has 3 fields"},
      {"too few fields", "5", "the row has 1 fields"},
      {"long name", "5," + std::string(1000, 'N'), "1000 characters long"},
      {"huge name", "5," + std::string(1 << 20, 'N'), "a row longer than 16384 bytes"},
      {"huge field", "5," + std::string(10000, 'N'), "a field longer than 1024 bytes"},
      {"NUL in a name", std::string("5,A\0B", 5), "without a code page 437 form"},
      {"quoted line end", "5,\"A\r\nB\"", "without a code page 437 form"},
      // The code page's pictures of its control bytes are those bytes.
      {"ESC picture", "5,Evil\xE2\x86\x90[2J", "the picture of a control character"},
      {"BEL picture", "5,\xE2\x80\xA2\xE2\x80\xA2", "the picture of a control character"},
      {"BS picture", "5,Evil Inc\xE2\x97\x98\xE2\x97\x98" "Acme", "the picture of a control character"},
      {"LF picture", "5,\xE2\x97\x99", "the picture of a control character"},
      {"CR picture", "5,IBAN 666\xE2\x99\xAA IBAN 345", "the picture of a control character"},
      {"DEL picture", "5,\xE2\x8C\x82", "the picture of a control character"},
      {"C1 CSI", "5,\xC2\x9B" "2J", "without a code page 437 form"},
      {"right-to-left override", "5,\xE2\x80\xAE" "abc", "without a code page 437 form"},
      {"combining accent", "5,Jose\xCC\x81", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    std::string csv = "\xEF\xBB\xBFRefNo,Name\r\n1,FIRST\r\n";
    if (!c.row.empty()) csv += c.row + "\r\n";
    csv += "9,LAST\r\n";
    ToolResult r = RunFolixdb({"import", "SHOP", "-"}, csv);
    const bool stored = std::string(c.reason).empty();
    EXPECT_EQ(r.exit_code, stored ? 0 : 1) << r.err;
    if (!stored) {
      EXPECT_NE(r.err.find("line 3: "), std::string::npos) << r.err.substr(0, 300);
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err.substr(0, 300);
      EXPECT_LT(r.err.size(), 400u);
    }
    std::string out = ExportClients("SHOP");
    EXPECT_NE(out.find("LAST,9,"), std::string::npos);
    EXPECT_TRUE(CheckPasses("SHOP"));
  }
}

// Error lines quote a column's text cut short and without control bytes: a
// hostile file can neither flood the report nor send the terminal escapes.
TEST(HostileInput, QuotedTextInErrorsIsShortAndPlain) {
  ScopedTempDir dir;
  const std::string huge_ref(1000, '7');  // within the field cap, far too long for a RefNo
  const std::string csv = "RefNo,Name,EntryDate\r\n" + huge_ref + ",A,\r\n" +
                          "2,B,\"\x1B]0;owned\x07\x1B[2J\"\r\n";
  ToolResult r = RunFolixdb({"import", "SHOP", "-"}, csv);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos);
  EXPECT_EQ(r.err.find('\x07'), std::string::npos);
  EXPECT_EQ(Count(r.err, "not stored"), 2u) << r.err;
  EXPECT_NE(r.err.find("RefNo '7777"), std::string::npos);
  EXPECT_NE(r.err.find("...'"), std::string::npos);
}

TEST(HostileInput, BinaryJunkNeverCrashesTheImport) {
  std::mt19937 rng(77);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    ScopedTempDir dir;
    std::string csv = round % 2 == 0 ? "RefNo,Name\r\n" : "";
    const size_t n = 200 + rng() % 4000;
    for (size_t i = 0; i < n; ++i) {
      // Mostly the bytes that steer the reader.
      const char steer[] = {',', '"', '\r', '\n', '1', '\0'};
      csv += rng() % 3 == 0 ? steer[rng() % 6] : static_cast<char>(rng() % 256);
    }
    ToolResult r = RunFolixdb({"import", "SHOP", "-"}, csv);
    EXPECT_GE(r.exit_code, 0) << r.err.substr(0, 300);
    EXPECT_LE(r.exit_code, 3) << r.err.substr(0, 300);
    if (r.exit_code <= 1 && round % 2 == 0) {
      EXPECT_TRUE(CheckPasses("SHOP"));
    }
  }
}

TEST(HostileInput, EmptyOrHeaderOnlyInput) {
  ScopedTempDir dir;
  ToolResult empty = RunFolixdb({"import", "SHOP", "-"}, "");
  EXPECT_NE(empty.exit_code, 0);
  EXPECT_FALSE(testing::ReadWholeFile("SHOP.DBC").size() > 0);
  ToolResult header = RunFolixdb({"import", "SHOP", "-"}, "RefNo\r");
  EXPECT_EQ(header.exit_code, 0) << header.err;
  EXPECT_TRUE(CheckPasses("SHOP"));
}

// A FIFO or a directory in place of a database file: every command answers
// at once.
TEST(HostileInput, FifosAndDirectoriesInPlaceOfDatabaseFiles) {
  for (const char* file : {"SHOP.DBC", "SHOP.IXR", "SHOP.IXD", "SHOP.IXN"}) {
    for (bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(file) + (fifo ? " FIFO" : " directory"));
      ScopedTempDir dir;
      ImportClients("SHOP", "RefNo,Name\r\n1,A\r\n2,B\r\n");
      ASSERT_EQ(unlink(file), 0);
      ASSERT_EQ(fifo ? mkfifo(file, 0644) : mkdir(file, 0755), 0);
      for (const char* command : {"check", "export", "rebuild", "import"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, "SHOP"};
        if (std::string(command) == "import") args.push_back("-");
        ToolResult r = RunFolixdb(args, "RefNo\r\n3\r\n");
        if (std::string(command) == "export" && std::string(file) != "SHOP.DBC") {
          // Export in record order reads the data file alone.
          EXPECT_EQ(r.exit_code, 0) << r.err;
          EXPECT_NE(r.out.find("\nB,2,"), std::string::npos) << r.out;
        } else {
          EXPECT_GT(r.exit_code, 0) << r.out << r.err;
        }
      }
      struct stat st;
      ASSERT_EQ(stat(file, &st), 0);
      EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }
  }
}

// A vCard 2.1 owner with its AGENT card: one client, the owner, with the
// owner's phone; the agent is no client and replaces nobody.
TEST(HostileInput, AnAgentCardIsNoClient) {
  ScopedTempDir dir;
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Owner Ltd\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
      "FN:The Agent\r\nTEL;WORK:4165550000\r\nEND:VCARD\r\nTEL;WORK:6135551234\r\nEND:VCARD\r\n";
  ToolResult r = RunFolixdb({"import", "SHOP", "-", "--format", "vcard"}, cards);
  ASSERT_LE(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("1 clients stored"), std::string::npos) << r.out;
  const std::string csv = ExportClients("SHOP");
  EXPECT_NE(csv.find("Owner Ltd"), std::string::npos) << csv;
  EXPECT_NE(csv.find("555-1234"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("Agent"), std::string::npos) << csv;
}

// Ten thousand faults of a vCard file (here lines outside every card) give
// the first twenty warnings and a count of the rest, not ten thousand lines.
TEST(HostileInput, WarningsOfAVcardImportAreCapped) {
  ScopedTempDir dir;
  std::string cards;
  for (int i = 0; i < 10000; ++i) cards += "BEGIN:VCARD\r\nFN:Client " + std::to_string(i) + "\r\nEND:VCARD\r\nstray " + std::to_string(i) + "\r\n";
  ToolResult r = RunFolixdb({"import", "SHOP", "-", "--format", "vcard"}, cards);
  size_t lines = 0;
  for (char c : r.err) lines += c == '\n';
  EXPECT_LE(lines, 21u) << r.err.substr(0, 2000);
  EXPECT_NE(r.err.find("more warnings not shown"), std::string::npos) << r.err.substr(0, 2000);
}

TEST(HostileInput, NamesDifferingOnlyInCase) {
  ScopedTempDir dir;
  ImportClients("SHOP", "RefNo,Name\r\n1,UPPER\r\n");
  for (const char* ext : {"DBC", "IXR", "IXD", "IXN"}) {
    ASSERT_EQ(rename((std::string("SHOP.") + ext).c_str(), (std::string("Shop.") + ext).c_str()), 0);
  }
  ImportClients("OTHER", "RefNo,Name\r\n1,LOWER\r\n2,LOWER\r\n");
  for (const char* ext : {"DBC", "IXR", "IXD", "IXN"}) {
    ASSERT_EQ(rename((std::string("OTHER.") + ext).c_str(), (std::string("shop.") + ext).c_str()), 0);
  }
  // Both spellings name one database: the one found first is used, sound.
  ToolResult r = RunFolixdb({"check", "SHOP"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(CheckPasses("shop"));
}

}  // namespace
}  // namespace folix
