// Which column of an import holds what (see import_mapping.h): the known
// exports, one table each, and the user's --map.
#include "exchange/import_mapping.h"

#include <cstdlib>
#include <set>
#include <string_view>

#include "base/strings.h"
#include "exchange/client_csv.h"

namespace folix {

namespace {

// Sets only the role; the other members keep the defaults of ColumnRole. Field, Phone and Address
// build on this and add the one or two members that their role needs.
ColumnRole Role(ContactRole role) {
  ColumnRole r;
  r.role = role;
  return r;
}
// The member `field` has a meaning only under kField, so whoever reads it checks the role first,
// as IsFolixOwn and MapsRefNo do.
ColumnRole Field(ClientField field) {
  ColumnRole r = Role(ContactRole::kField);
  r.field = field;
  return r;
}
// For a column whose name alone tells the kind of phone. Google's numbered phones get kPhone from
// GoogleNumbered instead, with a group in place of a kind.
ColumnRole Phone(PhoneKind kind) {
  ColumnRole r = Role(ContactRole::kPhone);
  r.phone = kind;
  return r;
}
// Kind and part together place one cell: "Home City" is kHome with kCity. The kind keeps the cells
// of one address apart from those of another in the same row.
ColumnRole Address(AddressKind kind, AddressPart part) {
  ColumnRole r = Role(ContactRole::kAddressPart);
  r.address = kind;
  r.part = part;
  return r;
}

// One column name of an export and its role. `name` is kept as a bare pointer, so it must point to
// a string literal or something else that lives as long as the table.
struct KnownColumn {
  const char* name;
  ColumnRole role;
};

// One program's export: the text that becomes the mapping's `source`, and the column names it is
// recognised by. A name may stand in several exports ("Notes" does); RecogniseExport decides by
// the count of matches.
struct KnownExport {
  const char* source;
  std::vector<KnownColumn> columns;
  bool numbered_google;  // takes Google's "Phone 1 - Value" columns
};

using AK = AddressKind;
using AP = AddressPart;
using CR = ContactRole;

// The address columns "<prefix> Street" ... of one kind, as Outlook and
// Thunderbird name them.
void AddAddress(std::vector<KnownColumn>* columns, AK kind, const std::vector<std::pair<const char*, AP>>& parts) {
  // Only the pointer to the name is copied into the table, which is why the callers pass literals.
  for (const auto& [name, part] : parts) columns->push_back({name, Address(kind, part)});
}

// Several columns may share a role, as the three e-mail columns do, since only kField roles must
// be unique in a header. Phones without a client field of their own are kOther, and so are the
// home and other fax: only "Business Fax" is kFax.
std::vector<KnownColumn> OutlookColumns() {
  std::vector<KnownColumn> c = {
      {"First Name", Role(CR::kGivenName)},       {"Middle Name", Role(CR::kMiddleName)},
      {"Last Name", Role(CR::kFamilyName)},       {"Company", Role(CR::kCompany)},
      {"Job Title", Role(CR::kJobTitle)},         {"E-mail Address", Role(CR::kEmail)},
      {"E-mail 2 Address", Role(CR::kEmail)},     {"E-mail 3 Address", Role(CR::kEmail)},
      {"Business Phone", Phone(PhoneKind::kBusiness)}, {"Business Fax", Phone(PhoneKind::kFax)},
      {"Home Phone", Phone(PhoneKind::kHome)},    {"Mobile Phone", Phone(PhoneKind::kMobile)},
      {"Business Phone 2", Phone(PhoneKind::kOther)}, {"Company Main Phone", Phone(PhoneKind::kOther)},
      {"Home Phone 2", Phone(PhoneKind::kOther)}, {"Other Phone", Phone(PhoneKind::kOther)},
      {"Primary Phone", Phone(PhoneKind::kOther)}, {"Car Phone", Phone(PhoneKind::kOther)},
      {"Home Fax", Phone(PhoneKind::kOther)},     {"Other Fax", Phone(PhoneKind::kOther)},
      {"Pager", Phone(PhoneKind::kOther)},        {"Assistant's Phone", Phone(PhoneKind::kOther)},
      {"Notes", Role(CR::kNotes)},
  };
  // The same eight parts for each of three kinds. A new part has to be added to all three lists,
  // or it is taken for one kind of address and left out for another.
  AddAddress(&c, AK::kBusiness,
             {{"Business Street", AP::kStreet}, {"Business Street 2", AP::kStreet2},
              {"Business Street 3", AP::kStreet3}, {"Business Address PO Box", AP::kPoBox},
              {"Business City", AP::kCity}, {"Business State", AP::kRegion},
              {"Business Postal Code", AP::kPostalCode}, {"Business Country/Region", AP::kCountry}});
  AddAddress(&c, AK::kHome,
             {{"Home Street", AP::kStreet}, {"Home Street 2", AP::kStreet2}, {"Home Street 3", AP::kStreet3},
              {"Home Address PO Box", AP::kPoBox}, {"Home City", AP::kCity}, {"Home State", AP::kRegion},
              {"Home Postal Code", AP::kPostalCode}, {"Home Country/Region", AP::kCountry}});
  AddAddress(&c, AK::kOther,
             {{"Other Street", AP::kStreet}, {"Other Street 2", AP::kStreet2}, {"Other Street 3", AP::kStreet3},
              {"Other Address PO Box", AP::kPoBox}, {"Other City", AP::kCity}, {"Other State", AP::kRegion},
              {"Other Postal Code", AP::kPostalCode}, {"Other Country/Region", AP::kCountry}});
  return c;
}

// Holds only the columns without a number; e-mail addresses, phones and postal addresses come
// through GoogleNumbered. Four of these names are Outlook's too, so a header with them and
// "Organization Name" counts 5 here against 4 there and is taken as Google's.
std::vector<KnownColumn> GoogleColumns() {
  return {{"First Name", Role(CR::kGivenName)},         {"Middle Name", Role(CR::kMiddleName)},
          {"Last Name", Role(CR::kFamilyName)},         {"Organization Name", Role(CR::kCompany)},
          {"Organization Title", Role(CR::kJobTitle)},  {"Notes", Role(CR::kNotes)}};
}

// Has no company or job title, because this form writes them as "Organization 1 - Name" and
// "Organization 1 - Title", which GoogleNumbered takes.
std::vector<KnownColumn> GoogleOlderColumns() {
  return {{"Name", Role(CR::kFullName)},           {"Given Name", Role(CR::kGivenName)},
          {"Additional Name", Role(CR::kMiddleName)}, {"Family Name", Role(CR::kFamilyName)},
          {"Notes", Role(CR::kNotes)}};
}

// Shares names such as "First Name", "Home Phone" and "Home City" with Outlook. Columns like
// "Display Name", "Primary Email" and "Work Phone" are what tip the count to this table.
std::vector<KnownColumn> ThunderbirdColumns() {
  std::vector<KnownColumn> c = {
      {"First Name", Role(CR::kGivenName)},   {"Last Name", Role(CR::kFamilyName)},
      {"Display Name", Role(CR::kFullName)},  {"Organization", Role(CR::kCompany)},
      {"Job Title", Role(CR::kJobTitle)},     {"Primary Email", Role(CR::kEmail)},
      {"Secondary Email", Role(CR::kEmail)},  {"Work Phone", Phone(PhoneKind::kBusiness)},
      {"Home Phone", Phone(PhoneKind::kHome)}, {"Fax Number", Phone(PhoneKind::kFax)},
      {"Mobile Number", Phone(PhoneKind::kMobile)}, {"Pager Number", Phone(PhoneKind::kOther)},
      {"Notes", Role(CR::kNotes)},
  };
  AddAddress(&c, AK::kBusiness,
             {{"Work Address", AP::kStreet}, {"Work Address 2", AP::kStreet2}, {"Work City", AP::kCity},
              {"Work State", AP::kRegion}, {"Work ZipCode", AP::kPostalCode}, {"Work Country", AP::kCountry}});
  AddAddress(&c, AK::kHome,
             {{"Home Address", AP::kStreet}, {"Home Address 2", AP::kStreet2}, {"Home City", AP::kCity},
              {"Home State", AP::kRegion}, {"Home ZipCode", AP::kPostalCode}, {"Home Country", AP::kCountry}});
  return c;
}

// The tables are built at the first call and live until the program ends, so the pointer
// RecogniseExport returns stays valid. Their order matters: of two exports with equal counts the
// earlier one wins.
const std::vector<KnownExport>& KnownExports() {
  static const std::vector<KnownExport> exports = {
      {"Outlook", OutlookColumns(), false},
      {"Google Contacts", GoogleColumns(), true},
      {"Google Contacts (older form)", GoogleOlderColumns(), true},
      {"Thunderbird", ThunderbirdColumns(), false},
  };
  return exports;
}

// Takes off blanks and tabs only, no line ends. For " ab " the first kept place is 1 and the last
// 2, so 2 - 1 + 1 = 2 characters are copied. A text of nothing but blanks gives an empty one;
// without the early return `first` would be npos and substr would throw.
std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}


// The field named `name` (any case), -1 when none.
int FieldNamed(std::string_view name) {
  // Relies on the values of ClientField running from 0 to kClientFieldCount - 1 without a gap.
  for (int f = 0; f < kClientFieldCount; ++f) {
    if (SameUpperCase(name, ClientFieldName(static_cast<ClientField>(f)))) return f;
  }
  return -1;
}

// Google's numbered columns: "E-mail 1 - Value", "Phone 2 - Label",
// "Address 1 - Postal Code", "Organization 1 - Name" (the older form).
bool GoogleNumbered(std::string_view name, ColumnRole* role) {
  // Splits at the first " - ". "Phone 2 - Label" gives the head "Phone 2" and the sub "LABEL"; the
  // last blank of the head then parts the kind "PHONE" from the group 2.
  const size_t dash = name.find(" - ");
  if (dash == std::string_view::npos) return false;
  const std::string head(name.substr(0, dash));
  const std::string sub = UpperCase(std::string(name.substr(dash + 3)));
  const size_t blank = head.rfind(' ');
  if (blank == std::string::npos) return false;
  // atoi gives 0 when no digits follow the blank, so a head such as "Phone x" fails the test below
  // along with a group of 0 or less.
  const int group = std::atoi(head.c_str() + blank + 1);
  if (group < 1) return false;
  const std::string kind = UpperCase(head.substr(0, blank));
  // Built apart and copied to *role only at the end, so that a false return leaves the caller's
  // role as it was.
  ColumnRole r;
  r.group = group;
  // Either word marks the column that tells the kind of a group. Only phones and addresses use it:
  // an "E-mail 1 - Label" matches no branch below and has no role.
  const bool label = sub == "LABEL" || sub == "TYPE";
  if (kind == "E-MAIL" && sub == "VALUE") {
    r.role = CR::kEmail;
  } else if (kind == "PHONE") {
    // The label and the value of one phone stand in separate columns and share only the group
    // number, by which a row's cells can be put together again.
    if (!label && sub != "VALUE") return false;
    r.role = label ? CR::kPhoneLabel : CR::kPhone;
  } else if (kind == "ADDRESS") {
    static const std::pair<const char*, AP> parts[] = {
        {"STREET", AP::kStreet}, {"PO BOX", AP::kPoBox}, {"EXTENDED ADDRESS", AP::kExtended},
        {"CITY", AP::kCity}, {"REGION", AP::kRegion}, {"POSTAL CODE", AP::kPostalCode},
        {"COUNTRY", AP::kCountry}};
    // kIgnore stands here for "no part found yet"; the loop replaces it when the sub names a part.
    r.role = label ? CR::kAddressLabel : CR::kIgnore;
    for (const auto& [part_name, part] : parts) {
      if (sub == part_name) {
        r.role = CR::kAddressPart;
        r.part = part;
      }
    }
    if (r.role == CR::kIgnore) return false;  // "Formatted": the parts say it
  } else if (kind == "ORGANIZATION" && (sub == "NAME" || sub == "TITLE")) {
    // A client has one company, so only the first organization counts.
    if (group != 1) return false;
    r.role = sub == "NAME" ? CR::kCompany : CR::kJobTitle;
  } else {
    return false;
  }
  *role = r;
  return true;
}

// The role `name` has in `known`; false when it has none there.
bool KnownRole(const KnownExport& known, std::string_view name, ColumnRole* role) {
  // The table is asked before the numbered form, and the first entry with the name wins.
  for (const KnownColumn& c : known.columns) {
    if (SameUpperCase(name, c.name)) {
      *role = c.role;
      return true;
    }
  }
  return known.numbered_google && GoogleNumbered(name, role);
}

// The known export that knows most of the header's columns, at least two
// of them; null when none does.
const KnownExport* RecogniseExport(const std::vector<std::string>& header) {
  const KnownExport* best = nullptr;
  // Starting at 1 makes two matches the least that counts. FOLIX's own header needs this: its
  // "Name" is also in the older Google table, and that single match must not make the file a
  // Google export.
  int best_count = 1;
  for (const KnownExport& known : KnownExports()) {
    int count = 0;
    ColumnRole role;
    // Only the yes or no matters here and `role` is overwritten each time; MapImportHeader asks
    // again for the roles once the export is chosen.
    for (const std::string& name : header) count += KnownRole(known, name, &role) ? 1 : 0;
    if (count > best_count) {
      best = &known;
      best_count = count;
    }
  }
  return best;
}

// The role a --map target names: a field, or Email, Mobile, Tel, Notes.
bool TargetRole(std::string_view target, ColumnRole* role) {
  // Fields come first, so a word below is reached only when no field bears that name.
  // MapImportHeader uses this for header names too, so a column called "Tel" needs no --map.
  const int field = FieldNamed(target);
  if (field >= 0) {
    *role = Field(static_cast<ClientField>(field));
    return true;
  }
  const std::string t = UpperCase(std::string(target));
  if (t == "EMAIL") *role = Role(CR::kEmail);
  else if (t == "MOBILE") *role = Phone(PhoneKind::kMobile);
  else if (t == "TEL") *role = Phone(PhoneKind::kOther);
  else if (t == "NOTES") *role = Role(CR::kNotes);
  else return false;
  return true;
}

// Applies the --map text over `mapping`.
bool ApplyUserMap(const std::string& user_map, ImportMapping* mapping, std::string* error) {
  size_t at = 0;
  // `at` goes to one past each comma. After the last pair it is size + 1, which ends the loop;
  // after a trailing comma it equals the size, and one more round finds an empty pair and skips
  // it.
  while (at <= user_map.size() && !user_map.empty()) {
    size_t end = user_map.find(',', at);
    if (end == std::string::npos) end = user_map.size();
    const std::string pair = user_map.substr(at, end - at);
    at = end + 1;
    if (Trimmed(pair).empty()) continue;
    // The text is cut at commas first and then at the first '=', so a column name given here can
    // hold neither.
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) {
      *error = "--map takes COLUMN=FIELD pairs separated by commas, not '" + ShownText(pair) + "'";
      return false;
    }
    const std::string column = Trimmed(pair.substr(0, eq));
    const std::string target = Trimmed(pair.substr(eq + 1));
    ColumnRole role;
    if (!TargetRole(target, &role)) {
      *error = "--map: '" + ShownText(target) +
               "' is no field (Name, RefNo, BusinessPhone, FaxPhone, HomePhone, Address1-3, Contact, "
               "EntryDate, Remarks1-3) nor Email, Mobile, Tel or Notes";
      return false;
    }
    bool found = false;
    // Goes on after a match, so every column of that name gets the role. A later pair for the same
    // column replaces an earlier one.
    for (size_t c = 0; c < mapping->header.size(); ++c) {
      if (SameUpperCase(mapping->header[c], column)) {
        mapping->columns[c] = role;
        found = true;
      }
    }
    if (!found) {
      *error = "--map: the header has no column '" + ShownText(column) + "'";
      return false;
    }
    if (at > user_map.size()) break;
  }
  return true;
}

