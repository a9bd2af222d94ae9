// A client record as list lines: the phone form and the edges of the
// user-defined record block.
#include "lists/list_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "base/state_reset.h"
#include "lists/list_format.h"
#include "lists/list_settings.h"
#include "support/client_fixture.h"

namespace folix {
namespace {

// A line in both encodings of list files: the text as it stands, a
// picture or '?' for a control byte, the form feed kept, the PC letters in
// UTF-8 or as stored.
TEST(EncodeListLine, EveryByteAsTheEncodingWritesIt) {
  const struct {
    std::string line;
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"Smith, Anna   RefNo    42", "Smith, Anna   RefNo    42\n", "Smith, Anna   RefNo    42\r\n"},
      {"", "\n", "\r\n"},
      {"M\x81ller caf\x82", "M\xC3\xBCller caf\xC3\xA9\n", "M\x81ller caf\x82\r\n"},
      {"a\x01" "b\x7F" "c", "a\xE2\x98\xBA" "b\xE2\x8C\x82" "c\n", "a?b?c\r\n"},
      {std::string("x\0y", 3), "x y\n", "x y\r\n"},
      {"\x0cPage 2", "\x0cPage 2\n", "\x0cPage 2\r\n"},
      {"\x82", "\xC3\xA9\n", "\x82\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeListLine(c.line, ListEncoding::kUtf8Lf), c.utf8) << c.line;
    EXPECT_EQ(EncodeListLine(c.line, ListEncoding::kCp437CrLf), c.cp437) << c.line;
    std::string appended = "before";
    AppendListLine(c.line, ListEncoding::kUtf8Lf, &appended);
    EXPECT_EQ(appended, std::string("before") + c.utf8) << c.line;
  }
}

TEST(FormatPhone, TheDigitPositionsAsThePhoneIsWritten) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {"6135551234", "613-555-1234"},
      {"   5551234", "    555-1234"},         // no area code
      {"613555123412   ", "613-555-1234 Ex. 12   "},
      {"6135551234     ", "613-555-1234"},     // a business phone without extension
      {"          ", "       -    "},
      {"61", "61 -   -    "},                  // shorter than its mask
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPhone(c.stored), c.shown) << c.stored;
}

class RecordBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllState(); }
  void TearDown() override { ResetAllState(); }
  ClientRecord client_ = MakeClient("Evans", 5);
};

TEST_F(RecordBlockTest, NothingPlacedWhenEveryPairHasAZero) {
  ListPositions[0] = ListPosition{5, 0};
  ListPositions[1] = ListPosition{0, 5};
  bool nothing = false;
  EXPECT_TRUE(RecordLines(client_, 1, kFormatDefined, &nothing).empty());
  EXPECT_TRUE(nothing);
}

TEST_F(RecordBlockTest, ATextStopsAfterColumn132AndAnEmptyItemStillLengthensItsLine) {
  ListTexts[0] = std::string(20, 'x');
  ListPositions[kFirstTextPair] = ListPosition{125, 1};  // Text1: 8 of its 20 fit
  ListTexts[1] = "   ";
  ListPositions[kFirstTextPair + 1] = ListPosition{10, 2};  // blank Text2
  const RecordBlock block = BuildRecordBlock(client_);
  ASSERT_EQ(block.lines.size(), 2u);
  EXPECT_EQ(block.lines[0], std::string(124, ' ') + std::string(8, 'x'));
  EXPECT_EQ(block.lines[1], std::string(9, ' '));
}

TEST_F(RecordBlockTest, PairsOutsideTheBlockOfADamagedFilePlaceNothing) {
  ListPositions[0] = ListPosition{1, 200};    // row past 99
  ListPositions[1] = ListPosition{250, 1};    // column past 132
  ListPositions[13] = ListPosition{1, 1};     // reserved pairs place nothing
  ListPositions[14] = ListPosition{1, 2};
  ListPositions[9] = ListPosition{1, 99};     // the entry date on the last row
  const RecordBlock block = BuildRecordBlock(client_);
  ASSERT_EQ(block.lines.size(), 99u);
  EXPECT_EQ(block.lines[98], "01-15-24");
  EXPECT_EQ(block.lines[0], "");
}

