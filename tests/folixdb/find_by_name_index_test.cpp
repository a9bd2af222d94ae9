// folixdb find on a database closed in order takes the candidates of a name
// search from the name index: the same clients, lines and exit code as the
// search through the whole data file, whatever the pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

const char kHeader[] =
    "Name,RefNo,BusinessPhone,FaxPhone,HomePhone,Address1,Address2,Address3,"
    "Contact,EntryDate,Remarks1,Remarks2,Remarks3\r\n";

// Names whose keys agree in some characters and not in others: case,
// accented and other code page 437 letters, blanks, short and long names.
const std::vector<std::string> kNames = {
    "Schmidt, Anna",  "schmidt GmbH",   "SCHMIDT",          "Schmidtke & Co",   "Schmitt, Renate",
    "Schmid",         "Sch",            "S",                "Schmidt-Ott",      "schMIDT & Söhne",
    "Müller, Jörg",   "MÜLLER KG",      "müller",           "Mueller",          "Måns",
    "Élise Dupont",   "élise",          "Ælfric",           "Zoë",              "O'Brien & Sons",
    "Smith & Sons",   "smithson bros",  "Smithson Ltd",     "SMITHSONIAN TRUST", "A B C",
    "AB",             "ABC DEF GHI",    "12 Monkeys Ltd",   "ça va",            "Ça Va SARL",
    "Ñandú",          "ñandu",          "Straße GmbH",      "STRASSE",          "ABCDEFGH",
    "ABCDEFGHI",      "abcdefgh jr",    "Brown",            "brown, ann",       "BROWNE",
};

class FindByNameIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string csv = kHeader;
    int ref = 1;
    for (int round = 0; round < 3; ++round) {
      for (const std::string& name : kNames) {
        csv += "\"" + name + "\"," + std::to_string(ref++) + ",,,,,,,,,,,\r\n";
      }
    }
    ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, csv).code, 0);
    // Some deleted, one freed record taken again.
    for (const char* n : {"4", "17", "40", "41"}) ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", n}).code, 0);
    ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, std::string(kHeader) + "Schmidt Zwei,500,,,,,,,,,,,\r\n").code, 0);
  }

  static bool MarkHolds() {
    return RunFolixdb({"check", "CLIENTS"}).err.find("its mark holds") != std::string::npos;
  }

  ScopedTempDir dir_;
};

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty()) {
      out.back() += c;
    } else {
      out.emplace_back(1, c);
    }
  }
  return out;
}

// Patterns made from the names: prefixes shorter and longer than the key,
// letters in the other case, wildcards at every place, trailing stars,
// blanks and "@".
std::vector<std::string> RandomPatterns(int count) {
  std::mt19937 random(2027);
  const char* wild[] = {"?", "@", " ", "*"};
  std::vector<std::string> patterns;
  while (static_cast<int>(patterns.size()) < count) {
    const std::vector<std::string> name = Characters(kNames[random() % kNames.size()]);
    const size_t length = 1 + random() % std::min<size_t>(name.size() + 2, 12);
    std::string p;
    for (size_t i = 0; i < length && i < name.size(); ++i) {
      std::string c = name[i];
      if (random() % 3 == 0 && std::isalpha(static_cast<unsigned char>(c[0]))) {
        c[0] = static_cast<char>(std::islower(static_cast<unsigned char>(c[0])) ? std::toupper(c[0]) : std::tolower(c[0]));
      }
      if (random() % 9 == 0) c = wild[random() % 4];
      p += c;
    }
    if (random() % 3 == 0) p += "*";
    if (random() % 5 == 0) p += "  ";
    if (random() % 7 == 0) p += "@";
    patterns.push_back(p);
  }
  return patterns;
}

TEST_F(FindByNameIndexTest, FindsWhatTheSearchOfTheDataFileFinds) {
  const std::vector<std::string> patterns = RandomPatterns(110);
  std::vector<std::vector<std::string>> searches;
  for (const std::string& p : patterns) searches.push_back({p});
  searches.push_back({"schmidt*", "müll", "*son"});  // one without a fixed start: the data file
  searches.push_back({"SCHMIDT", "smith", "Ç"});
  searches.push_back({"--field", "contact", "SCH"});
  ASSERT_TRUE(MarkHolds());
  std::vector<ToolRun> indexed;
  for (const std::vector<std::string>& s : searches) {
    std::vector<std::string> args = {"find", "CLIENTS"};
    args.insert(args.end(), s.begin(), s.end());
    indexed.push_back(RunFolixdb(args));
  }
  ASSERT_TRUE(MarkHolds());  // the finds only read
  const std::string mark = ReadWholeFile("CLIENTS.IXM");
  std::filesystem::remove("CLIENTS.IXM");  // without it the data file is read whole
  int found = 0;
  for (size_t i = 0; i < searches.size(); ++i) {
    std::vector<std::string> args = {"find", "CLIENTS"};
    args.insert(args.end(), searches[i].begin(), searches[i].end());
    const ToolRun scanned = RunFolixdb(args);
    EXPECT_EQ(indexed[i].out, scanned.out) << searches[i][0];
    EXPECT_EQ(indexed[i].code, scanned.code) << searches[i][0];
    EXPECT_EQ(indexed[i].err, scanned.err) << searches[i][0];
    found += scanned.code == 0;
  }
  EXPECT_GT(found, 60);  // most patterns find someone
  WriteWholeFile("CLIENTS.IXM", mark);
  EXPECT_TRUE(MarkHolds());
}

// A client that a rebuild left out of the indexes (its RefNo taken by an
// earlier record) is found all the same.
TEST_F(FindByNameIndexTest, FindsAClientTheIndexesLeftOut) {
  std::string dbc = ReadWholeFile("CLIENTS.DBC");
  dbc.replace(9 * 529 + 61, 6, std::string("\x05    1", 6));  // Schmidt-Ott gets RefNo 1
  WriteWholeFile("CLIENTS.DBC", dbc);
  ASSERT_EQ(RunFolixdb({"rebuild", "CLIENTS"}).code, 1);
  ASSERT_EQ(RunFolixdb({"import", "CLIENTS", "-"}, kHeader).code, 0);  // a writer that closes in order
  ASSERT_TRUE(MarkHolds());
  const ToolRun run = RunFolixdb({"find", "CLIENTS", "schmidt-"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Schmidt-Ott"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("RecNo     9"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace folix::testing
