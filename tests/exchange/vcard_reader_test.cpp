// The vCard reader over a stream: each card as soon as it has been read,
// whatever follows, and a line of any length in bounded memory.
#include "exchange/vcard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace folix {
namespace {

// A stream that never ends: card after card, counting the bytes taken.
class EndlessCards : public std::streambuf {
 public:
  size_t Taken() const { return taken_; }

 protected:
  int_type underflow() override {
    chunk_ = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Client " + std::to_string(++cards_) +
             "\r\nEND:VCARD\r\n";
    taken_ += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::string chunk_;
  int cards_ = 0;
  size_t taken_ = 0;
};

TEST(VcardReader, GivesEachCardAsSoonAsItIsRead) {
  EndlessCards source;
  std::istream in(&source);
  VcardReader reader(in);
  std::vector<std::string> stray;
  VcardCard card;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(reader.Next(&card, &stray));
    EXPECT_TRUE(card.ended);
    ASSERT_EQ(card.properties.size(), 2u);
    EXPECT_EQ(card.properties[1].value, "Client " + std::to_string(i));
  }
  // No more than the cards given and the line after them were read.
  EXPECT_LT(source.Taken(), 5u * 60);
  EXPECT_TRUE(stray.empty());
}

// Lines of any length: one beyond the limit keeps its property's name, its
// value left out with a word, and the card goes on; what follows is read.
TEST(VcardReader, ALineBeyondTheLimitLeavesItsValueOut) {
  const size_t limit = VcardReader::kMaxVcardLine;
  std::string text = "BEGIN:VCARD\r\nPHOTO;ENCODING=b:" + std::string(limit + 100, 'A') +
                     "\r\n " + std::string(1000, 'B') + "\r\nFN:Kept\r\nEND:VCARD\r\n" +
                     "BEGIN:VCARD\nNOTE:" + std::string(limit - 10, 'x') + "\n " +
                     std::string(50, 'y') + "\nEND:VCARD\n";
  std::istringstream in(text);
  VcardReader reader(in);
  std::vector<std::string> stray;
  VcardCard card;
  ASSERT_TRUE(reader.Next(&card, &stray));
  ASSERT_EQ(card.properties.size(), 2u);
  EXPECT_EQ(card.properties[0].name, "PHOTO");
  EXPECT_EQ(card.properties[0].value, "");
  EXPECT_NE(card.properties[0].problem.find("longer than 4 MiB"), std::string::npos);
  EXPECT_EQ(card.properties[1].value, "Kept");
  EXPECT_EQ(card.properties[1].line, 4);
  ASSERT_TRUE(reader.Next(&card, &stray));
  ASSERT_EQ(card.properties.size(), 1u);
  EXPECT_NE(card.properties[0].problem, "");  // folded past the limit
  EXPECT_TRUE(card.ended);
  EXPECT_FALSE(reader.Next(&card, &stray));
  EXPECT_TRUE(stray.empty());
}

// A card that never ends is closed by the next one's start, and the last
// by the end of the stream, as ReadVcards gives them.
TEST(VcardReader, CardsWithoutAnEndAreClosedByTheNextOrTheEnd) {
  std::istringstream in("stray\r\nBEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nFN:B\r\n");
  VcardReader reader(in);
  std::vector<std::string> stray;
  VcardCard card;
  ASSERT_TRUE(reader.Next(&card, &stray));
  EXPECT_FALSE(card.ended);
  EXPECT_EQ(card.line, 2);
  ASSERT_EQ(stray.size(), 1u);
  EXPECT_EQ(stray[0], "line 1: outside a card: 'stray'");
  ASSERT_TRUE(reader.Next(&card, &stray));
  EXPECT_FALSE(card.ended);
  EXPECT_EQ(card.line, 4);
  ASSERT_EQ(card.properties.size(), 1u);
  EXPECT_EQ(card.properties[0].value, "B");
  EXPECT_FALSE(reader.Next(&card, &stray));
}

// The same card object read into again and again holds each time exactly
// the card just read: nothing of a longer card before it, of its
// parameters, values or problems.
TEST(VcardReader, ACardReadIntoAgainHoldsOnlyItsOwnProperties) {
  std::istringstream in(
      "BEGIN:VCARD\r\nFN;CHARSET=KOI8-R:x\r\nTEL;TYPE=work;VALUE=uri:tel:555-1234\r\n"
      "NOTE:a long note that needs a buffer of its own\r\nno colon\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nTEL:1\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nEND:VCARD\r\n");
  VcardReader reader(in);
  std::vector<std::string> stray;
  VcardCard card;
  ASSERT_TRUE(reader.Next(&card, &stray));
  ASSERT_EQ(card.properties.size(), 3u);
  EXPECT_FALSE(card.properties[0].problem.empty());
  EXPECT_EQ(card.problems.size(), 1u);
  ASSERT_TRUE(reader.Next(&card, &stray));
  ASSERT_EQ(card.properties.size(), 1u);
  const VcardProperty& tel = card.properties[0];
  EXPECT_EQ(tel.name, "TEL");
  EXPECT_TRUE(tel.params.empty());
  EXPECT_EQ(tel.value, "1");
  EXPECT_EQ(tel.problem, "");
  EXPECT_EQ(tel.line, 8);
  EXPECT_TRUE(card.problems.empty());
  EXPECT_TRUE(card.ended);
  ASSERT_TRUE(reader.Next(&card, &stray));
  EXPECT_TRUE(card.properties.empty());
  EXPECT_EQ(card.line, 10);
  EXPECT_FALSE(reader.Next(&card, &stray));
  EXPECT_TRUE(stray.empty());
}

// A card's names and values stay whole however long the card is: those
// read before a value too large for the reader's first room, those after
// it, and in a copy of the card once the reader has gone on to the next.
TEST(VcardReader, ViewsStayWholeInLongCardsAndInCopies) {
  const std::string big(200000, 'B');
  std::string text = "BEGIN:VCARD\r\n";
  for (int i = 0; i < 3000; ++i) text += "X-N" + std::to_string(i) + ";TYPE=t" + std::to_string(i) + ":v" + std::to_string(i) + "\r\n";
  text += "PHOTO;ENCODING=b:" + big + "\r\nFN;CHARSET=ISO-8859-1:M\xFCller\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Second\r\nEND:VCARD\r\n";
  std::istringstream in(text);
  VcardReader reader(in);
  std::vector<std::string> stray;
  VcardCard card;
  ASSERT_TRUE(reader.Next(&card, &stray));
  ASSERT_EQ(card.properties.size(), 3002u);
  auto check = [&](const VcardCard& c) {
    for (int i = 0; i < 3000; ++i) {
      const VcardProperty& p = c.properties[static_cast<size_t>(i)];
      ASSERT_EQ(p.name, "X-N" + std::to_string(i));
      ASSERT_EQ(p.params.size(), 1u);
      EXPECT_EQ(p.params[0].first, "TYPE");
      EXPECT_EQ(p.params[0].second, "t" + std::to_string(i));
      EXPECT_EQ(p.value, "v" + std::to_string(i));
    }
    EXPECT_EQ(c.properties[3000].value, big);
    EXPECT_EQ(c.properties[3001].value, "M\xC3\xBCller");
  };
  check(card);
  const VcardCard copy = card;
  VcardCard moved = std::move(card);
  ASSERT_TRUE(reader.Next(&card, &stray));
  ASSERT_EQ(card.properties.size(), 1u);
  EXPECT_EQ(card.properties[0].value, "Second");
  check(copy);
  check(moved);
  EXPECT_TRUE(stray.empty());
}

}  // namespace
}  // namespace folix
