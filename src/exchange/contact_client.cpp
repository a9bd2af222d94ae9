// A row of another program's contact export as a client record (see
// contact_client.h).
#include "exchange/contact_client.h"

#include <array>
#include <map>

#include "base/cp437.h"
#include "base/dates.h"
#include "base/nearest_pc.h"
#include "base/strings.h"
#include "exchange/client_csv.h"
#include "exchange/remark_items.h"

namespace folix {

namespace {

using CR = ContactRole;

// Turns one row of a mapped table into a client record plus an error or warnings. Cells are first
// gathered by role, so columns may come in any order; numbered phones and addresses then get their
// kind from their labels, and the builder moves the result into fields. The RefNo and name are
// settled first, and an error there ends the build. Phones and e-mails without a field wait in a
// shared list until the remarks step, which puts them on remark lines ahead of the notes. Text
// stays UTF-8 up to the conversion that also measures it against its field.
constexpr size_t kAddressParts = 9;

struct AddressText {
  // Indexed by AddressPart, so kAddressParts has to stay above the highest value of that enum;
  // Part does no range check.
  std::array<std::string, kAddressParts> parts;
  std::string label;  // Google's numbered addresses: "Work", "Home"
  // The label doesn't count: an address with a label but no parts is still empty, so it can't take
  // a slot from a later one in ResolveNumbered or be chosen in TakeAddress.
  bool Empty() const {
    for (const std::string& p : parts) {
      if (!p.empty()) return false;
    }
    return true;
  }
  const std::string& Part(AddressPart part) const { return parts[static_cast<size_t>(part)]; }
};

struct PhoneText {
  PhoneKind kind;
  std::string text;
};

// What the columns of one row hold, before the rules put it into fields.
struct ContactParts {
  std::array<std::string, kClientFieldCount> fields;  // FOLIX's own columns and --map
  std::string company, given, middle, family, full, title, notes;
  std::vector<std::string> emails;
  std::vector<PhoneText> phones;
  // Keyed by the column's group number, as numbered_phones and numbered_addresses are. The label
  // and the value of a group arrive in separate cells, in either order, and meet only in
  // ResolveNumbered.
  std::map<int, std::string> phone_labels;
  std::map<int, std::vector<std::string>> numbered_phones;
  std::array<AddressText, 3> addresses;  // by AddressKind
  std::map<int, AddressText> numbered_addresses;
};

std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// `a` and `b` joined by `glue`, either left off when empty.
std::string Joined(const std::string& a, const std::string& b, const char* glue) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + glue + b;
}

// A multi-line cell as one line: each line end becomes ", ".
std::string OneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // A line end after a blank adds nothing, so blank lines in a row give a single separator,
      // "a\n\nb" becoming "a, b", and line ends before the first text give none.
      if (!out.empty() && out.back() != ' ') out += ", ";
    } else {
      out += c == '\t' ? ' ' : c;
    }
  }
  return Trimmed(out);
}

// The values of a Google cell that holds several, " ::: " between them.
std::vector<std::string> SplitValues(const std::string& text) {
  std::vector<std::string> values;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(" ::: ", at);
    if (end == std::string::npos) end = text.size();
    const std::string v = Trimmed(text.substr(at, end - at));
    if (!v.empty()) values.push_back(v);
    // 5 is the length of " ::: ". After the last value this lands beyond the end of the text,
    // which ends the loop.
    at = end + 5;
  }
  return values;
}

void TakeCell(const ColumnRole& r, const std::string& cell, ContactParts* p) {
  // Notes keep their line ends here, so that several notes columns can be joined by "\n";
  // TakeNotes turns them into one line later.
  const std::string text = r.role == CR::kNotes ? Trimmed(cell) : OneLine(cell);
  // An empty cell leaves before the switch, so a blank column never wipes out what an earlier
  // column of the same role gave.
  if (text.empty()) return;
  switch (r.role) {
    case CR::kField: {
      std::string& f = p->fields[static_cast<size_t>(r.field)];
      // Columns mapped to the same field add up in column order, "Ann" and "Lee" giving "Ann Lee".
      // The name parts and the job title below are instead replaced by the last column with text.
      f = Joined(f, text, " ");
      break;
    }
    case CR::kCompany: p->company = Joined(p->company, text, " "); break;
    case CR::kGivenName: p->given = text; break;
    case CR::kMiddleName: p->middle = text; break;
    case CR::kFamilyName: p->family = text; break;
    case CR::kFullName: p->full = text; break;
    case CR::kJobTitle: p->title = text; break;
    case CR::kEmail:
      for (const std::string& v : SplitValues(text)) p->emails.push_back(v);
      break;
    case CR::kPhone:
      // A group above 0 marks a numbered phone, whose kind isn't known until its label has been
      // read; other phone columns carry their kind in the mapping.
      if (r.group > 0) {
        for (const std::string& v : SplitValues(text)) p->numbered_phones[r.group].push_back(v);
      } else {
        p->phones.push_back({r.phone, text});
      }
      break;
    case CR::kPhoneLabel: p->phone_labels[r.group] = text; break;
    case CR::kAddressPart: {
      AddressText& a = r.group > 0 ? p->numbered_addresses[r.group] : p->addresses[static_cast<size_t>(r.address)];
      std::string& part = a.parts[static_cast<size_t>(r.part)];
      part = Joined(part, text, ", ");
      break;
    }
    case CR::kAddressLabel: p->numbered_addresses[r.group].label = text; break;
    case CR::kNotes: p->notes = Joined(p->notes, text, "\n"); break;
    case CR::kIgnore: break;
  }
}

