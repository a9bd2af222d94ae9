// Clients as vCards.
//
// A client is written as one vCard 4.0:
//   UID;VALUE=text  "folix-refno-" + the RefNo ("folix-refno-12"), or the
//                   UID the card had when it came from an address book
//   FN, ORG         the name
//   TEL             TYPE=work the business phone (its extension as ";ext="),
//                   TYPE=fax the fax, TYPE=home the home phone; as a tel: URI
//                   ("tel:416-555-1234;ext=12", "tel:555-1234" without an area
//                   code), or, for digits that no URI can hold (a blank
//                   inside a group), VALUE=text along the entry mask
//   ADR;TYPE=work   street = Address1, extended address = Address2,
//                   locality = Address3, each as written
//   RELATED;TYPE=contact;VALUE=text   the contact
//   EMAIL, TEL      a remark line "Email: ...", "Mobile: ..." (TYPE=cell)
//                   or "Tel: ..." (remark_items.h), as text
//   NOTE            the other remark lines, joined by line ends (trailing
//                   empty ones left off, a line given to EMAIL or TEL
//                   empty); escaped as a text value (backslash, comma, line
//                   end), as FN, EMAIL and the contact are
//   X-FOLIX-ENTRYDATE  the entry date, YYYYMMDD
// Empty fields give no property. vCard 3.0 (for tools that read only that)
// has the same properties in its own spelling: UID without VALUE, N beside
// FN, the phones in their display form with TYPE=WORK,VOICE, WORK,FAX and
// HOME,VOICE, the contact as X-ABRELATEDNAMES.
//
// A card is read back the same way, and as other address books write them:
// the name from FN, else ORG, else N (given and family name); the RefNo
// from a UID of the form above (other UIDs leave it to the caller); the
// business phone from the best TEL that is no fax or home number (work
// before untyped before the rest, a cell only when there is no other), any way of writing a number
// of 7 or 10 digits (a leading country code 1 dropped) with an extension
// as ";ext=", "x", "ext." or "ex:"; the address from the ADR of TYPE=work or
// else the first, a post-office box before the street, region, postal code
// and country after the locality; the contact from a text RELATED (the one
// of TYPE=contact first); every NOTE as remark lines. A line end inside a
// one-line field becomes ", ".
// What has no field of its own goes into the free remark lines after the
// NOTE's: every EMAIL as "Email: ...", a TEL of TYPE=cell as "Mobile: ..."
// (unless, as the only number of the card that fits, it is the business
// phone), any other TEL that fits no phone field or finds it taken as
// "Tel: ...", in the order of the card. In FOLIX's own cards (PRODID
// "-//FOLIX//folixdb//EN") only a TEL of TYPE work, fax or home is a phone
// field: any other is the remark line it was written from, and goes back
// to the remarks (a second home number stays "Tel: ...").
#ifndef FOLIX_EXCHANGE_CLIENT_VCARD_H_
#define FOLIX_EXCHANGE_CLIENT_VCARD_H_

#include <memory>
#include <string>
#include <vector>

#include "store/client_record.h"
#include "exchange/vcard.h"

namespace folix {

struct VcardWriteOptions {
  int version = 4;  // 4 or 3
  std::string uid;  // the card's UID; "" for folix-refno-N
};

// The vCard of `record`, CR LF line ends, folded.
std::string RecordToVcard(const ClientRecord& record, const VcardWriteOptions& options = {});
// The same appended to `out`, each line built where it belongs (for many
// cards one after another).
void AppendRecordVcard(const ClientRecord& record, const VcardWriteOptions& options, std::string* out);

// A card taken into a client record.
struct CardClient {
  ClientRecord record;      // the client, when `errors` is empty
  bool has_ref_no = false;  // the card gave the RefNo (else it is blank)
  std::string name;         // the card's name in UTF-8, for reports
  // What keeps the card from being stored, "line N: reason" each: a field
  // too long, a character without a code page 437 form, text that is not
  // UTF-8, a number that fits no telephone field, a date that does not
  // exist, a value that could not be read, an unfinished card.
  std::vector<std::string> errors;
  // Properties the card has that no field holds (URL, a second address,
  // ...), by name, once each.
  std::vector<std::string> not_kept;
  // What had no field and found no free remark line, or did not fit one:
  // "Email: jo@example.com (no remark line free)".
  std::vector<std::string> left_out;
  // What was changed so that the card could be stored: letters written as
  // their nearest PC letters, a text cut to its field, a note cut after the
  // remark lines, a date that does not exist left blank.
  std::vector<std::string> changed;
  std::string uid;  // the card's UID as written ("" without one)
};

// Takes `card` into a client record with every check of the CSV import.
CardClient CardToClient(const VcardCard& card);

// Takes cards into client records as CardToClient does, one after the
// other, its room kept from card to card.
class CardTaker {
 public:
  CardTaker();
  ~CardTaker();
  CardTaker(const CardTaker&) = delete;
  CardTaker& operator=(const CardTaker&) = delete;

  // The client of `card`; valid until the next Take.
  const CardClient& Take(const VcardCard& card);

  struct Room;

 private:
  std::unique_ptr<Room> room_;
  CardClient client_;
};

}  // namespace folix

#endif  // FOLIX_EXCHANGE_CLIENT_VCARD_H_
