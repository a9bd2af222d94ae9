// Clients as vCards: the card of a record, cards read back into records,
// cards as other address books write them, and cards that cannot be stored.
#include "exchange/client_vcard.h"
#include "exchange/contact_client.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "exchange/client_csv.h"

namespace folix {
namespace {

// A record from UTF-8 field texts in field order, blank-filled as the entry
// form keeps them.
ClientRecord Record(const std::vector<std::string>& texts) {
  ClientRecord r;
  r.SetLink(0);
  // Fields beyond the end of texts keep what BlankRecord gave them, so a test lists values only up
  // to the last one it needs.
  BlankRecord(&r);
  for (size_t i = 0; i < texts.size(); ++i) {
    // The position in the list is the field number, so the texts must follow the order of
    // ClientField, with "" for a field that is skipped.
    const ClientField f = static_cast<ClientField>(i);
    std::string cp;
    // A fatal ASSERT can't be used in a function that returns a value, so a text that does not
    // convert is recorded as a failure and the helper goes on.
    EXPECT_TRUE(Utf8ToCp437(texts[i], &cp)) << texts[i];
    cp.resize(ClientFieldCapacity(f), ' ');
    SetFieldText(&r, f, cp);
  }
  return r;
}

// The one card of `text` taken into a client.
CardClient Read(const std::string& text) {
  std::vector<std::string> stray;
  std::vector<VcardCard> cards = ReadVcards(text, &stray);
  EXPECT_EQ(cards.size(), 1u);
  // The count check above does not stop the test, so an empty list is caught here rather than
  // indexed; the caller then sees a default CardClient beside the failure.
  return cards.empty() ? CardClient{} : CardToClient(cards[0]);
}

// The card of a 4.0 text from its property lines.
std::string Card(const std::string& lines) {
  return "BEGIN:VCARD\r\nVERSION:4.0\r\n" + lines + "END:VCARD\r\n";
}

TEST(ClientVcardTest, WritesEveryFieldWhereAnAddressBookLooks) {
  ClientRecord r = Record({"Smith, Jones & Co", "   12", "416555123412", "4165550000",
                           "   5557777", "1 High St", "Suite 5", "Toronto; ON", "John Q",
                           "19900105", "said \"hi\"", "", "back\\slash"});
  // The phone is stored as digits, 3-3-4 and then the extension, so 416555123412 becomes
  // 416-555-1234;ext=12; three leading blanks mean no area code, as in 555-7777. In ADR the second
  // address line comes before the first, and the third takes the town's place. The empty middle
  // remark survives as two \n in a row, which keeps the third remark on its own line.
  EXPECT_EQ(RecordToVcard(r),
            "BEGIN:VCARD\r\n"
            "VERSION:4.0\r\n"
            "PRODID:-//FOLIX//folixdb//EN\r\n"
            "UID;VALUE=text:folix-refno-12\r\n"
            "FN:Smith\\, Jones & Co\r\n"
            "ORG:Smith\\, Jones & Co\r\n"
            "TEL;VALUE=uri;TYPE=work:tel:416-555-1234;ext=12\r\n"
            "TEL;VALUE=uri;TYPE=fax:tel:416-555-0000\r\n"
            "TEL;VALUE=uri;TYPE=home:tel:555-7777\r\n"
            "ADR;TYPE=work:;Suite 5;1 High St;Toronto\\; ON;;;\r\n"
            "RELATED;TYPE=contact;VALUE=text:John Q\r\n"
            "NOTE:said \"hi\"\\n\\nback\\\\slash\r\n"
            "X-FOLIX-ENTRYDATE:19900105\r\n"
            "END:VCARD\r\n");
  // Empty fields give no property; FN is always there.
  EXPECT_EQ(RecordToVcard(Record({"", "    3"})),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//FOLIX//folixdb//EN\r\n"
            "UID;VALUE=text:folix-refno-3\r\nFN:\r\nEND:VCARD\r\n");
}

TEST(ClientVcardTest, EveryRecordComesBackUnchanged) {
  // Rows are in field order and may stop early. "Ext only" has ten blanks where the number would
  // be and just an extension, and 65535 is the highest RefNo that the reader accepts.
  const std::vector<std::vector<std::string>> cases = {
      {"Smith, Jones & Co", "   12", "416555123412", "4165550000", "   5557777", "1 High St",
       "Suite 5", "Toronto; ON", "John Q", "19900105", "said \"hi\"", "", "back\\slash"},
      // Digits no tel: URI can hold: blanks inside the groups.
      {"C\xC3\xB4t\xC3\xA9 Caf\xC3\xA9", "    7", "   555 1234", "41 555 1 34", "12"},
      {"Ext only", "65535", "          12345"},
      // Leading blanks, only the middle remark, only the third address line.
      {"  Indented", "  100", "", "", "", "", "", "Town", "", "", "", "middle"},
      {std::string(56, 'N'), "    1", "", "", "", std::string(56, 'a'), "", "", "",
       "20261231", std::string(56, 'r'), std::string(56, 's'), std::string(56, 't')},
      // Numbers kept in the remarks that would fit a phone field: a second
      // home phone, and numbers beside an empty business phone.
      {"Two homes", "    8", "", "", "   5551234", "", "", "", "", "", "Tel: 555-1234"},
      {"Tel only", "    9", "", "", "", "", "", "", "", "", "Tel: 416-555-0100"},
      {"Mobile only", "   10", "", "", "", "", "", "", "", "", "Mobile: 555-9876", "Tel: 555-1111"},
  };
  for (const auto& fields : cases) {
    const ClientRecord r = Record(fields);
    for (int version : {4, 3}) {
      // With an empty uid the card gets the folix-refno UID, and it is from there that the RefNo
      // comes back; has_ref_no below relies on it.
      const std::string card = RecordToVcard(r, {.version = version, .uid = ""});
      const CardClient back = Read(card);
      ASSERT_TRUE(back.errors.empty()) << fields[0] << ": " << back.errors[0];
      EXPECT_TRUE(back.has_ref_no);
      // The message is built only when the check fails, and then the list has a first entry, so
      // indexing it here is fine. The same holds for errors[0] above.
      EXPECT_TRUE(back.not_kept.empty()) << back.not_kept[0];
      EXPECT_EQ(RecordToRow(back.record), RecordToRow(r)) << fields[0] << " " << version;
      // Writing the record read back must give the same bytes again, so repeated export and import
      // does not drift, even in details that the row comparison would not show.
      EXPECT_EQ(RecordToVcard(back.record, {.version = version, .uid = ""}), card);
    }
  }
}

// Cards written one after another into one text, as export writes them:
// each the card RecordToVcard gives, after what the text held, however
// long (a card longer than most: every field full of letters that take
// two or three bytes, a long UID, lines folded).
TEST(ClientVcardTest, CardsAppendedOneAfterAnotherAreEachTheCardOfTheirRecord) {
  const std::string full = "\xE2\x95\x94\xC3\xA9,;\\";  // a frame corner, an é, what is escaped: 5 characters
  std::vector<std::string> fields;
  for (int f = 0; f < kClientFieldCount; ++f) {
    const ClientField field = static_cast<ClientField>(f);
    std::string text;
    // Whole groups of 5 characters are added while they fit, so no group is split: a field of 56
    // gets 11 groups, 55 characters, which take 11 * 8 = 88 bytes in UTF-8.
    for (size_t size = 5; size <= ClientFieldCapacity(field); size += 5) text += full;
    fields.push_back(text);
  }
  // RefNo, the phones and the entry date need values of their own kind: the RefNo travels as a
  // number in the UID, and a date that does not exist would be left blank on reading, so the
  // comparison of the rows would fail.
  fields[1] = "   77";
  fields[2] = "416555123412";
  fields[3] = "41 555 1 3";
  fields[4] = "   5557777";
  fields[9] = "20261231";
  const std::vector<ClientRecord> records = {
      Record(fields), Record({"Smith, Jones & Co", "   12", "416555123412"}), Record({"", "    3"})};
  for (int version : {4, 3}) {
    // The empty uid covers the UID made from the RefNo; the one of 3000 characters forces a single
    // property to be folded many times.
    for (const std::string& uid : {std::string(), std::string(3000, 'u')}) {
      const VcardWriteOptions options = {.version = version, .uid = uid};
      // Both texts start with something already in them, so a writer that clears or overwrites its
      // output instead of appending fails the comparison.
      std::string out = "before\r\n", expected = out;
      for (const ClientRecord& r : records) {
        AppendRecordVcard(r, options, &out);
        expected += RecordToVcard(r, options);
      }
      EXPECT_EQ(out, expected);
      const std::string first = RecordToVcard(records[0], options);
      // Makes sure that the first record really gives a long card, so that the check on folded
      // lines has something to work on.
      EXPECT_GT(first.size(), 1024u);
      // Walks the text from CRLF to CRLF; end + 2 steps over the line end itself. The limit of 75
      // counts bytes without the CRLF, not characters, which matters here because many letters
      // take two or three bytes.
      for (size_t start = 0, end; (end = first.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 75u) << first.substr(start, end - start);
      }
      const CardClient back = Read(first);
      ASSERT_TRUE(back.errors.empty()) << back.errors[0];
      EXPECT_EQ(back.uid, uid.empty() ? "folix-refno-77" : uid);
      // A foreign UID carries no RefNo, so that column would come back blank and the rows would
      // differ. Only the card with the folix-refno UID can be compared whole.
      if (uid.empty()) {
        EXPECT_EQ(RecordToRow(back.record), RecordToRow(records[0])) << version;
      }
    }
  }
}

TEST(ClientVcardTest, ReadsCardsAsPhonesAndMailProgramsWriteThem) {
  struct Case {
    const char* what;
    std::string card;
    ClientField field;
    const char* text;  // the field's text as exported (RecordToRow)
  };
  // Holds only the opening lines: rows that use it must add END:VCARD themselves, while those
  // built with Card() get it there.
  const std::string v3 = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  // Several rows pin a choice between candidates: a work number wins over a cell number that
  // stands before it, a cell number fills the business phone only when alone, and a work address
  // beats an earlier home one. A leading +1 is dropped, so +1 613 555 0199 is stored as
  // 6135550199.
  const Case cases[] = {
      {"name from N", v3 + "N:Dupont;Jean;;;\r\nEND:VCARD\r\n", ClientField::kName, "Jean Dupont"},
      {"name from ORG", Card("FN:\r\nORG:Acme Ltd;Sales\r\n"), ClientField::kName, "Acme Ltd"},
      {"FN before ORG", Card("ORG:Acme\r\nFN:Acme\r\n"), ClientField::kName, "Acme"},
      {"work phone", Card("FN:x\r\nTEL;TYPE=cell:+1 613 555 0199\r\nTEL;TYPE=work:(613) 555-0100\r\n"),
       ClientField::kBusinessPhone, "6135550100"},
      {"cell when alone", Card("FN:x\r\nTEL;TYPE=cell:+1 613 555 0199\r\n"),
       ClientField::kBusinessPhone, "6135550199"},
      {"2.1 bare types", "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;WORK;FAX:613.555.0101\r\nEND:VCARD\r\n",
       ClientField::kFaxPhone, "6135550101"},
      {"extension x", Card("TEL:613-555-0100 x 42\r\n"), ClientField::kBusinessPhone, "613555010042"},
      {"extension ext.", Card("TEL:613-555-0100 ext. 7\r\n"), ClientField::kBusinessPhone, "61355501007"},
      {"tel URI with ext", Card("TEL;VALUE=uri:tel:+1-613-555-0100;ext=99\r\n"),
       ClientField::kBusinessPhone, "613555010099"},
      {"seven digits", Card("TEL;TYPE=home:555-7777\r\n"), ClientField::kHomePhone, "   5557777"},
      {"street", Card("ADR;TYPE=home:PO Box 4;;12 Main St;Ottawa;ON;K1A 0B1;Canada\r\n"),
       ClientField::kAddress1, "PO Box 4, 12 Main St"},
      {"locality and the rest", Card("ADR:;;12 Main St;Ottawa;ON;K1A 0B1;Canada\r\n"),
       ClientField::kAddress3, "Ottawa ON K1A 0B1, Canada"},
      {"work address first", Card("ADR;TYPE=home:;;Home St;;;;\r\nADR;TYPE=work:;;Work St;;;;\r\n"),
       ClientField::kAddress1, "Work St"},
      {"street of two lines", Card("ADR:;;12 Main St\\nUnit 4;Town;;;\r\n"),
       ClientField::kAddress2, "Unit 4"},
      {"contact", Card("RELATED;VALUE=text;TYPE=friend:Bob\r\nRELATED;TYPE=contact;VALUE=text:Ann\r\n"),
       ClientField::kContact, "Ann"},
      {"Apple's related name", v3 + "item1.X-ABRELATEDNAMES:Ann\r\nEND:VCARD\r\n",
       ClientField::kContact, "Ann"},
      {"note lines", Card("NOTE:one\\ntwo\r\n"), ClientField::kRemarks2, "two"},
      {"notes joined", Card("NOTE:one\r\nNOTE:two\r\n"), ClientField::kRemarks2, "two"},
      {"quoted-printable note",
       v3 + "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Caf=E9=0D=0A=\r\nsecond\r\nEND:VCARD\r\n",
       ClientField::kRemarks1, "Caf\xC3\xA9"},
      {"entry date", Card("X-FOLIX-ENTRYDATE:2025-03-04\r\n"), ClientField::kEntryDate, "20250304"},
      {"line end in a name", Card("FN:two\\nlines\r\n"), ClientField::kName, "two, lines"},
  };
  for (const Case& c : cases) {
    const CardClient client = Read(c.card);
    ASSERT_TRUE(client.errors.empty()) << c.what << ": " << client.errors[0];
    // RecordToRow drops trailing blanks but keeps leading ones, so "   5557777" still shows the
    // empty area code. Its columns have the numbers of the ClientField values.
    EXPECT_EQ(RecordToRow(client.record)[static_cast<int>(c.field)], c.text) << c.what;
  }
}

TEST(ClientVcardTest, TheRefNoComesOnlyFromItsOwnUid) {
  // The prefix is matched in any case, and the number is set right-aligned in the five characters
  // of the field: 42 becomes "   42".
  CardClient own = Read(Card("UID;VALUE=text:FOLIX-REFNO-42\r\nFN:x\r\n"));
  EXPECT_TRUE(own.has_ref_no);
  EXPECT_EQ(own.record.RefNo.Text(), "   42");
  // A UID from another program is no error; it just gives no RefNo, and the field stays five
  // blanks for the caller to fill.
  CardClient other = Read(Card("UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\nFN:x\r\n"));
  EXPECT_TRUE(other.errors.empty());
  EXPECT_FALSE(other.has_ref_no);
  EXPECT_EQ(other.record.RefNo.Text(), "     ");
  CardClient none = Read(Card("FN:x\r\n"));
  EXPECT_FALSE(none.has_ref_no);
}

TEST(ClientVcardTest, NamesWhatNoFieldHolds) {
  // The card mixes three kinds of leftovers: those that move to a remark line, those reported in
  // not_kept, and those passed over silently. N, REV and X-CUSTOM belong to the last kind, so only
  // URL is expected in not_kept.
  CardClient c = Read(Card("FN:Jean Dupont\r\nORG:Dupont SA\r\nEMAIL:j@example.com\r\n"
                           "TEL;TYPE=work:5550100\r\nTEL;TYPE=work:5550101\r\nX-CUSTOM:1\r\n"
                           "EMAIL:k@example.com\r\nN:Dupont;Jean\r\nREV:2020\r\nURL:http://x\r\n"));
  ASSERT_TRUE(c.errors.empty()) << c.errors[0];
  // A person at a firm: the firm is the client, the person its contact.
  EXPECT_EQ(c.record.Name.Text().substr(0, 9), "Dupont SA");
  // Text() returns the field with its blank filling, so only the 11 characters of the name are
  // compared.
  EXPECT_EQ(c.record.Contact.Text().substr(0, 11), "Jean Dupont");
  EXPECT_EQ(c.not_kept, (std::vector<std::string>{"URL"}));
  // The second number and both addresses have no field: they take the
  // remark lines, in the order of the card.
  const std::vector<std::string> row = RecordToRow(c.record);
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks1)], "Email: j@example.com");
  // The first work number, 5550100, has taken the business phone, so just the second one needs a
  // remark line.
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks2)], "Tel: 5550101");
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks3)], "Email: k@example.com");
  // Three leftovers for three free remark lines: one more would have been listed here.
  EXPECT_TRUE(c.left_out.empty());
}