// True when every column is a field, none twice, RefNo among them: the
// header FOLIX itself writes.
bool IsFolixOwn(const ImportMapping& mapping) {
  std::set<int> seen;
  // insert tells in `second` whether the field was new. A single column of another role, even a
  // nameless one after a trailing comma, makes the header not FOLIX's own.
  for (const ColumnRole& r : mapping.columns) {
    if (r.role != CR::kField || !seen.insert(static_cast<int>(r.field)).second) return false;
  }
  return seen.count(static_cast<int>(ClientField::kRefNo)) == 1;
}

// True when some column names the client: a name, a company or a person.
bool NamesAClient(const ImportMapping& mapping) {
  // Looks at the header only. A row may still have all these cells empty, which is for the reading
  // of the row to find.
  for (const ColumnRole& r : mapping.columns) {
    switch (r.role) {
      case CR::kCompany: case CR::kGivenName: case CR::kMiddleName: case CR::kFamilyName: case CR::kFullName:
        return true;
      case CR::kField:
        if (r.field == ClientField::kName) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// For the report only. kOther leaves the switch for the return below, as does a value without a
// case, so the result is never null.
const char* PhoneKindName(PhoneKind kind) {
  switch (kind) {
    case PhoneKind::kBusiness: return "BusinessPhone";
    case PhoneKind::kFax: return "FaxPhone";
    case PhoneKind::kHome: return "HomePhone";
    case PhoneKind::kMobile: return "a remark line (Mobile: ...)";
    case PhoneKind::kOther: break;
  }
  return "a remark line (Tel: ...)";
}

const char* AddressKindName(AddressKind kind) {
  switch (kind) {
    case AddressKind::kBusiness: return "business";
    case AddressKind::kHome: return "home";
    case AddressKind::kOther: break;
  }
  return "other";
}

// Where a column's text goes, as --dry-run says it.
std::string RoleText(const ColumnRole& r) {
  // Holds its own leading blank: group 2 gives " 2" and so "the phone 2 (by its label)", and a
  // column without a group gives nothing.
  const std::string group = r.group > 0 ? " " + std::to_string(r.group) : "";
  switch (r.role) {
    case CR::kField: return ClientFieldName(r.field);
    case CR::kCompany: return "Name (the company)";
    case CR::kGivenName: return "Contact, or Name without a company (first name)";
    case CR::kMiddleName: return "Contact, or Name without a company (middle name)";
    case CR::kFamilyName: return "Contact, or Name without a company (last name)";
    case CR::kFullName: return "Contact, or Name without a company (the whole name)";
    case CR::kJobTitle: return "Contact, after the person";
    case CR::kEmail: return "a remark line (Email: ...)";
    // A numbered phone has no kind of its own in the header, as its label differs from row to row;
    // any other phone got its kind from a table or from --map.
    case CR::kPhone: return r.group > 0 ? "the phone" + group + " (by its label)" : PhoneKindName(r.phone);
    case CR::kPhoneLabel: return "the kind of phone" + group;
    case CR::kAddressPart:
      return std::string("Address1-3 (") + (r.group > 0 ? "address" + group : AddressKindName(r.address)) +
             ", the business address first)";
    case CR::kAddressLabel: return "the kind of address" + group;
    case CR::kNotes: return "the free remark lines, wrapped";
    case CR::kIgnore: break;
  }
  return "left out";
}

}  // namespace

// The order of steps counts: names are cleaned, the export recognised from the whole header, roles
// given, --map laid over them, and only then the result judged. `header` and `columns` of the
// mapping keep one entry for each header cell, so one index serves both. When it returns false the
// mapping may be half filled and must not be used.
bool MapImportHeader(const std::vector<std::string>& header, const std::string& user_map, bool strict,
                     ImportMapping* mapping, std::string* error) {
  mapping->header.clear();
  for (size_t c = 0; c < header.size(); ++c) {
    std::string name = Trimmed(header[c]);
    // The mark is three bytes at the very start of a UTF-8 file. Left in place it would be part of
    // the first name, which would then match no table.
    if (c == 0 && name.rfind("\xEF\xBB\xBF", 0) == 0) name = name.substr(3);  // a byte order mark
    mapping->header.push_back(name);
  }
  const KnownExport* known = RecogniseExport(mapping->header);
  mapping->source = known != nullptr ? known->source : "your columns";
  mapping->columns.assign(header.size(), ColumnRole{});
  for (size_t c = 0; c < header.size(); ++c) {
    const std::string& name = mapping->header[c];
    ColumnRole role;
    // The recognised export goes before FOLIX's own names: "Name" is the whole name of a person in
    // an older Google export, but the field Name where no export is recognised.
    if (known != nullptr && KnownRole(*known, name, &role)) {
      mapping->columns[c] = role;
    } else if (TargetRole(name, &role)) {
      mapping->columns[c] = role;  // a field, or Email, Mobile, Tel, Notes
    }
  }
  std::set<int> named;
  for (size_t c = 0; c < header.size(); ++c) {
    const ColumnRole& r = mapping->columns[c];
    // Only fields must be unique, as each has one place in the record; e-mail addresses, phones
    // and notes may come from several columns.
    if (r.role == CR::kField && !named.insert(static_cast<int>(r.field)).second) {
      *error = "column '" + ShownText(mapping->header[c]) + "' appears twice in the header";
      return false;
    }
  }
  if (!ApplyUserMap(user_map, mapping, error)) return false;
  // Any --map text, even one that changes nothing, makes the import not FOLIX's own, and the
  // client must then be named by a column.
  mapping->folix_own = user_map.empty() && IsFolixOwn(*mapping);
  if (mapping->folix_own) mapping->source = "FOLIX";
  // Comes after --map, so that a column unknown by its name passes once the user has mapped it.
  if (strict) {
    for (size_t c = 0; c < header.size(); ++c) {
      if (mapping->columns[c].role == CR::kIgnore) {
        *error = "unknown column '" + ShownText(mapping->header[c]) + "' in the header";
        return false;
      }
    }
  }
  // FOLIX's own header may leave out the name, as FOLIX's import always
  // took it; another export must name its clients.
  if (!mapping->folix_own && !NamesAClient(*mapping)) {
    *error = "no column of the header names the client (Name, a company or a person; --map Column=Name maps one)";
    return false;
  }
  return true;
}

// Gives one line for each column taken, in header order, such as "Pager -> a remark line (Tel:
// ...)", and gathers the others into a single last line. Names go through ShownText because they
// come from the file.
std::vector<std::string> DescribeMapping(const ImportMapping& mapping) {
  std::vector<std::string> lines;
  std::string left_out;
  for (size_t c = 0; c < mapping.columns.size(); ++c) {
    const std::string name = ShownText(mapping.header[c]);
    if (mapping.columns[c].role == CR::kIgnore) {
      if (name.empty()) continue;  // the empty column after a trailing comma
      left_out += (left_out.empty() ? "" : ", ") + name;
      continue;
    }
    lines.push_back(name + " -> " + RoleText(mapping.columns[c]));
  }
  if (!left_out.empty()) lines.push_back("left out: " + left_out);
  return lines;
}

// The names are given as the header has them, without ShownText, unlike those of DescribeMapping;
// a caller that prints them has to see to that.
std::vector<std::string> LeftOutColumns(const ImportMapping& mapping) {
  std::vector<std::string> names;
  for (size_t c = 0; c < mapping.columns.size(); ++c) {
    if (mapping.columns[c].role == CR::kIgnore && !mapping.header[c].empty()) names.push_back(mapping.header[c]);
  }
  return names;
}

// Asks the roles and not the names, so a column brought to RefNo by --map counts as well.
bool MapsRefNo(const ImportMapping& mapping) {
  for (const ColumnRole& r : mapping.columns) {
    if (r.role == CR::kField && r.field == ClientField::kRefNo) return true;
  }
  return false;
}

}  // namespace folix
