// The client record: its byte layout, the blank form and the three keys.
#include "store/client_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace folix {
namespace {

// The record starts with a four-byte link, and each text field is a length byte followed by its
// capacity in characters. A field therefore starts at the previous offset plus one plus the
// previous capacity: Name at 4 with 56 characters puts RefNo at 4 + 1 + 56 = 61.
TEST(ClientRecordTest, FieldsSitAtTheirOffsets) {
  struct Case { ClientField field; const char* name; size_t offset, capacity; };
  const Case cases[] = {
      {ClientField::kName, "Name", 4, 56},
      {ClientField::kRefNo, "RefNo", 61, 5},
      {ClientField::kBusinessPhone, "BusinessPhone", 67, 15},
      {ClientField::kFaxPhone, "FaxPhone", 83, 10},
      {ClientField::kHomePhone, "HomePhone", 94, 10},
      {ClientField::kAddress1, "Address1", 105, 56},
      {ClientField::kAddress2, "Address2", 162, 56},
      {ClientField::kAddress3, "Address3", 219, 56},
      {ClientField::kContact, "Contact", 276, 56},
      {ClientField::kEntryDate, "EntryDate", 333, 8},
      {ClientField::kRemarks1, "Remarks1", 342, 56},
      {ClientField::kRemarks2, "Remarks2", 399, 56},
      {ClientField::kRemarks3, "Remarks3", 456, 56},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ClientFieldName(c.field), c.name);
    EXPECT_EQ(ClientFieldOffset(c.field), c.offset) << c.name;
    EXPECT_EQ(ClientFieldCapacity(c.field), c.capacity) << c.name;
  }
  // Remarks3 ends at 456 + 57 = 513. The two reserved fields take 8 bytes each, a length and 7
  // characters, which gives 529 in all; padding between members would break these sums.
  EXPECT_EQ(offsetof(ClientRecord, Reserved1), 513u);
  EXPECT_EQ(offsetof(ClientRecord, Reserved2), 521u);
  EXPECT_EQ(sizeof(ClientRecord), 529u);
}

// Writes a distinct text into every field and checks the bytes where the
// layout puts them: the length byte, then the characters.
TEST(ClientRecordTest, BytesOfEveryField) {
  ClientRecord r;
  // The filler 0xEE differs from every text written below, so a byte that Set leaves alone can be
  // recognised.
  std::memset(&r, 0xEE, sizeof r);
  r.SetLink(-1);
  for (int i = 0; i < kClientFieldCount; ++i) {
    SetFieldText(&r, static_cast<ClientField>(i), std::string(1, 'a' + i) + "xy");
  }
  r.Reserved1.Set("R1");
  r.Reserved2.Set("R2");
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
  // A link of -1 is four bytes of 0xFF; the first and the last are checked.
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[3], 0xFF);
  for (int i = 0; i < kClientFieldCount; ++i) {
    size_t off = ClientFieldOffset(static_cast<ClientField>(i));
    EXPECT_EQ(b[off], 3) << i;
    EXPECT_EQ(b[off + 1], 'a' + i) << i;
    EXPECT_EQ(b[off + 2], 'x');
    EXPECT_EQ(b[off + 4], 0xEE);  // bytes behind the length are untouched
  }
  EXPECT_EQ(b[513], 2);
  EXPECT_EQ(b[514], 'R');
  EXPECT_EQ(b[515], '1');
  EXPECT_EQ(b[521], 2);
  EXPECT_EQ(b[523], '2');
  // The last byte of the record lies behind the two characters of Reserved2, so it keeps the
  // filler.
  EXPECT_EQ(b[528], 0xEE);
}

TEST(ClientRecordTest, LinkIsLittleEndian) {
  ClientRecord r;
  // Four different bytes show the order: the lowest, 4, comes first whatever the byte order of the
  // machine.
  r.SetLink(0x01020304);
  EXPECT_EQ(r.link_bytes[0], 4);
  EXPECT_EQ(r.link_bytes[3], 1);
  EXPECT_EQ(r.Link(), 0x01020304);
  r.SetLink(-2);
  EXPECT_EQ(r.Link(), -2);
}

TEST(ClientRecordTest, BlankRecordFillsEveryFieldAndKeepsTheLink) {
  ClientRecord r;
  // Q occurs in no blank field, so the loop at the end can find any byte that BlankRecord missed.
  // That loop starts at 4 because the link is kept.
  std::memset(&r, 'Q', sizeof r);
  r.SetLink(77);
  BlankRecord(&r);
  EXPECT_EQ(r.Link(), 77);
  EXPECT_EQ(r.Name.Text(), std::string(56, ' '));
  EXPECT_EQ(r.RefNo.Text(), "     ");
  EXPECT_EQ(r.BusinessPhone.Text(), std::string(15, ' '));
  EXPECT_EQ(r.FaxPhone.Text(), std::string(10, ' '));
  EXPECT_EQ(r.HomePhone.Text(), std::string(10, ' '));
  EXPECT_EQ(r.EntryDate.Text(), "        ");
  EXPECT_EQ(r.Remarks3.Text(), std::string(56, ' '));
  EXPECT_EQ(r.Reserved1.Text(), "       ");
  EXPECT_EQ(r.Reserved2.Text(), "       ");
  EXPECT_EQ(NameKey(r.Name.View()), "        ");
  // Not a byte of the record is left from before.
  const char* b = reinterpret_cast<const char*>(&r);
  for (size_t i = 4; i < sizeof r; ++i) EXPECT_NE(b[i], 'Q') << i;
}