// A Google label as a kind: "* Work" (the starred one) is "Work".
std::string LabelWord(const std::string& label) {
  // The comparisons in the two functions below are against upper-case words, so "* Work fax" has
  // to come out as "WORK FAX".
  std::string l = UpperCase(Trimmed(label));
  if (l.rfind("* ", 0) == 0) l = Trimmed(l.substr(2));
  return l;
}

PhoneKind PhoneKindOfLabel(const std::string& label) {
  const std::string l = LabelWord(label);
  if (l == "WORK" || l == "BUSINESS" || l == "MAIN") return PhoneKind::kBusiness;
  if (l == "WORK FAX" || l == "FAX") return PhoneKind::kFax;
  if (l == "HOME") return PhoneKind::kHome;
  if (l == "MOBILE" || l == "CELL") return PhoneKind::kMobile;
  // An unknown or missing label ends here, which sends the number to a "Tel" remark and not into a
  // phone field.
  return PhoneKind::kOther;
}

AddressKind AddressKindOfLabel(const std::string& label) {
  const std::string l = LabelWord(label);
  if (l == "WORK" || l == "BUSINESS") return AddressKind::kBusiness;
  if (l == "HOME") return AddressKind::kHome;
  return AddressKind::kOther;
}

// Google's numbered phones and addresses as phones and addresses of their
// kinds (the first address of a kind kept).
void ResolveNumbered(ContactParts* p) {
  for (const auto& [group, values] : p->numbered_phones) {
    // A group without a label column gets an empty label from the map and so counts as kOther.
    // Numbered phones are appended after the others, so they come second in the contest for a
    // phone field.
    const PhoneKind kind = PhoneKindOfLabel(p->phone_labels[group]);
    for (const std::string& v : values) p->phones.push_back({kind, v});
  }
  for (const auto& [group, address] : p->numbered_addresses) {
    AddressText& slot = p->addresses[static_cast<size_t>(AddressKindOfLabel(address.label))];
    // Addresses are visited by rising group number, and one from an ordinary column is already in
    // its slot, so the lowest group fills a kind only when no such column did.
    if (slot.Empty()) slot = address;
  }
}

// The digit positions of a number written in any way, for a phone field
// of `capacity` positions (15 with the business extension, else 10): 10
// digits, or 7 without an area code, a leading 1 dropped; an extension
// after x, ext or ex: in the business phone only. False when it fits none.
bool PhoneFieldDigits(const std::string& text, size_t capacity, std::string* out) {
  std::string number = UpperCase(text);
  std::string extension;
  // The order matters: each mark stands before any shorter one it contains, and "X" comes last.
  // Were "X" tried first, "EXT. 12" would be split inside the word and leave an "E" in the number,
  // which the digit loop refuses.
  for (const char* mark : {";EXT=", "EXT.", "EXT", "EX:", "X"}) {
    const size_t at = number.find(mark);
    if (at == std::string::npos) continue;
    extension = number.substr(at + std::string(mark).size());
    number = number.substr(0, at);
    break;
  }
  std::string digits;
  for (const char c : number) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/' && c != '+') {
      return false;
    }
  }
  // A plus sign is taken only with country code 1 and ten more digits. "+44 20 7946 0958" is
  // refused here and so kept whole as a remark.
  if (number.find('+') != std::string::npos && (digits.size() != 11 || digits[0] != '1')) return false;
  if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
  // Three blanks hold the place of the area code, so the seven digits keep their positions:
  // "555-1234" becomes "   5551234".
  if (digits.size() == 7) digits = "   " + digits;
  if (digits.size() != 10) return false;
  std::string ext;
  for (const char c : extension) {
    if (c >= '0' && c <= '9') {
      ext += c;
    } else if (c != ' ' && c != '.' && c != ':') {
      return false;
    }
  }
  // Up to five extension digits fit behind the ten of the number. With a capacity of 10 an
  // extension refuses the whole number, so it is not silently dropped.
  if (!ext.empty() && (capacity < 15 || ext.size() > 5)) return false;
  *out = digits + ext;
  // Padded with blanks to the full field: "1-416-555-1234 ext. 12" with capacity 15 gives
  // "416555123412" and three blanks.
  out->resize(capacity, ' ');
  return true;
}