// A card as khard (vCard 3.0) writes it, with an e-mail address, a mobile
// and numbers the 3-3-4 phone fields cannot hold.
const char kKhardCard[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//khard//NONSGML v0.18.0//EN\r\n"
    "UID:6c1e7d5a-64a4-4e8b-9c3b-0f0d6a8f2a11\r\n"
    "N:Nowak;Anna;;;\r\nFN:Anna Nowak\r\n"
    "EMAIL;TYPE=WORK:anna@example.pl\r\n"
    "TEL;TYPE=CELL:+48 12 345 6789\r\n"
    "TEL;TYPE=WORK:030 12345678\r\n"
    "NOTE:met at the fair\r\n"
    "END:VCARD\r\n";

TEST(ClientVcardTest, WhatHasNoFieldIsKeptInTheRemarksAndWrittenBackAsItWas) {
  const CardClient c = Read(kKhardCard);
  ASSERT_TRUE(c.errors.empty()) << c.errors[0];
  EXPECT_TRUE(c.not_kept.empty()) << c.not_kept[0];
  EXPECT_EQ(c.uid, "6c1e7d5a-64a4-4e8b-9c3b-0f0d6a8f2a11");
  const std::vector<std::string> row = RecordToRow(c.record);
  // Neither number has the 3-3-4 form, so the phone field stays empty rather than taking part of
  // one.
  EXPECT_EQ(row[static_cast<int>(ClientField::kBusinessPhone)], "");
  // The note fills one line, leaving two for three leftovers. The address and the mobile take
  // them, and the last, 030 12345678, goes to left_out with the reason.
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks1)], "met at the fair");
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks2)], "Email: anna@example.pl");
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks3)], "Mobile: +48 12 345 6789");
  ASSERT_EQ(c.left_out.size(), 1u);
  EXPECT_EQ(c.left_out[0], "Tel: 030 12345678 (no remark line free)");

  // Without the note every number finds a line, and the card written
  // back has them all again as EMAIL and TEL, with the card's own UID.
  std::string card = kKhardCard;
  // The length counted includes the CRLF, so the whole line goes and no empty line is left in the
  // card.
  card.erase(card.find("NOTE:"), std::string("NOTE:met at the fair\r\n").size());
  ClientRecord r = Read(card).record;
  // The card's UID is foreign and gave no RefNo, so the record needs one before it is a complete
  // client.
  r.RefNo.Set("    4");
  const std::string out = RecordToVcard(r, {.version = 4, .uid = c.uid});
  // The CRLF on both sides ties the match to a whole line, so a longer value or a property ending
  // in the same letters does not pass.
  EXPECT_NE(out.find("\r\nUID;VALUE=text:6c1e7d5a-64a4-4e8b-9c3b-0f0d6a8f2a11\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nEMAIL:anna@example.pl\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nTEL;VALUE=text;TYPE=cell:+48 12 345 6789\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nTEL;VALUE=text:030 12345678\r\n"), std::string::npos) << out;
  // All three remark lines were labelled Email, Mobile or Tel and went out as properties of their
  // own, which leaves nothing for a NOTE.
  EXPECT_EQ(out.find("NOTE"), std::string::npos) << out;
  for (int version : {4, 3}) {
    CardClient back = Read(RecordToVcard(r, {.version = version, .uid = c.uid}));
    ASSERT_TRUE(back.errors.empty()) << back.errors[0];
    EXPECT_FALSE(back.has_ref_no);  // a UID of its own carries no RefNo
    // Set again by hand because the UID could not bring it back; without this the rows would
    // differ in that one column.
    back.record.RefNo.Set("    4");
    EXPECT_TRUE(back.left_out.empty());
    EXPECT_EQ(back.uid, c.uid);
    EXPECT_EQ(RecordToRow(back.record), RecordToRow(r)) << version;
  }
}

