// Pattern matching of the special search, as a table of pattern, value and
// outcome, and a whole record matched field by field.
#include "lists/record_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store/client_record.h"
#include "support/client_fixture.h"

namespace folix {
namespace {

struct MatchCase {
  const char* pattern;
  const char* value;
  bool matches;
};

TEST(MatchFieldTest, PatternsAgainstValues) {
  const MatchCase cases[] = {
      // A prefix matches every value that begins with it.
      {"SM", "SMITH", true},
      {"SM", "SMALL", true},
      {"SM", "ASMITH", false},
      // A trailing "@" demands that the value end there.
      {"SMITH@", "SMITH", true},
      {"SMITH@", "SMITH   ", true},
      {"SMITH@", "SMITHSON", false},
      // "*" at the start, in the middle and at the end.
      {"*SON", "JOHNSON", true},
      {"*SON", "SONNY", true},
      {"*SON", "SMITH", false},
      {"J*N", "JOHNSON", true},
      {"J*X", "JOHNSON", false},
      {"A*B*", "AXB", true},
      {"*SON@", "JOHNSON", true},
      {"*SON@", "JOHNSONS", false},
      {"SM*", "SMITH", true},
      {"SM*", "SM", true},
      {"SM*", "S", false},
      {"*", "", true},
      {"**A", "BA", true},
      // "?" wants a non-blank character, "@" a blank.
      {"?", "X", true},
      {"?      ", "X", true},
      {"?", " X", false},
      {"?", "", false},
      {"@", "", true},
      {"@", " NOTE", true},
      {"@", "NOTE", false},
      {"A?C", "ABC", true},
      {"A?C", "A C", false},
      {"A@C", "A C", true},
      // A blank in the pattern takes any character.
      {"A C", "AXC", true},
      {"A C", "A C", true},
      // Empty and blank patterns match everything, also an empty value.
      {"", "ANYTHING", true},
      {"     ", "ANYTHING", true},
      {"", "", true},
      // A value shorter than the pattern counts as blanks beyond its end.
      {"SMITHSON", "SMITH", false},
      {"SMITH  @", "SMITH", true},
      {"SMI@@", "SMI", true},
      // Letters without regard to case; other bytes exactly as stored.
      {"smith", "SMITH", true},
      {"SMITH", "smith", true},
      {"C\x93t\x82", "C\x93T\x82", true},   // o circumflex, e acute (code page 437)
      {"C\x93t\x82", "C\x94T\x82", false},  // o circumflex is not o diaeresis
      {"\x82", "\x90", false},              // e acute does not match E acute
      // Leading-zeros RefNos: 0001 and a blank take 10 to 19, not 1.
      {"0001 ", "00010", true},
      {"0001 ", "00019", true},
      {"0001 ", "00001", false},
      {"0001 ", "00100", false},
      {"0001?", "00012", true},
      {"0001?", "0001", false},
      // Positions before the first star, then the rest; the value's
      // trailing blanks are blanks whether or not they are stored.
      {"?*", "", false},
      {"?*", " X", false},
      {"@*", "", true},
      {"S@*", "S MITH", true},
      {"S@*", "SMITH", false},
      {"A *", "AB", true},
      {"X*N", "JOHNSON", false},
      {"SMITH?", "SMITH   ", false},
      {"SMITH@@*", "SMITH   ", true},
      {"sm\x8b*", "SM\x8bTH", true},  // i diaeresis, as stored
      {"sm\x8b*", "SMITH", false},
  };
  for (const MatchCase& c : cases) {
    Matched = true;
    MatchField(c.pattern, c.value);
    EXPECT_EQ(Matched, c.matches) << "pattern \"" << c.pattern << "\" value \"" << c.value << "\"";
  }
}

TEST(MatchFieldTest, DoesNothingOnceAFieldFailed) {
  Matched = false;
  MatchField("", "ANYTHING");
  EXPECT_FALSE(Matched);
}

TEST(MatchFieldTest, ManyStarsStayQuick) {
  // Backtracking over every placement of the stars would take for ever.
  const std::string pattern = "*A*A*A*A*A*A*A*A*A*A*A*A*A*A*A*A*A*A*A*A*B";
  Matched = true;
  MatchField(pattern, std::string(56, 'A'));
  EXPECT_FALSE(Matched);
}

TEST(MatchFieldTest, ARecordMatchesWhenEveryFieldDoes) {
  ClientRecord search{};
  BlankRecord(&search);
  ClientRecord client = MakeClient("SMITHSON", 15, "20240301");
  SetFieldText(&client, ClientField::kRemarks2, "PAYS LATE");
  EXPECT_TRUE(RecordMatches(search, client));  // a blank search record
  SetFieldText(&search, ClientField::kName, "sm");
  SetFieldText(&search, ClientField::kRefNo, "0001 ");  // RefNos 10 to 19
  SetFieldText(&search, ClientField::kEntryDate, "2024");
  EXPECT_TRUE(RecordMatches(search, client));
  SetFieldText(&search, ClientField::kRemarks2, "@");
  EXPECT_FALSE(RecordMatches(search, client));
  SetFieldText(&search, ClientField::kRemarks2, "*LATE");
  EXPECT_TRUE(RecordMatches(search, client));
  SetFieldText(&client, ClientField::kRefNo, RefNoText(1));
  EXPECT_FALSE(RecordMatches(search, client));
}

// One search made ready once gives every record what RecordMatches gives.
TEST(MatchFieldTest, ASearchMadeReadyMatchesAsRecordMatchesDoes) {
  ClientRecord search{};
  BlankRecord(&search);
  SetFieldText(&search, ClientField::kName, "s?i*");
  SetFieldText(&search, ClientField::kRefNo, "000 2");
  const RecordSearch ready(search);
  struct Case {
    const char* name;
    int ref_no;
    bool matches;
  };
  const Case cases[] = {
      {"SMITH", 12, true}, {"smith", 42, true}, {"SMITH", 13, false},
      {"SAITO", 2, true},  {"S ITH", 2, false}, {"SCHMIDT", 2, false},
  };
  for (const Case& c : cases) {
    const ClientRecord client = MakeClient(c.name, c.ref_no, "20240301");
    EXPECT_EQ(ready.Matches(client), c.matches) << c.name << " " << c.ref_no;
    EXPECT_EQ(RecordMatches(search, client), c.matches) << c.name << " " << c.ref_no;
  }
}

// A name search's leading fixed characters, keyed as the name index keys
// names: what the index can find its candidates by.
TEST(MatchFieldTest, TheNameKeyPrefixOfASearch) {
  struct Case {
    const char* pattern;
    const char* prefix;
  };
  const Case cases[] = {
      {"schmidt*", "SCHMIDT"},  {"SCHMIDT", "SCHMIDT"},  {"Smithsonian", "SMITHSON"},
      {"sm?th", "SM"},          {"SMITH@", "SMITH"},     {"AB CD", "AB"},
      {"*SON", ""},             {"?X", ""},              {"@", ""},
      {" SMITH", ""},           {"", ""},                {"   ", ""},
      {"m\x81ller", "M\x81LLER"},  // CP437 u-umlaut stays as it is
      {"\x9a" "BER", "\x9a" "BER"},
      {"o'brien-ltd*", "O'BRIEN-"},
  };
  for (const Case& c : cases) {
    ClientRecord search{};
    BlankRecord(&search);
    SetFieldText(&search, ClientField::kName, c.pattern);
    EXPECT_EQ(RecordSearch(search).NameKeyPrefix(), c.prefix) << c.pattern;
  }
  ClientRecord other{};
  BlankRecord(&other);
  SetFieldText(&other, ClientField::kContact, "smith");
  EXPECT_EQ(RecordSearch(other).NameKeyPrefix(), "");  // no name pattern at all
}

// Whatever the pattern and the name, a name the search matches has a key
// that begins with the search's prefix: the index never leaves out a match.
TEST(MatchFieldTest, EveryMatchedNameKeyBeginsWithThePrefix) {
  const std::string letters = "aAsSmMtThH \x81\x9a\x82\x90@?*'";
  std::mt19937 random(23);
  const auto text = [&](size_t most) {
    std::string t(random() % (most + 1), ' ');
    for (char& c : t) c = letters[random() % letters.size()];
    return t;
  };
  int matched = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string name = text(12);
    for (char& c : name) c = c == '@' || c == '?' || c == '*' ? 's' : c;
    ClientRecord client{};
    BlankRecord(&client);
    client.SetLink(0);
    client.Name.Set(name);  // as stored, blank-filled or not
    if (round % 2 == 0) SetFieldText(&client, ClientField::kName, name + std::string(56 - name.size(), ' '));
    ClientRecord search{};
    BlankRecord(&search);
    SetFieldText(&search, ClientField::kName, text(10));
    const RecordSearch ready(search);
    if (!ready.Matches(client)) continue;
    ++matched;
    const std::string key = NameKey(client.Name.View());
    EXPECT_TRUE(key.starts_with(ready.NameKeyPrefix()))
        << "pattern '" << FieldText(search, ClientField::kName) << "' name '" << name << "'";
  }
  EXPECT_GT(matched, 1000);
}

}  // namespace
}  // namespace folix
