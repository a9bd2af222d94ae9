// A row of another program's contact export, through its mapping
// (import_mapping.h), as a client record.
//
// The rules, the same for every export:
//   Name      the company; without one the person (first, middle and last
//             name, or the whole name)
//   Contact   the person, with the job title after a comma, when the
//             company is the name; else the job title
//   phones    the business, fax and home numbers to their fields when they
//             fit them (7 or 10 digits, a leading 1 dropped, the business
//             extension after x, ext. or ex:); mobile numbers, other
//             numbers and those that fit no field to the free remark lines
//             ("Mobile: ...", "Tel: ..."), e-mail addresses too ("Email:
//             ..."), then the notes, wrapped at blanks over the remark
//             lines still free and cut only past them
//   Address1  the street (the business address, else the home address,
//             else the other)
//   Address2  postal code and city
//   Address3  region and country
// A text is taken into code page 437 with the nearest PC letters for those
// the PC lacks (ł l, ő ö), named once per client; a text too long for its
// field is cut, with a warning. A client is refused only when its name or
// RefNo cannot be stored: no name, a name too long or with a character of
// no Latin form or a control character, a RefNo that is not a number from
// 1 to 65535. Fields given as FOLIX's own columns (or by --map) are taken
// as the rules above take them, over what the rules would give.
#ifndef FOLIX_EXCHANGE_CONTACT_CLIENT_H_
#define FOLIX_EXCHANGE_CONTACT_CLIENT_H_

#include <string>
#include <vector>

#include "exchange/import_mapping.h"
#include "store/client_record.h"

namespace folix {

struct ContactClient {
  ClientRecord record;       // the client, when `error` is empty
  bool has_ref_no = false;   // the row gave the RefNo (else it is blank)
  std::string name;          // the client's name in UTF-8, for reports
  std::string error;         // why the client cannot be stored; empty when it can
  std::vector<std::string> warnings;  // what was changed or left out
};

// The client of `row` (one text per header column; a row with fewer or
// more cells than the header is refused).
ContactClient RowToContactClient(const ImportMapping& mapping, const std::vector<std::string>& row);

// Wraps `text` at blanks into lines of at most `width` characters (a word
// longer than a line is cut into pieces), in order.
std::vector<std::string> WrapWords(const std::string& text, size_t width);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_CONTACT_CLIENT_H_
