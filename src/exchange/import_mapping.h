// Which column of an import holds what: the header of a CSV file from
// another program mapped to the parts of a client.
//
// Clients come from where a business kept them before: an Outlook or
// Google Contacts export, Thunderbird's address book, a spreadsheet of its
// own. Each of the known exports is recognised by its header and mapped by
// one table (known_exports.cpp); FOLIX's own columns (the thirteen field
// names) are known everywhere; any other column is mapped by the user
// ("Kunde=Name,Straße=Address1") or left out and named.
#ifndef FOLIX_EXCHANGE_IMPORT_MAPPING_H_
#define FOLIX_EXCHANGE_IMPORT_MAPPING_H_

#include <string>
#include <vector>

#include "store/client_record.h"

namespace folix {

// What a column holds.
enum class ContactRole {
  kIgnore,        // nothing a client keeps: left out
  kField,         // a field as FOLIX's own CSV holds it (`field`)
  kCompany,       // the organisation: the client's name
  kGivenName,     // the person: first, middle and family name, or whole
  kMiddleName,
  kFamilyName,
  kFullName,
  kJobTitle,      // the person's title, after the person in the contact
  kEmail,         // an e-mail address (several in one cell split at " ::: ")
  kPhone,         // a telephone number of kind `phone`
  kPhoneLabel,    // the kind of the numbered phone `group` ("Work", "Mobile")
  kAddressPart,   // part `part` of the address `address` (or of `group`)
  kAddressLabel,  // the kind of the numbered address `group`
  kNotes,         // free text, wrapped over the free remark lines
};

enum class PhoneKind { kBusiness, kFax, kHome, kMobile, kOther };
enum class AddressPart { kStreet, kStreet2, kStreet3, kPoBox, kExtended, kCity, kRegion, kPostalCode, kCountry };
enum class AddressKind { kBusiness, kHome, kOther };

struct ColumnRole {
  ContactRole role = ContactRole::kIgnore;
  ClientField field = ClientField::kName;
  PhoneKind phone = PhoneKind::kOther;
  AddressPart part = AddressPart::kStreet;
  AddressKind address = AddressKind::kOther;
  int group = 0;  // Google's numbered columns ("Phone 2 - Value": 2); 0 none
};

struct ImportMapping {
  // Whose export it is: "FOLIX", "Outlook", "Google Contacts", "Google
  // Contacts (older form)", "Thunderbird", or "your columns".
  std::string source;
  // FOLIX's own header, every column a field and RefNo among them: read
  // as FOLIX writes it, a row with any field it cannot store refused.
  bool folix_own = false;
  std::vector<ColumnRole> columns;  // one per header column
  std::vector<std::string> header;  // the column names, trimmed
};

// Maps `header`. `user_map` is the --map text ("Kunde=Name,PLZ=Address2",
// empty for none): each named column to a field name, or to Email, Mobile,
// Tel or Notes; several columns may go to one field (joined by a blank, in
// their order). It is applied over the recognised export. With `strict`,
// a column that is neither known nor mapped refuses the whole file, as
// FOLIX's own import always did. False with `error` for a --map that names
// a column the header lacks or a target that does not exist, a field named
// by two columns of FOLIX's own header, a header other than FOLIX's own
// without any column that names a client, and in strict mode an unknown
// column.
bool MapImportHeader(const std::vector<std::string>& header, const std::string& user_map, bool strict,
                     ImportMapping* mapping, std::string* error);

// How each column is mapped, one line each ("Company -> Name"), the columns
// left out last on one line; for --dry-run.
std::vector<std::string> DescribeMapping(const ImportMapping& mapping);

// The names of the columns left out (role kIgnore), in header order.
std::vector<std::string> LeftOutColumns(const ImportMapping& mapping);

// True when the mapping takes a RefNo from the file; without one each
// client gets the next free RefNo.
bool MapsRefNo(const ImportMapping& mapping);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_IMPORT_MAPPING_H_