TEST(ClientVcardTest, NumbersThatFitNoPhoneFieldAreKeptAsTheyWereWritten) {
  struct Case {
    const char* what;
    std::string card;
    const char* remark;  // Remarks1
  };
  // The label in the remark comes from the kind of property: Mobile for a cell number, Tel for
  // other numbers, Email for an address. The tel: and mailto: prefixes are dropped, but the rest
  // keeps its own spacing and signs. The fax number has a form that would fit; it is its extension
  // that the fax field has no place for.
  const Case cases[] = {
      {"international number", Card("TEL;TYPE=work:+44 20 7946 0958\r\n"), "Tel: +44 20 7946 0958"},
      {"fax extension", Card("TEL;TYPE=fax:555-0100 x1\r\n"), "Tel: 555-0100 x1"},
      {"letters", Card("TEL:call me\r\n"), "Tel: call me"},
      {"tel URI", Card("TEL;VALUE=uri:tel:+49-30-12345678\r\n"), "Tel: +49-30-12345678"},
      {"mobile", Card("TEL;TYPE=cell:+48 601 234 567\r\n"), "Mobile: +48 601 234 567"},
      {"mailto", Card("EMAIL:mailto:jo@example.com\r\n"), "Email: jo@example.com"},
  };
  for (const Case& c : cases) {
    const CardClient client = Read(c.card);
    ASSERT_TRUE(client.errors.empty()) << c.what << ": " << client.errors[0];
    EXPECT_EQ(RecordToRow(client.record)[static_cast<int>(ClientField::kRemarks1)], c.remark) << c.what;
  }
  // An address too long for a remark line is left out, and said so.
  const CardClient longer = Read(Card("FN:x\r\nEMAIL:" + std::string(60, 'a') + "@example.com\r\n"));
  ASSERT_TRUE(longer.errors.empty());
  ASSERT_EQ(longer.left_out.size(), 1u);
  EXPECT_NE(longer.left_out[0].find("too long"), std::string::npos);
}

