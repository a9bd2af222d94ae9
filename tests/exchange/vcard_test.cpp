// vCard text: folding, unfolding, parameters, escapes, quoted-printable and
// character sets, and texts that are no good vCard.
#include "exchange/vcard.h"

#include <gtest/gtest.h>

namespace folix {
namespace {

// The single card of `text` (fails the test when there is not exactly one).
VcardCard OneCard(const std::string& text) {
  std::vector<std::string> stray;
  std::vector<VcardCard> cards = ReadVcards(text, &stray);
  EXPECT_EQ(cards.size(), 1u);
  EXPECT_TRUE(stray.empty()) << stray[0];
  return cards.empty() ? VcardCard{} : cards[0];
}

const VcardProperty* Find(const VcardCard& card, const std::string& name) {
  for (const VcardProperty& p : card.properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

TEST(VcardTest, FoldLineKeepsEveryLineWithin75OctetsAndCharactersWhole) {
  EXPECT_EQ(FoldLine("FN:Short"), "FN:Short\r\n");
  const std::string exact = "NOTE:" + std::string(70, 'a');  // 75 octets
  EXPECT_EQ(FoldLine(exact), exact + "\r\n");
  // A two-byte character that would straddle octet 75 moves to the next line.
  std::string line = "NOTE:" + std::string(69, 'a') + "\xC3\xA9" + std::string(200, 'b');
  const std::string folded = FoldLine(line);
  size_t start = 0;
  std::string unfolded;
  while (start < folded.size()) {
    const size_t end = folded.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string physical = folded.substr(start, end - start);
    EXPECT_LE(physical.size(), 75u);
    unfolded += start == 0 ? physical : physical.substr(1);
    if (start > 0) {
      EXPECT_EQ(physical[0], ' ');
    }
    start = end + 2;
  }
  EXPECT_EQ(unfolded, line);
  EXPECT_EQ(folded.substr(0, 76), "NOTE:" + std::string(69, 'a') + "\r\n");
  // And the reader unfolds it back.
  VcardCard card = OneCard("BEGIN:VCARD\r\n" + folded + "END:VCARD\r\n");
  ASSERT_NE(Find(card, "NOTE"), nullptr);
  EXPECT_EQ(Find(card, "NOTE")->value, line.substr(5));
}

TEST(VcardTest, EscapesGoBothWays) {
  const std::string text = "a\\b, c; d\ne";
  EXPECT_EQ(EscapeText(text), "a\\\\b\\, c\\; d\\ne");
  EXPECT_EQ(UnescapeText(EscapeText(text)), text);
  EXPECT_EQ(UnescapeText("x\\Ny\\:z\\q\\"), "x\ny:z\\q\\");
  const std::vector<std::string> parts = SplitComponents(";ext\\;ra;1 Main\\, St;Town;;;");
  ASSERT_EQ(parts.size(), 7u);
  EXPECT_EQ(parts[1], "ext;ra");
  EXPECT_EQ(parts[2], "1 Main, St");
  EXPECT_EQ(parts[3], "Town");
  EXPECT_EQ(SplitComponents("only").size(), 1u);
  EXPECT_EQ(SplitComponents("end\\").back(), "end\\");
}

// Every byte, alone or among plain letters at every place of texts of 1 to
// 20 bytes (the escaping goes eight bytes at a time where it can), is
// escaped as a value of one text and as a component write it.
TEST(VcardTest, EveryByteIsEscapedWhereverItStands) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    std::string value(1, c), part(1, c);  // what the byte becomes
    if (c == '\r') value = part = "";
    if (c == '\n') value = part = "\\n";
    if (c == '\\' || c == ',') value = part = std::string("\\") + c;
    if (c == ';') part = "\\;";
    for (size_t size = 1; size <= 20; ++size) {
      for (size_t at = 0; at < size; ++at) {
        std::string text(size, 'x');
        text[at] = c;
        const std::string before(at, 'x'), after(size - at - 1, 'x');
        ASSERT_EQ(EscapeTextValue(text), before + value + after) << b << " " << size << " " << at;
        ASSERT_EQ(EscapeText(text), before + part + after) << b << " " << size << " " << at;
      }
    }
  }
  // Several in one text, and text in front of what is appended.
  std::string out = "FN:";
  AppendEscapedTextValue("a,b;c\\d\r\ne,,;;0123456789abcdef,", &out);
  EXPECT_EQ(out, "FN:a\\,b;c\\\\d\\ne\\,\\,;;0123456789abcdef\\,");
}

TEST(VcardTest, ReadsParametersOfEveryVersion) {
  VcardCard card = OneCard(
      "BEGIN:VCARD\nVERSION:2.1\n"
      "TEL;WORK;VOICE:416-555-1234\n"
      "item1.TEL;type=HOME,fax:1\n"
      "ADR;TYPE=\"work,postal\";LABEL=\"1 Main St: Town\":;;1 Main St;Town;;;\n"
      "END:VCARD\n");
  ASSERT_EQ(card.properties.size(), 4u);
  const VcardProperty& work = card.properties[1];
  EXPECT_EQ(work.name, "TEL");
  EXPECT_TRUE(HasType(work, "work"));
  EXPECT_TRUE(HasType(work, "VOICE"));
  EXPECT_FALSE(HasType(work, "fax"));
  const VcardProperty& grouped = card.properties[2];
  EXPECT_EQ(grouped.name, "TEL");
  EXPECT_TRUE(HasType(grouped, "home"));
  EXPECT_TRUE(HasType(grouped, "fax"));
  const VcardProperty& adr = card.properties[3];
  EXPECT_TRUE(HasType(adr, "postal"));
  EXPECT_EQ(ParamValue(adr, "LABEL"), "1 Main St: Town");  // a colon inside quotes
  EXPECT_EQ(adr.value, ";;1 Main St;Town;;;");
  EXPECT_TRUE(card.ended);
  EXPECT_EQ(card.line, 1);
  EXPECT_EQ(adr.line, 5);
}

TEST(VcardTest, DecodesQuotedPrintableAndCharsets) {
  struct Case {
    const char* line;
    const char* value;
  };
  const Case cases[] = {
      {"NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9", "Caf\xC3\xA9"},
      {"NOTE;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Caf=E9", "Caf\xC3\xA9"},
      {"NOTE;CHARSET=windows-1252:\x80 5", "\xE2\x82\xAC 5"},
      {"NOTE;CHARSET=latin1:\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      // A '=' without two hex digits stays; the card's end is no continuation.
      {"NOTE;ENCODING=QUOTED-PRINTABLE:a=3Db =ZZ c=", "a=b =ZZ c="},
  };
  for (const Case& c : cases) {
    VcardCard card = OneCard(std::string("BEGIN:VCARD\r\n") + c.line + "\r\nEND:VCARD\r\n");
    ASSERT_EQ(card.properties.size(), 1u) << c.line;
    EXPECT_EQ(card.properties[0].value, c.value) << c.line;
    EXPECT_EQ(card.properties[0].problem, "") << c.line;
  }
  VcardCard unknown = OneCard("BEGIN:VCARD\r\nNOTE;CHARSET=KOI8-R:x\r\nEND:VCARD\r\n");
  EXPECT_NE(unknown.properties[0].problem.find("KOI8-R"), std::string::npos);
  VcardCard hole = OneCard("BEGIN:VCARD\r\nNOTE;CHARSET=windows-1252:\x81\r\nEND:VCARD\r\n");
  EXPECT_NE(hole.properties[0].problem, "");
}

TEST(VcardTest, QuotedPrintableSoftBreaksJoinLines) {
  VcardCard card = OneCard(
      "BEGIN:VCARD\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:first=0D=0A=\r\n"
      "second =\r\n"
      "third\r\n"
      "FN:After\r\n"
      "END:VCARD\r\n");
  ASSERT_EQ(card.properties.size(), 2u);
  EXPECT_EQ(card.properties[0].value, "first\r\nsecond third");
  EXPECT_EQ(card.properties[1].value, "After");
  EXPECT_EQ(card.properties[1].line, 5);
}

TEST(VcardTest, SeveralCardsStrayLinesAndUnfinishedCards) {
  std::vector<std::string> stray;
  std::vector<VcardCard> cards = ReadVcards(
      "junk before\r\n\r\n"
      "BEGIN:VCARD\r\nFN:One\r\nno colon here\r\n"  // no END: the next card closes it
      "begin:vcard\r\nFN:Two\r\nend:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Three\r\n",
      &stray);
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_FALSE(cards[0].ended);
  ASSERT_EQ(cards[0].problems.size(), 1u);
  EXPECT_EQ(cards[0].problems[0], "line 5: not a vCard property: 'no colon here'");
  EXPECT_TRUE(cards[1].ended);
  EXPECT_EQ(cards[1].properties[0].value, "Two");
  EXPECT_FALSE(cards[2].ended);
  ASSERT_EQ(stray.size(), 1u);
  EXPECT_EQ(stray[0], "line 1: outside a card: 'junk before'");
}

// A 2.1 AGENT card belongs to its property: its lines are no properties of
// the owner and no card of their own, after "AGENT:" or on the AGENT line,
// nested in turn or not; the owner's properties after it stay the owner's.
TEST(VcardTest, AnAgentCardBelongsToItsProperty) {
  for (const char* agent : {"AGENT:\r\nBEGIN:VCARD\r\n", "AGENT:BEGIN:VCARD\r\n", "agent;x-a=1:\r\nbegin:vcard\r\n"}) {
    SCOPED_TRACE(agent);
    std::vector<std::string> stray;
    const std::string text = std::string("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Owner Ltd\r\n") + agent +
                             "VERSION:2.1\r\nFN:The Agent\r\nTEL:555\r\n"
                             "AGENT:\r\nBEGIN:VCARD\r\nFN:Agent of the agent\r\nEND:VCARD\r\n"
                             "END:VCARD\r\nTEL;WORK:6135551234\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nFN:Next\r\nEND:VCARD\r\n";
    const std::vector<VcardCard> cards = ReadVcards(text, &stray);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(cards[0].ended);
    std::vector<std::string> names;
    for (const VcardProperty& p : cards[0].properties) names.push_back(std::string(p.name) + "=" + std::string(p.value));
    EXPECT_EQ(names, (std::vector<std::string>{"VERSION=2.1", "FN=Owner Ltd", "AGENT=", "TEL=6135551234"}));
    EXPECT_EQ(cards[1].properties[0].value, "Next");
    EXPECT_TRUE(stray.empty());
  }
}

TEST(VcardTest, HostileTextHarmsNothing) {
  // A megabyte on one line, invalid UTF-8, NULs, an empty name, a lone CR
  // and a text that ends inside a quoted parameter.
  std::string text = "BEGIN:VCARD\rNOTE:" + std::string(1 << 20, 'x') + "\r";
  text += "FN:\xFF\xFE\xC3\r;x:y\r:z\r";
  text += std::string("TEL;TYPE=\"wor\0k:1", 17) + "\r";
  text += "X;A=\"open";
  std::vector<std::string> stray;
  std::vector<VcardCard> cards = ReadVcards(text, &stray);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_FALSE(cards[0].ended);
  const VcardProperty* note = Find(cards[0], "NOTE");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->value.size(), 1u << 20);
  EXPECT_EQ(Find(cards[0], "FN")->value, "\xFF\xFE\xC3");
  // ";x:y", ":z", and the two lines whose quotes never close.
  EXPECT_EQ(cards[0].problems.size(), 4u);
  EXPECT_TRUE(ReadVcards("", &stray).empty());
}

}  // namespace
}  // namespace folix