ClientField PhoneField(PhoneKind kind) {
  switch (kind) {
    case PhoneKind::kFax: return ClientField::kFaxPhone;
    case PhoneKind::kHome: return ClientField::kHomePhone;
    default: break;
  }
  // Mobile and other numbers would also end up here, so TakePhones sorts them out before it calls
  // this.
  return ClientField::kBusinessPhone;
}

// Builds the record from the parts: texts in UTF-8 until Store takes them
// into code page 437.
class ClientBuilder {
 public:
  ClientBuilder(const ContactParts& parts, ContactClient* out) : p_(parts), out_(out) {}

  // The steps depend on their order: TakeContact needs to know what TakeName used as the name, and
  // TakeRemarks needs the items TakePhones left over. When `error` is set the record may be only
  // partly filled.
  void Build() {
    BlankRecord(&out_->record);
    out_->record.SetLink(0);
    TakeRefNo();
    TakeName();
    // Checked after both steps, so a row refused for its RefNo still has its name in `out_->name`.
    if (!out_->error.empty()) return;
    TakeContact();
    TakePhones();
    TakeAddress();
    TakeEntryDate();
    TakeRemarks();
    if (!replaced_.empty()) {
      out_->warnings.push_back("written with the nearest PC letters for " + replaced_);
    }
  }

 private:
  const std::string& Given(ClientField f) const { return p_.fields[static_cast<size_t>(f)]; }

  // `utf8` in code page 437, or false with the client refused (a character
  // of no Latin form or a control character in field `f`).
  bool ToPc(const std::string& utf8, ClientField f, std::string* pc) {
    std::string replaced;
    if (!Utf8ToNearestCp437(utf8, pc, &replaced)) {
      out_->error = std::string(ClientFieldName(f)) + " holds a character without a PC form ('" +
                    ShownText(utf8) + "')";
      return false;
    }
    // Runs on the converted bytes. Tabs and line ends in the cells were already replaced by
    // OneLine, so what is caught here are other control characters.
    for (const unsigned char c : *pc) {
      if (c < 0x20 || c == 0x7F) {
        out_->error = std::string(ClientFieldName(f)) + " holds a control character";
        return false;
      }
    }
    AddReplacedCharacters(replaced, &replaced_);
    return true;
  }

  // Stores `utf8` in field `f`, cut to its capacity with a warning; a
  // character it cannot hold refuses the client.
  void Store(ClientField f, const std::string& utf8) {
    // After the first error nothing more is stored, so a later field can't replace the message
    // with its own.
    if (utf8.empty() || !out_->error.empty()) return;
    std::string pc;
    if (!ToPc(utf8, f, &pc)) return;
    const size_t capacity = ClientFieldCapacity(f);
    // Measured after conversion, where one byte is one character: "é" takes two bytes in UTF-8 but
    // one in code page 437. Cutting here therefore can't split a character.
    if (pc.size() > capacity) {
      out_->warnings.push_back(std::string(ClientFieldName(f)) + " cut to " + std::to_string(capacity) +
                               " characters ('" + ShownText(utf8) + "')");
      pc.resize(capacity);
    }
    SetFieldText(&out_->record, f, pc);
  }

  void TakeRefNo() {
    const std::string& text = Given(ClientField::kRefNo);
    if (text.empty()) return;
    uint32_t n = 0;
    // A RefNo that is given but unusable refuses the client, while a missing one only leaves
    // `has_ref_no` unset for the caller to deal with.
    if (!ParseRefNo(text, &n) || n < 1 || n > kMaxRefNo) {
      out_->error = "RefNo '" + ShownText(text) + "' is not a number from 1 to 65535";
      return;
    }
    out_->record.RefNo.Set(RefNoText(n));
    out_->has_ref_no = true;
  }

  std::string Person() const {
    // Any single name part wins over the full name; the full name is used only when all three
    // parts are empty.
    if (!p_.given.empty() || !p_.middle.empty() || !p_.family.empty()) {
      return Joined(Joined(p_.given, p_.middle, " "), p_.family, " ");
    }
    return p_.full;
  }