TEST(ClientVcardTest, TextValuesEscapeOnlyWhatTheyMust) {
  const ClientRecord r = Record({"Jones; \"Best\" Foods, Ltd", "    5", "", "", "", "", "", "",
                                 "Ann; Bob", "", "a;b, c\\d"});
  const std::string out = RecordToVcard(r);
  // The same name is escaped differently in the next two checks: in FN a semicolon is plain text,
  // while in ORG it divides the parts of the organisation, so there it needs a backslash. Commas
  // and backslashes are escaped in both kinds, quotes in neither.
  EXPECT_NE(out.find("\r\nFN:Jones; \"Best\" Foods\\, Ltd\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nORG:Jones\\; \"Best\" Foods\\, Ltd\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nRELATED;TYPE=contact;VALUE=text:Ann; Bob\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\nNOTE:a;b\\, c\\\\d\r\n"), std::string::npos) << out;
}

TEST(ClientVcardTest, WritesVcard3ForToolsThatReadOnlyThat) {
  ClientRecord r = Record({"Smith & Co", "   12", "416555123412", "4165550000", "   5557777",
                           "1 High St", "", "Toronto", "John Q", "19900105", "Email: js@example.com"});
  // Differs from version 4.0 in more than the VERSION line: an N property is written with the
  // whole name as its first part, phones are plain text with the extension as x12 instead of a
  // tel: URI, and the contact goes into X-ABRELATEDNAMES. The remark labelled Email becomes an
  // EMAIL property, so no NOTE appears.
  EXPECT_EQ(RecordToVcard(r, {.version = 3, .uid = ""}),
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "PRODID:-//FOLIX//folixdb//EN\r\n"
            "UID:folix-refno-12\r\n"
            "N:Smith & Co;;;;\r\n"
            "FN:Smith & Co\r\n"
            "ORG:Smith & Co\r\n"
            "TEL;TYPE=WORK,VOICE:416-555-1234 x12\r\n"
            "TEL;TYPE=WORK,FAX:416-555-0000\r\n"
            "TEL;TYPE=HOME,VOICE:555-7777\r\n"
            "ADR;TYPE=WORK:;;1 High St;Toronto;;;\r\n"
            "X-ABRELATEDNAMES:John Q\r\n"
            "EMAIL;TYPE=INTERNET:js@example.com\r\n"
            "X-FOLIX-ENTRYDATE:19900105\r\n"
            "END:VCARD\r\n");
}