TEST_F(RecordBlockTest, LaterItemsOverwriteEarlierOnesAndTildeIsAFormFeed) {
  ListPositions[0] = ListPosition{1, 1};          // "Evans"
  ListTexts[0] = "A~B";
  ListPositions[kFirstTextPair] = ListPosition{2, 1};
  ListDateStyle = kDateStored;
  ListPositions[kDatePair] = ListPosition{8, 1};
  TodayYear = 2024, TodayMonth = 1, TodayDay = 15;
  const RecordBlock block = BuildRecordBlock(client_);
  ASSERT_EQ(block.lines.size(), 1u);
  EXPECT_EQ(block.lines[0], "EA\fBs  20240115");
}

// A walk keeps one vector of lines from client to client: whatever it held
// before, it then holds the lines of the client at hand, in every format.
TEST_F(RecordBlockTest, LinesIntoAKeptVectorAreTheLinesOfTheClient) {
  ListPositions[0] = ListPosition{1, 1};
  const ClientRecord longer = MakeClient("A much longer name of a client, Ltd.", 12345);
  const ClientRecord feed = MakeClient(std::string("Form\x0c") + "feed", 7);
  for (const uint8_t format : {kFormatLine, kFormatLabel1, kFormatLabel2, kFormatDefined}) {
    std::vector<std::string> lines;
    for (const ClientRecord* client : {&longer, static_cast<const ClientRecord*>(&client_), &feed, &longer}) {
      RecordLinesInto(*client, 42, format, &lines);
      EXPECT_EQ(lines, RecordLines(*client, 42, format)) << int{format};
    }
  }
  std::vector<std::string> lines = {std::string(200, 'x')};
  RecordLinesInto(feed, 42, kFormatLine, &lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 10), "Form?feed ");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 12), " RecNo    42");
}

// The lines of a client appended to a list file's bytes are the lines of
// the client, each encoded: for every format, both encodings, each date
// format, RefNos with and without leading zeros, and records whose fields
// a damaged file leaves short, odd or unprintable.
TEST_F(RecordBlockTest, AppendedLinesAreTheClientsLinesEncoded) {
  ListPositions[0] = ListPosition{1, 1};
  ListPositions[9] = ListPosition{50, 1};
  std::vector<ClientRecord> clients = {client_, MakeClient("A much longer name of a client, Ltd. past 43", 12345),
                                       MakeClient(std::string("Form\x0c") + "feed", 7),
                                       MakeClient("M\x81ller \xE1 \x01", 65535), MakeClient("", 1, "        ")};
  ClientRecord damaged = MakeClient("Damaged", 42, "2024");  // a date of four characters
  damaged.RefNo.length = 3;
  clients.push_back(damaged);
  damaged.RefNo.length = 200;
  SetFieldText(&damaged, ClientField::kEntryDate, "2024\x0c" "1\x7F" "5");
  clients.push_back(damaged);
  for (const uint8_t date_format : {0, 1, 2, 7}) {
    for (const bool zeros : {false, true}) {
      DateFormat = date_format;
      RefNoZeros = zeros;
      for (const ListEncoding encoding : {ListEncoding::kUtf8Lf, ListEncoding::kCp437CrLf}) {
        for (const uint8_t format : {kFormatLine, kFormatLabel1, kFormatLabel2, kFormatDefined}) {
          for (const ClientRecord& client : clients) {
            for (const int32_t rec_no : {1, 42, 99999, 123456}) {
              std::string want = "before";
              for (const std::string& line : RecordLines(client, rec_no, format)) want += EncodeListLine(line, encoding);
              std::string got = "before";
              std::vector<std::string> room = {"left from before"};
              AppendRecordLines(client, rec_no, format, encoding, &room, &got);
              ASSERT_EQ(got, want) << client.Name.Text() << " format " << int{format} << " date format "
                                   << int{date_format} << " zeros " << zeros;
            }
          }
        }
      }
    }
  }
  DateFormat = 0;
  RefNoZeros = true;
  std::string line;
  std::vector<std::string> room;
  AppendRecordLines(client_, 42, kFormatLine, ListEncoding::kUtf8Lf, &room, &line);
  EXPECT_EQ(line, "Evans" + std::string(38, ' ') + "RefNo 00005 Ent 01-15-24 RecNo    42\n");
}

}  // namespace
}  // namespace folix