  void TakeName() {
    std::string name = Given(ClientField::kName);
    if (name.empty()) name = p_.company;
    if (name.empty()) name = Person();
    // Remembered for TakeContact, which must tell a company's name from a person's.
    company_is_name_ = Given(ClientField::kName).empty() && !p_.company.empty();
    out_->name = name;
    if (name.empty()) {
      out_->error = "the row names no client (no name, company or person)";
      return;
    }
    std::string pc;
    if (!ToPc(name, ClientField::kName, &pc)) return;
    // Unlike the other texts, a name that is too long is refused and not cut.
    if (pc.size() > ClientFieldCapacity(ClientField::kName)) {
      out_->error = "Name is " + std::to_string(pc.size()) + " characters long, longer than its " +
                    std::to_string(ClientFieldCapacity(ClientField::kName));
      return;
    }
    SetFieldText(&out_->record, ClientField::kName, pc);
  }

  void TakeContact() {
    std::string contact = Given(ClientField::kContact);
    if (contact.empty()) {
      // The person becomes the contact only when the name came from somewhere else. Company
      // "Acme", person "Ann Lee" and title "Buyer" give the contact "Ann Lee, Buyer"; without the
      // company Ann Lee is the client's name and the contact is just "Buyer".
      const std::string person = company_is_name_ || !Given(ClientField::kName).empty() ? Person() : "";
      contact = Joined(person, p_.title, ", ");
    }
    Store(ClientField::kContact, contact);
  }

  // A number for phone field `f`: into the field when it is free and the
  // number fits, else a remark line.
  void TakePhone(ClientField f, const std::string& text, RemarkKind otherwise) {
    std::string digits;
    // The first number that fits keeps the field; a later one of the same kind becomes a remark
    // item and doesn't overwrite it.
    const bool free = FieldText(out_->record, f).find_first_not_of(' ') == std::string::npos;
    if (free && PhoneFieldDigits(text, ClientFieldCapacity(f), &digits)) {
      SetFieldText(&out_->record, f, digits);
      return;
    }
    items_.push_back({otherwise, text});
  }

  void TakePhones() {
    // FOLIX's own columns go first, so they claim the phone fields before the contact columns do.
    for (const ClientField f : {ClientField::kBusinessPhone, ClientField::kFaxPhone, ClientField::kHomePhone}) {
      if (!Given(f).empty()) TakePhone(f, Given(f), RemarkKind::kTel);
    }
    for (const PhoneText& phone : p_.phones) {
      if (phone.kind == PhoneKind::kMobile) {
        items_.push_back({RemarkKind::kMobile, phone.text});
      } else if (phone.kind == PhoneKind::kOther) {
        items_.push_back({RemarkKind::kTel, phone.text});
      } else {
        TakePhone(PhoneField(phone.kind), phone.text, RemarkKind::kTel);
      }
    }
    for (const std::string& email : p_.emails) items_.push_back({RemarkKind::kEmail, email});
  }

  void TakeAddress() {
    const AddressText* chosen = nullptr;
    for (const AddressText& a : p_.addresses) {
      // The first address with any part wins, in the order of AddressKind; the others are not
      // used.
      if (chosen == nullptr && !a.Empty()) chosen = &a;
    }
    std::string lines[3] = {Given(ClientField::kAddress1), Given(ClientField::kAddress2),
                            Given(ClientField::kAddress3)};
    // A single address line given directly shuts out the contact's address altogether, so the two
    // are never mixed.
    if (chosen != nullptr && lines[0].empty() && lines[1].empty() && lines[2].empty()) {
      const AddressText& a = *chosen;
      std::string street = a.Part(AddressPart::kStreet);
      for (const AddressPart more : {AddressPart::kStreet2, AddressPart::kStreet3, AddressPart::kExtended}) {
        street = Joined(street, a.Part(more), ", ");
      }
      // The box goes before the street: box "12" and street "5 Main St" give "PO Box 12, 5 Main
      // St".
      if (!a.Part(AddressPart::kPoBox).empty()) street = Joined("PO Box " + a.Part(AddressPart::kPoBox), street, ", ");
      lines[0] = street;
      // Postal code before city, as in "10115 Berlin"; the region and country share the third
      // line.
      lines[1] = Joined(a.Part(AddressPart::kPostalCode), a.Part(AddressPart::kCity), " ");
      lines[2] = Joined(a.Part(AddressPart::kRegion), a.Part(AddressPart::kCountry), ", ");
    }
    Store(ClientField::kAddress1, lines[0]);
    Store(ClientField::kAddress2, lines[1]);
    Store(ClientField::kAddress3, lines[2]);
  }