TEST(ClientVcardTest, RefusesWhatDoesNotFitWithItsLine) {
  struct Case {
    const char* what;
    std::string card;
    const char* error;
  };
  const Case cases[] = {
      {"name too long", Card("FN:" + std::string(57, 'x') + "\r\n"),
       "line 3: Name is 57 characters long, longer than its 56"},
      {"no PC form, nor a Latin one", Card("FN:x\r\nNOTE:5 \xD0\x96\r\n"),
       "line 4: Remarks1 holds a character without a code page 437 form"},
      {"four note lines, one without a PC form", Card("FN:x\r\nNOTE:a\\nb\\nc\\nd \xD0\x96\r\n"),
       "line 4: Remarks3 holds a character without a code page 437 form"},
      {"invalid UTF-8", Card("FN:\xC3\x28\r\n"), "line 3: Name is not valid UTF-8 text"},
      {"RefNo out of range", Card("UID:folix-refno-70000\r\n"),
       "line 3: RefNo '70000' is not a number from 1 to 65535"},
      {"charset", Card("FN;CHARSET=KOI8-R:x\r\n"),
       "line 3: FN: CHARSET=KOI8-R is not one that folixdb reads (UTF-8, ISO-8859-1, US-ASCII, "
       "Windows-1252)"},
      {"unfinished", "BEGIN:VCARD\r\nFN:x\r\n", "line 1: the card has no END:VCARD"},
  };
  for (const Case& c : cases) {
    const CardClient client = Read(c.card);
    // Fatal, because the next line reads errors[0], which must not be done on an empty list.
    ASSERT_FALSE(client.errors.empty()) << c.what;
    EXPECT_EQ(client.errors[0], c.error) << c.what;
  }
  // Every reason of a card is given, not only the first.
  const CardClient two = Read(Card("FN:" + std::string(60, 'x') + "\r\nNOTE:\xFF\r\n"));
  // One entry for the name of 60 characters and one for the byte 0xFF in the note: a bad field
  // does not stop the check of the later ones.
  EXPECT_EQ(two.errors.size(), 2u);
}

}  // namespace
}  // namespace folix

