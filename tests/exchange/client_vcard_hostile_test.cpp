// Hostile and unusual cards taken into clients: each card of the table
// gives exactly the record (or the refusal) and the words it gave when the
// reader was first written, so that a quicker way through a card can never
// store anything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "exchange/client_vcard.h"
#include "exchange/vcard.h"

namespace folix {
namespace {

// Everything a card gives: the fields stored (UTF-8, trailing blanks
// dropped, "|" between) or the refusal, and every word said about it.
std::string Outcome(const std::string& text) {
  std::vector<std::string> stray;
  std::string out;
  // A text may hold several cards. Each gives its own bracketed part in the order read, while
  // lines outside a card gather in stray and are written once, after the last bracket.
  for (const VcardCard& card : ReadVcards(text, &stray)) {
    const CardClient client = CardToClient(card);
    out += "[";
    // A refused card shows no fields at all: its bracket opens straight into " E:". A stored card
    // shows 13 fields with 12 bars between them, so a value that lands in the wrong field changes
    // the outcome.
    if (client.errors.empty()) {
      for (int f = 0; f < kClientFieldCount; ++f) {
        // The record holds code page 437 bytes; turning them into UTF-8 lets the table spell the
        // expected letters as the cards do. Only trailing blanks go: leading ones are part of the
        // value, as in RefNo "   77" or a seven-digit phone "   5551234".
        std::string field = Cp437ToUtf8(FieldText(client.record, static_cast<ClientField>(f)));
        while (!field.empty() && field.back() == ' ') field.pop_back();
        out += (f > 0 ? "|" : "") + field;
      }
    }
    // Writes a list in its own order, with the tag before each entry. The lists are written for
    // refused cards too, so one outcome can carry both an E: and the C: or N: words found on the
    // way.
    auto words = [&](const char* tag, const std::vector<std::string>& list) {
      for (const std::string& w : list) out += std::string(" ") + tag + w;
    };
    words("E:", client.errors);
    words("C:", client.changed);
    words("N:", client.not_kept);
    words("L:", client.left_out);
    // R means that the UID was taken as a RefNo. It appears even where the number is refused:
    // FOLIX-REFNO-70000 gives an E: entry, then R, then the UID as the card wrote it.
    out += client.has_ref_no ? " R" : "";
    out += client.uid.empty() ? "" : " U:" + client.uid;
    out += "]";
  }
  for (const std::string& s : stray) out += " S:" + s;
  return out;
}

std::string V4(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:4.0\r\n" + lines + "END:VCARD\r\n"; }
std::string V21(const std::string& lines) { return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + lines + "END:VCARD\r\n"; }

// Two cards around the end of what the reader takes in at once (64 KiB):
// a soft break whose END:VCARD is cut by it, and one whose next line is.
std::string QpAtTheEndOfARead() {
  const std::string head = "BEGIN:VCARD\r\nFN:Soft\r\nPHOTO;ENCODING=b:";
  // The opening CRLF ends the PHOTO line. The filler is sized so that head, filler and this part
  // make 65536 - 2 = 65534 bytes, which leaves only the E and N of END:VCARD inside the first 64
  // KiB. A change to either string is evened out by the size() terms.
  const std::string qp = "\r\nNOTE;ENCODING=QUOTED-PRINTABLE:one=\r\n";
  // "END:VCARD" starts two bytes before the end of the first read.
  std::string text = head + std::string((64 << 10) - 2 - head.size() - qp.size(), 'A') + qp + "END:VCARD\r\n";
  // Here the = is a real soft break: the next line is text, so "two" and "lines" join to
  // "twolines". In the first card the next line is END:VCARD, which must not be drawn into the
  // note, so the = stays and the remark reads "one=".
  const std::string second = "BEGIN:VCARD\r\nFN:Next\r\nNOTE;QUOTED-PRINTABLE:two=\r\nlines\r\nEND:VCARD\r\n";
  return text + second;
}

struct Case {
  const char* what;
  std::string card;
  // Must match the result of Outcome to the byte, the order of the tags included: E, C, N, L, then
  // R and U.
  std::string outcome;
};

// The expectations pin present behaviour, wording of the messages included. A change in the reader
// that alters one of them changes what users get stored or told, even if the new result looks
// reasonable.
TEST(ClientVcardHostileTest, EveryCardGivesWhatItAlwaysGave) {
  // Has no blank to wrap at, so the note is cut hard: three remark lines of 56 take 168 of the 300
  // characters, and the message quotes the first 40 of what is left. The same card's name of 60
  // characters refuses it, yet the cuts are still reported.
  const std::string long_text(300, 'w');
  const std::string remark(56, 'n');  // a remark line full
  const std::vector<Case> cases = {
      {"folded lines, a tab and a blank",
       V4("FN:M\xC3\xBCl\r\n ler\\, Hans\r\nTEL;TYPE=work:tel:416-55\r\n\t5-1234;ext=12\r\n"
          "UID;VALUE=text:folix-refno-\r\n 77\r\n"),
       "[M\xC3\xBCller, Hans|   77|416555123412|||||||||| R U:folix-refno-77]"},
      {"quoted-printable with a soft break, bare 2.1 types",
       V21("N;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BCller;Hans\r\n"
           "FN;QUOTED-PRINTABLE:Caf=C3=A9 =\r\nMeyer\r\nTEL;WORK;VOICE:(416) 555-1234 x 5\r\n"
           "TEL;HOME:555 7777\r\nNOTE;ENCODING=QUOTED-PRINTABLE:one=0D=0Atwo=3D=\r\n"),
       "[Caf\xC3\xA9 Meyer||41655512345||   5557777||||||one|two==|]"},
      {"quoted-printable whose '=' is the last byte before END",
       V21("FN;ENCODING=QUOTED-PRINTABLE:Odd=\r\n"), "[Odd=||||||||||||]"},
      {"Latin-1, Windows-1252 and an unknown charset",
       V4("FN;CHARSET=ISO-8859-1:Caf\xE9 Stra\xDF" "e\r\nNOTE;CHARSET=windows-1252:\x80 5 \x93quoted\x94\r\n"
          "TITLE;CHARSET=KOI8-R:\xF0\xD2\r\n"),
       "[ E:line 5: TITLE: CHARSET=KOI8-R is not one that folixdb reads (UTF-8, ISO-8859-1, US-ASCII, Windows-1252) C:written with the nearest PC letters for \xE2\x82\xAC \xE2\x80\x9C \xE2\x80\x9D N:TITLE]"},
      {"a charset byte without a character", V4("FN;CHARSET=WINDOWS-1252:Bad \x81 byte\r\n"), "[ E:line 3: FN: a byte that WINDOWS-1252 has no character for N:FN]"},
      {"pictures of control characters", V4("FN:Smiley \xE2\x98\xBA Ltd\r\n"), "[ E:line 3: Name holds the picture of a control character (code page 437 below 32 or 127), which no field takes]"},
      {"a picture of a control in a note", V4("FN:Music Shop\r\nNOTE:\xE2\x99\xAA tunes\r\n"), "[ E:line 4: Remarks1 holds the picture of a control character (code page 437 below 32 or 127), which no field takes]"},
      {"raw control characters", V4("FN:Bell\x07" "Co\r\nORG:Esc\x1B[31m\r\n"), "[ E:line 3: Name holds a character without a code page 437 form N:ORG]"},
      {"combining accents", V4("FN:Cafe\xCC\x81 Jose\xCC\x81\r\nRELATED;VALUE=text:Zo\xC3\xAB\xCC\x88\r\n"), "[ E:line 4: Contact holds a character without a code page 437 form]"},
      {"letters the PC lacks", V4("FN:\xC5\x81\xC3\xB3\x64\xC5\xBA Sp. z o.o.\r\nADR:;;ul. \xC5\x9Aw. Anny 3;Krak\xC3\xB3w;;;PL\r\n"), "[L\xC3\xB3" "dz Sp. z o.o.|||||ul. Sw. Anny 3||Krak\xC3\xB3w, PL||||| C:written with the nearest PC letters for \xC5\x81 \xC5\xBA \xC5\x9A]"},
      {"not UTF-8", V4("FN:Broken \xC3(\r\nNOTE:\xFF\xFE\r\n"), "[ E:line 3: Name is not valid UTF-8 text E:line 4: Remarks1 is not valid UTF-8 text]"},
      {"long values", V4("FN:" + std::string(60, 'N') + "\r\nNOTE:" + long_text + "\r\nADR:;;" + std::string(80, 'S') + ";;;;\r\n"), "[ E:line 3: Name is 60 characters long, longer than its 56 C:NOTE cut after 3 remark lines ('wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...' on) C:Address1 cut to 56 characters ('SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS...')]"},
      {"a long note in words",
       V4("FN:Words Ltd\r\nEMAIL:a@example.com\r\nNOTE:" + [] {
            // Called on the spot to build "word0 word1 ... word39 ". The e-mail address takes the
            // first remark line, so two are left. word0 to word8 make 53 characters, and word9
            // would bring them to 59, over 56; the second line ends after word16 at 54. The cut is
            // therefore reported from word17 on.
            std::string s;
            for (int i = 0; i < 40; ++i) s += "word" + std::to_string(i) + " ";
            return s;
          }() + "\r\n"),
       "[Words Ltd||||||||||Email: a@example.com|word0 word1 word2 word3 word4 word5 word6 word7 word8|word9 word10 word11 word12 word13 word14 word15 word16 C:NOTE cut after 2 remark lines ('word17 word18 word19 word20 word21 word2...' on)]"},
      {"phones of every form",
       V4("FN:Phones\r\nTEL:+1 (416) 555-1234 ext. 99\r\nTEL;TYPE=cell:555 1234\r\n"
          "TEL;TYPE=fax:4165550000;ext=3\r\nTEL;TYPE=home:tel:555-1234;phone-context=x\r\n"
          "TEL;TYPE=voice:EXT 12\r\nTEL:12345\r\nTEL;TYPE=pager:416-555-99 ex:1\r\n"),
       "[Phones||416555123499||   5551234||||||Mobile: 555 1234|Tel: 4165550000;ext=3|Tel: EXT 12 L:Tel: 12345 (no remark line free) L:Tel: 416-555-99 ex:1 (no remark line free)]"},
      {"only a cell", V4("FN:Cell Only\r\nTEL;TYPE=cell:416.555.1234 X12\r\n"), "[Cell Only||416555123412||||||||||]"},
      {"dates and UIDs", V4("FN:Dates\r\nX-FOLIX-ENTRYDATE:20230230\r\nUID:FOLIX-REFNO-70000\r\n"), "[ E:line 5: RefNo '70000' is not a number from 1 to 65535 C:EntryDate '20230230' is not a date that exists; left blank R U:FOLIX-REFNO-70000]"},
      {"a RefNo of our own UID", V4("FN:Ours\r\nUID:folix-refno-0012\r\nX-FOLIX-ENTRYDATE: 19991231 \r\n"), "[Ours|   12||||||||19991231||| R U:folix-refno-0012]"},
      {"no END, a line without colon, a stray line",
       "stray text\r\nBEGIN:VCARD\r\nFN:Open\r\nno colon here\r\nBEGIN:VCARD\r\nFN:Next\r\n", "[ E:line 2: the card has no END:VCARD E:line 4: not a vCard property: 'no colon here'][ E:line 5: the card has no END:VCARD] S:line 1: outside a card: 'stray text'"},
      {"the company of a person's card, title and mail",
       V4("N:Doe;Jane;;;\r\nFN:Jane Doe\r\nORG:Acme;Sales\r\nTITLE:Boss\r\n"
          "EMAIL:mailto:jane@acme.example\r\nEMAIL:2@x\r\nEMAIL:3@x\r\nEMAIL:4@x\r\nURL:http://x\r\n"
          "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nADR;TYPE=home:;;1 Home St;;;;\r\nADR;TYPE=work:PO 5;;2 Work St;Town;ON;M1M;CA\r\n"),
       "[Acme|||||PO 5, 2 Work St||Town ON M1M, CA|Jane Doe, Boss||Email: jane@acme.example|Email: 2@x|Email: 3@x N:ORG N:ADR N:URL L:Email: 4@x (no remark line free)]"},
      {"N alone", V4("N:Smith;John;Q;Dr.;Jr.\r\n"), "[John Q Smith||||||||||||]"},
      {"escapes everywhere",
       V4("FN:a\\;b\\,c\\\\d\\ne\\x\r\nRELATED;TYPE=contact;VALUE=text:x\\ny\r\nNOTE:1\\n2\\n3\\n4\\n\\n\r\n"), "[a;b,c\\d, e\\x||||||||x, y||1 2 3 4||]"},
      {"an AGENT's card inside", V4("FN:Boss\r\nAGENT:BEGIN:VCARD\r\nFN:Agent\r\nEND:VCARD\r\nTEL:555-1234\r\n"), "[Boss||   5551234|||||||||| N:AGENT]"},
      {"grouped names, quoted parameters",
       V4("item1.FN;X-A=\"a:b;c\":Grouped\r\nitem2.TEL;TYPE=\"work,voice\":416 555 1234\r\n"), "[Grouped||4165551234||||||||||]"},
      {"FOLIX's own card with a second home number",
       V4("PRODID:-//FOLIX//folixdb//EN\r\nFN:Own\r\nTEL;VALUE=uri;TYPE=home:tel:555-1111\r\n"
          "TEL;VALUE=uri;TYPE=home:tel:555-2222\r\nTEL;VALUE=text:Tel: 1\r\n"),
       "[Own||||   5551111||||||Tel: 555-2222|Tel:  1|]"},
      {"a property line outside a card, named as written",
       "X-A;TYPE=\"q;r\":1\r\n" + V4("FN:In\r\n") + "Tel;x=\"y\":2\r\n", "[In||||||||||||] S:line 1: outside a card: 'X-A;TYPE=\"q;r\":1' S:line 6: outside a card: 'Tel;x=\"y\":2'"},
      {"a card longer than the reader's first room",
       V4("ORG:Before\r\nPHOTO;ENCODING=b:" + std::string(70000, 'A') + "\r\nFN:After\\, Ltd\r\n"
          "TEL:555-1234\r\nNOTE:" + std::string(70000, 'n') + "\r\nX-FOLIX-ENTRYDATE:20200202\r\n"),
       "[After, Ltd||   5551234|||||||20200202|" + remark + "|" + remark + "|" + remark + " C:NOTE cut after 3 remark lines ('" + std::string(40, 'n') + "...' on) N:ORG]"},
      {"quoted-printable soft breaks where the text read at once ends", QpAtTheEndOfARead(), "[Soft||||||||||one=||][Next||||||||||twolines||]"},
      {"a card begun and a name in Latin-1",
       "BEGIN;CHARSET=ISO-8859-1:VCARD\r\nFN;CHARSET=ISO-8859-1:M\xFCller\r\nEND:VCARD\r\n", "[M\xC3\xBC" "ller||||||||||||]"},
      {"phones of seven, ten, eleven and twelve digits",
       V4("FN:Digits\r\nTEL;TYPE=pref:1-416-555-1234\r\nTEL;TYPE=home:555 1234\r\n"
          "TEL;TYPE=fax:+1 416 555 1234 5\r\nTEL:2 416 555 1234\r\nTEL;TYPE=work:(416) 555-9999 ext. 123456\r\n"),
       "[Digits||4165551234||   5551234||||||Tel: +1 416 555 1234 5|Tel: 2 416 555 1234|Tel: (416) 555-9999 ext. 123456]"},
      {"names and parameters in any case, long, with bytes beyond ASCII",
       "begin:vcard\r\nversion:4.0\r\nfn;x-a-long-parameter-name=v:Low\r\ntel;type=Work;value=uri:tel:416-555-1234\r\n"
       "x-\xC3\xA9tiquette-longue-en-minuscules:1\r\nNote;Charset=utf-8:n\r\nem\xC3\xA0il:x\r\nend:vcard\r\n",
       "[Low||4165551234||||||||n|| N:EM\xC3\xA0" "IL]"},
      {"an organisation of several parts, escaped",
       V4("ORG:A\\;B;C\\, D;;E\r\nN:;;;;\r\nTITLE:Chief\\nCook\r\n"), "[A;B||||||||Chief, Cook|||| N:ORG]"},
  };
  // EXPECT lets the remaining cards run after a mismatch, and c.what tells which card it was.
  // Whole strings are compared, so an extra or missing message fails just as a wrong field does.
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.card), c.outcome) << c.what;
}

}  // namespace
}  // namespace folix