  void TakeEntryDate() {
    const std::string text = Given(ClientField::kEntryDate);
    if (text.empty()) return;
    CalendarDate d;
    if (!ParseDateText(text, &d)) {
      // A bad date costs only the date: the client is still taken, with a warning.
      out_->warnings.push_back("EntryDate '" + ShownText(text) + "' is not a date that exists; left blank");
      return;
    }
    out_->record.EntryDate.Set(FormatDate(d.year, d.month, d.day, kDateStored));
  }

  // The remark lines: those given, then the e-mail addresses and numbers,
  // then the notes over what is still free.
  void TakeRemarks() {
    const ClientField fields[3] = {ClientField::kRemarks1, ClientField::kRemarks2, ClientField::kRemarks3};
    std::vector<std::string> lines;
    for (const ClientField f : fields) lines.push_back(Given(f));
    // The width of the first remark line stands for all three, both in the fit test and in
    // wrapping the notes.
    const size_t width = ClientFieldCapacity(ClientField::kRemarks1);
    auto fits = [&](const std::string& line) {
      std::string pc;
      // A line that can't be converted counts as not fitting. The test reports nothing itself and
      // leaves `error` and `replaced_` alone.
      return Utf8ToNearestCp437(line, &pc) && pc.size() <= width;
    };
    for (const std::string& left : PlaceRemarkItems(items_, &lines, fits)) {
      out_->warnings.push_back("left out " + ShownText(left));
    }
    // Has to follow PlaceRemarkItems: notes can be cut at any word, while an address or number
    // needs a line that holds it whole.
    TakeNotes(&lines, width);
    for (size_t i = 0; i < 3; ++i) Store(fields[i], lines[i]);
  }

  void TakeNotes(std::vector<std::string>* lines, size_t width) {
    if (p_.notes.empty()) return;
    std::string pc;
    // Converted before wrapping so that the width counts PC characters. A character without a PC
    // form in the notes refuses the client.
    if (!ToPc(OneLine(p_.notes), ClientField::kRemarks1, &pc)) return;
    std::vector<std::string> wrapped = WrapWords(pc, width);
    size_t next = 0;
    for (std::string& line : *lines) {
      // Only empty lines are filled, and the piece goes back to UTF-8 because Store expects that.
      // With the first line taken and three pieces, pieces one and two go to lines two and three,
      // and the warning quotes piece three.
      if (next < wrapped.size() && line.empty()) line = Cp437ToUtf8(wrapped[next++]);
    }
    if (next < wrapped.size()) {
      out_->warnings.push_back("the notes were cut after " + std::to_string(next) +
                               (next == 1 ? " remark line ('" : " remark lines ('") +
                               ShownText(Cp437ToUtf8(wrapped[next])) + "' on)");
    }
  }

  const ContactParts& p_;
  ContactClient* out_;
  bool company_is_name_ = false;
  std::vector<RemarkItem> items_;
  std::string replaced_;  // the characters written with their nearest PC letters
};

}  // namespace

// Fills lines greedily and reduces each run of blanks between words to one. `width` must be at
// least 1, or the cut of a long word would never shorten it. With width 10, "one two
// threefourfive" gives "one two", "threefourf" and "ive".
std::vector<std::string> WrapWords(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    at = end;
    while (!word.empty()) {
      // The extra 1 is the blank before the word. The comparison comes first because the sizes are
      // unsigned: with a line already `width` long the subtraction would wrap round to a huge
      // room.
      const size_t room = line.empty() ? width : (line.size() + 1 < width ? width - line.size() - 1 : 0);
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (line.empty()) {
        lines.push_back(word.substr(0, width));  // a word longer than a line
        word.erase(0, width);
      } else {
        // The word is kept for the next pass, which tries it again on an empty line.
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

ContactClient RowToContactClient(const ImportMapping& mapping, const std::vector<std::string>& row) {
  ContactClient out;
  // Cells and columns are matched by position alone, so a row of another length can't be assigned
  // and is refused before any cell is read.
  if (row.size() != mapping.columns.size()) {
    out.error = "the row has " + std::to_string(row.size()) + " fields, the header " +
                std::to_string(mapping.columns.size());
    return out;
  }
  ContactParts parts;
  for (size_t c = 0; c < row.size(); ++c) TakeCell(mapping.columns[c], row[c], &parts);
  // Must wait until every cell is taken, since a label's column may follow its value's.
  ResolveNumbered(&parts);
  ClientBuilder(parts, &out).Build();
  return out;
}

}  // namespace folix