namespace folix {
namespace {

// A phone's card, as iOS and Android export them: the person at a firm,
// grouped properties, a photo, a street the PC cannot write, a long note.
TEST(ClientVcardFromPhonesTest, TheCompanyIsTheClientAndNothingIsRefused) {
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
      "N:Smith;John;;;\r\nFN:John Smith\r\nORG:Smith & Sons Ltd;\r\nTITLE:Managing Director\r\n"
      "item1.EMAIL;type=INTERNET;type=pref:john@smith.example\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n"
      "TEL;type=CELL;type=VOICE;type=pref:+44 7700 900123\r\nTEL;type=WORK;type=VOICE:(416) 555-0199\r\n"
      "TEL;VALUE=URI:67545678\r\n"
      "item2.ADR;type=WORK;type=pref:;;ul. D\xC5\x82uga 5;Gda\xC5\x84sk;;80-827;Poland\r\n"
      "item2.X-ABADR:pl\r\n"
      "NOTE:Prefers calls in the morning\\, never on Fridays. Long-standing client since 1998.\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\nEND:VCARD\r\n";
  std::vector<std::string> stray;
  const std::vector<VcardCard> cards = ReadVcards(card, &stray);
  ASSERT_EQ(cards.size(), 1u);
  const CardClient c = CardToClient(cards[0]);
  ASSERT_TRUE(c.errors.empty()) << c.errors[0];
  const std::vector<std::string> row = RecordToRow(c.record);
  auto field = [&row](ClientField f) { return row[static_cast<int>(f)]; };
  // The semicolon that ends the ORG value only marks an empty second part, which must leave no
  // trace in the name.
  EXPECT_EQ(field(ClientField::kName), "Smith & Sons Ltd");
  EXPECT_EQ(field(ClientField::kContact), "John Smith, Managing Director");
  // The work number gets the field although the cell number stands first and is marked as
  // preferred.
  EXPECT_EQ(field(ClientField::kBusinessPhone), "4165550199");
  EXPECT_EQ(field(ClientField::kAddress1), "ul. Dluga 5");
  // The mobile, the e-mail address and the number of 8 digits take the
  // remark lines in the order of the card; the note finds none left.
  EXPECT_EQ(field(ClientField::kRemarks1), "Email: john@smith.example");
  EXPECT_EQ(field(ClientField::kRemarks2), "Mobile: +44 7700 900123");
  EXPECT_EQ(field(ClientField::kRemarks3), "Tel: 67545678");
  EXPECT_TRUE(c.not_kept.empty()) << c.not_kept[0];  // the photo passes without a word
  ASSERT_EQ(c.changed.size(), 2u);
  EXPECT_NE(c.changed[0].find("NOTE cut after 0 remark lines"), std::string::npos) << c.changed[0];
  EXPECT_EQ(c.changed[1], "written with the nearest PC letters for \xC5\x82 \xC5\x84");
}

TEST(ClientVcardFromPhonesTest, ALongNoteWrapsOverTheFreeRemarkLines) {
  const std::string words =
      "Delivery by the side door only; call ahead on weekdays; invoices to the head office in Leeds, "
      "never to the branch; discount agreed in March";
  std::vector<std::string> stray;
  const std::vector<VcardCard> cards =
      ReadVcards("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Acme\r\nNOTE:" + words + "\r\nEND:VCARD\r\n", &stray);
  ASSERT_EQ(cards.size(), 1u);
  const CardClient c = CardToClient(cards[0]);
  ASSERT_TRUE(c.errors.empty()) << c.errors[0];
  const std::vector<std::string> row = RecordToRow(c.record);
  // The expectation comes from WrapWords itself with the width of a remark line, so this test
  // checks how the wrapped lines are spread over the fields, not where the breaks fall.
  const std::vector<std::string> expected = WrapWords(words, 56);
  // Exactly three lines are needed: with more, the note would be cut and changed would not be
  // empty; with fewer, expected[2] would be out of range.
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks1)], expected[0]);
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks2)], expected[1]);
  EXPECT_EQ(row[static_cast<int>(ClientField::kRemarks3)], expected[2]);
  EXPECT_TRUE(c.changed.empty());
  // Four short lines are one text to wrap, not a refusal.
  const std::vector<VcardCard> four =
      ReadVcards("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\nNOTE:a\\nb\\nc\\nd\r\nEND:VCARD\r\n", &stray);
  const CardClient f = CardToClient(four[0]);
  ASSERT_TRUE(f.errors.empty()) << f.errors[0];
  // Notes of up to three lines keep a remark line for each, as "one" and "two" do above. Four do
  // not fit that way, so the breaks become blanks and the text is wrapped as one.
  EXPECT_EQ(RecordToRow(f.record)[static_cast<int>(ClientField::kRemarks1)], "a b c d");
  // A date that does not exist is left blank, with a word; the client is kept.
  const std::vector<VcardCard> dated =
      ReadVcards("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\nX-FOLIX-ENTRYDATE:20250230\r\nEND:VCARD\r\n", &stray);
  const CardClient d = CardToClient(dated[0]);
  ASSERT_TRUE(d.errors.empty()) << d.errors[0];
  // The field is filled with its eight blanks, the same as for a client without a date, so no part
  // of 20250230 is left in it.
  EXPECT_EQ(d.record.EntryDate.Text(), "        ");
  EXPECT_EQ(d.changed, (std::vector<std::string>{"EntryDate '20250230' is not a date that exists; left blank"}));
}

}  // namespace
}  // namespace folix