// The key is the first eight characters with a-z raised to capitals. Shorter names are not padded:
// "ab" gives "AB", while a blank-filled field gives eight characters. The braces and the tilde
// follow z directly in ASCII and must stay as they are.
TEST(ClientRecordTest, NameKeys) {
  struct Case { const char* name; const char* key; } cases[] = {
      {"Smith & Sons", "SMITH & "},
      {"Smithson Ltd", "SMITHSON"},
      {"smithson bros", "SMITHSON"},
      {"ab", "AB"},
      {"", ""},
      {"\x82t\x82 caf\x82", "\x82T\x82 CAF\x82"},  // only a-z change
      {"{zebra}~", "{ZEBRA}~"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameKey(c.name), c.key) << c.name;
}

TEST(ClientRecordTest, KeysOfARecord) {
  ClientRecord r;
  BlankRecord(&r);
  r.Name.Set("Smith & Sons" + std::string(44, ' '));
  // RefNoText sets the number right-aligned in five characters, the form in which the index holds
  // it.
  r.RefNo.Set(RefNoText(7));
  r.EntryDate.Set("19900105");
  ClientKeys k = KeysOf(r);
  EXPECT_EQ(k.ref_no, "    7");
  EXPECT_EQ(k.date, "19900105");
  EXPECT_EQ(k.name, "SMITH & ");
  // A blank sorts before a digit, so "    7" comes before "   12"; without the leading blanks "7"
  // would sort after "12".
  EXPECT_LT(RefNoText(7), RefNoText(12));  // text order is number order
  EXPECT_EQ(RefNoText(65535), "65535");
}

// Blanks may stand before or after the digits but not between them, and a sign, a letter or a
// field without digits fails. Parsing does not check the range of a RefNo: 99999 succeeds here and
// is refused when a client is stored.
TEST(ClientRecordTest, RefNoParsing) {
  struct Case { const char* field; bool ok; uint32_t n; } cases[] = {
      {"    7", true, 7},   {"65535", true, 65535}, {"7    ", true, 7},
      {"  0  ", true, 0},   {"     ", false, 0},    {"", false, 0},
      {" 1 2 ", false, 0},  {"  12A", false, 0},    {"-5", false, 0},
      {"99999", true, 99999},
  };
  for (const Case& c : cases) {
    uint32_t n = 123;
    EXPECT_EQ(ParseRefNo(c.field, &n), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(n, c.n);
    }
  }
}

TEST(ClientRecordTest, DamagedLengthBytesAreReadAsTheCapacity) {
  ClientRecord r;
  BlankRecord(&r);
  // A length of 200 in a field of 5 characters would make a reader run on into the following
  // fields, so the views stop at the capacity.
  r.RefNo.length = 200;
  r.EntryDate.length = 255;
  EXPECT_EQ(r.RefNo.View().size(), 5u);
  EXPECT_EQ(FieldText(r, ClientField::kRefNo).size(), 5u);
  EXPECT_EQ(FieldText(r, ClientField::kEntryDate).size(), 8u);
  EXPECT_EQ(KeysOf(r).date.size(), 8u);
}

TEST(ClientRecordTest, TextsAreCutToTheirCapacity) {
  ClientRecord r;
  BlankRecord(&r);
  // BusinessPhone begins right behind the five characters of RefNo, so a sixth character would
  // overwrite its length byte.
  SetFieldText(&r, ClientField::kRefNo, "1234567");
  EXPECT_EQ(r.RefNo.Text(), "12345");
  EXPECT_EQ(r.BusinessPhone.Text(), std::string(15, ' '));  // neighbour intact
}

TEST(ClientRecordTest, ResetBlanksTheBuffers) {
  // The shared buffers are filled with other values first, so that the checks below show what the
  // reset did.
  CurrentRecord.Name.Set("x");
  CurrentRecord.SetLink(5);
  CurrentRecNo = 9;
  ResetRecordState();
  EXPECT_EQ(CurrentRecord.Link(), 0);
  EXPECT_EQ(CurrentRecord.Name.Text(), std::string(56, ' '));
  EXPECT_EQ(SavedRecord.RefNo.Text(), "     ");
  EXPECT_EQ(CurrentRecNo, 0);
}

}  // namespace
}  // namespace folix
