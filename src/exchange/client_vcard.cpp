// Clients as vCards (see client_vcard.h).
#include "exchange/client_vcard.h"

#include <algorithm>
#include <optional>
#include <set>

#include "exchange/client_csv.h"

namespace folix {
namespace {

constexpr char kUidPrefix[] = "folix-refno-";
constexpr char kEntryDateProperty[] = "X-FOLIX-ENTRYDATE";

bool AllOf(std::string_view s, bool (*test)(char)) {
  return std::all_of(s.begin(), s.end(), test);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankChar(char c) { return c == ' '; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// ---- writing ---------------------------------------------------------

// The TEL value of a stored phone (its digit positions), with `*uri` telling
// whether it is a tel: URI; "" for a number that is all blank.
std::string TelValue(std::string_view stored, size_t capacity, bool* uri) {
  std::string s(stored);
  s.resize(capacity, ' ');
  if (AllOf(s, IsBlankChar)) return "";
  const std::string area = s.substr(0, 3), exchange = s.substr(3, 3), number = s.substr(6, 4);
  const std::string ext = capacity > 10 ? s.substr(10) : "";
  const std::string ext_digits = ext.substr(0, ext.find(' '));
  const bool regular = (AllOf(area, IsDigit) || AllOf(area, IsBlankChar)) &&
                       AllOf(exchange, IsDigit) && AllOf(number, IsDigit) &&
                       AllOf(ext.substr(ext_digits.size()), IsBlankChar) &&
                       AllOf(ext_digits, IsDigit);
  *uri = regular;
  if (regular) {
    std::string tel = "tel:";
    if (area != "   ") tel += area + "-";
    tel += exchange + "-" + number;
    if (!ext_digits.empty()) tel += ";ext=" + ext_digits;
    return tel;
  }
  std::string text = area + "-" + exchange + "-" + number;
  if (!ext.empty() && !AllOf(ext, IsBlankChar)) text += " ex:" + ext;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void AddTel(const ClientRecord& record, ClientField field, const char* type, std::string* out) {
  bool uri = false;
  const std::string value = TelValue(FieldText(record, field), ClientFieldCapacity(field), &uri);
  if (value.empty()) return;
  *out += FoldLine(std::string("TEL;VALUE=") + (uri ? "uri" : "text") + ";TYPE=" + type + ":" +
                   (uri ? value : EscapeText(value)));
}

}  // namespace

std::string RecordToVcard(const ClientRecord& record) {
  const std::vector<std::string> row = RecordToRow(record);
  auto field = [&row](ClientField f) -> const std::string& { return row[static_cast<int>(f)]; };
  std::string out = FoldLine("BEGIN:VCARD") + FoldLine("VERSION:4.0") +
                    FoldLine("PRODID:-//FOLIX//folixdb//EN");
  if (!field(ClientField::kRefNo).empty()) {
    out += FoldLine("UID;VALUE=text:" + std::string(kUidPrefix) +
                    EscapeText(field(ClientField::kRefNo)));
  }
  const std::string name = EscapeText(field(ClientField::kName));
  out += FoldLine("FN:" + name);
  if (!name.empty()) out += FoldLine("ORG:" + name);
  AddTel(record, ClientField::kBusinessPhone, "work", &out);
  AddTel(record, ClientField::kFaxPhone, "fax", &out);
  AddTel(record, ClientField::kHomePhone, "home", &out);
  const std::string& a1 = field(ClientField::kAddress1);
  const std::string& a2 = field(ClientField::kAddress2);
  const std::string& a3 = field(ClientField::kAddress3);
  if (!a1.empty() || !a2.empty() || !a3.empty()) {
    out += FoldLine("ADR;TYPE=work:;" + EscapeText(a2) + ";" + EscapeText(a1) + ";" +
                    EscapeText(a3) + ";;;");
  }
  if (!field(ClientField::kContact).empty()) {
    out += FoldLine("RELATED;TYPE=contact;VALUE=text:" + EscapeText(field(ClientField::kContact)));
  }
  std::vector<std::string> remarks = {field(ClientField::kRemarks1), field(ClientField::kRemarks2),
                                      field(ClientField::kRemarks3)};
  while (!remarks.empty() && remarks.back().empty()) remarks.pop_back();
  if (!remarks.empty()) {
    std::string note;
    for (size_t i = 0; i < remarks.size(); ++i) note += (i > 0 ? "\n" : "") + remarks[i];
    out += FoldLine("NOTE:" + EscapeText(note));
  }
  if (!field(ClientField::kEntryDate).empty()) {
    out += FoldLine(std::string(kEntryDateProperty) + ":" + field(ClientField::kEntryDate));
  }
  return out + FoldLine("END:VCARD");
}

namespace {

// ---- reading ---------------------------------------------------------

// The texts a card gives the fields, each with the line it came from.
struct CardFields {
  std::optional<std::pair<std::string, int>> value[kClientFieldCount];
  void Set(ClientField f, std::string text, int line) {
    value[static_cast<int>(f)] = std::make_pair(std::move(text), line);
  }
};

// A one-line field's text: line ends inside it become ", ".
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += ", ";
    else out += c;
  }
  return out;
}

std::string JoinNonEmpty(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (const std::string& p : parts) {
    const std::string t = Trim(p);
    if (t.empty()) continue;
    if (!out.empty()) out += sep;
    out += t;
  }
  return out;
}

// The phone number `text` along the field's entry mask ("416-555-1234
// ex:12"), or false with `error`.
bool PhoneText(const std::string& text, ClientField field, std::string* out, std::string* error) {
  std::string value = Trim(text);
  if (Lower(value).rfind("tel:", 0) == 0) value = value.substr(4);
  const std::string name = ClientFieldName(field);
  // An extension: the tel: URI's ";ext=", or a mark such as x, ext. or ex:.
  std::string main = value, ext;
  const std::string lower = Lower(value);
  size_t mark = lower.find(";ext=");
  if (mark != std::string::npos) {
    ext = value.substr(mark + 5);
    ext = ext.substr(0, ext.find(';'));
    main = value.substr(0, mark);
  } else if ((mark = lower.find_first_of("ex")) != std::string::npos) {
    size_t digits = lower.find_first_of("0123456789", mark);
    const std::string between = lower.substr(mark, digits == std::string::npos ? std::string::npos
                                                                                 : digits - mark);
    if (between == "x" || between == "x " || between == "ext" || between == "ext." ||
        between == "ext. " || between == "ext " || between == "ex:" || between == "ex." ||
        between == "ex. " || between == "ext:") {
      ext = Trim(value.substr(digits == std::string::npos ? value.size() : digits));
      main = value.substr(0, mark);
    }
  }
  main = main.substr(0, main.find(';'));  // other URI parameters
  std::string digits;
  for (char c : main) {
    if (IsDigit(c)) digits += c;
    else if (std::string_view(" -().+/").find(c) == std::string_view::npos) digits = "?";
    if (digits == "?") break;
  }
  if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);
  if (digits.size() == 7) digits.insert(0, "   ");
  const bool ext_ok = AllOf(ext, IsDigit) && ext.size() <= 5 &&
                      (ext.empty() || field == ClientField::kBusinessPhone);
  if (digits.size() != 10 || !ext_ok) {
    *error = name + " '" + ShownText(text) + "' is not a number of 7 or 10 digits" +
             (field == ClientField::kBusinessPhone ? " with an extension of up to 5"
                                                   : " (without an extension)");
    return false;
  }
  *out = digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
  if (!ext.empty()) *out += " ex:" + ext;
  return true;
}

// Checks one field's text as the CSV import does; "" when it fits.
std::string FieldError(ClientField field, const std::string& text) {
  ColumnMap map;
  map.field_of_column = {static_cast<int>(field)};
  ClientRecord scratch;
  std::string error;
  return RowToRecord(map, {text}, &scratch, &error) ? "" : error;
}

// The rank of a TEL for the business phone: lower is better.
int BusinessRank(const VcardProperty& p) {
  if (HasType(p, "work")) return 0;
  if (p.params.empty() || HasType(p, "voice") || HasType(p, "pref") || HasType(p, "main")) return 1;
  return 2;
}

// Where each TEL goes: the fax, the home phone, else the business phone.
ClientField TelField(const VcardProperty& p) {
  if (HasType(p, "fax")) return ClientField::kFaxPhone;
  if (HasType(p, "home")) return ClientField::kHomePhone;
  return ClientField::kBusinessPhone;
}

class CardReader {
 public:
  explicit CardReader(const VcardCard& card) : card_(card) {}

  CardClient Read() {
    if (!card_.ended) Error(card_.line, "the card has no END:VCARD");
    for (const std::string& p : card_.problems) result_.errors.push_back(p);
    for (const VcardProperty& p : card_.properties) {
      if (!p.problem.empty() && Used(p.name)) Error(p.line, p.name + ": " + p.problem);
    }
    TakeName();
    TakeRefNo();
    TakePhones();
    TakeAddress();
    TakeContact();
    TakeNote();
    TakeEntryDate();
    for (const VcardProperty& p : card_.properties) {
      if (!taken_.count(&p) && !Silent(p.name)) NotKept(p.name);
    }
    Build();
    return std::move(result_);
  }

 private:
  // Properties whose value the reader uses.
  static bool Used(const std::string& name) {
    static const char* const kUsed[] = {"FN", "ORG", "N", "UID", "TEL", "ADR", "RELATED",
                                        "NOTE", "X-ABRELATEDNAMES", kEntryDateProperty};
    return std::any_of(std::begin(kUsed), std::end(kUsed),
                       [&](const char* u) { return name == u; });
  }
  // Properties that say nothing a client needs, or repeat what was taken.
  static bool Silent(const std::string& name) {
    static const char* const kSilent[] = {"VERSION", "PRODID", "REV", "UID", "N", "KIND",
                                          "LABEL", "CLIENTPIDMAP", "SOURCE", "NAME", "ORG",
                                          "SORT-STRING"};
    return name.rfind("X-", 0) == 0 ||
           std::any_of(std::begin(kSilent), std::end(kSilent),
                       [&](const char* s) { return name == s; });
  }

  void Error(int line, const std::string& reason) {
    result_.errors.push_back("line " + std::to_string(line) + ": " + reason);
  }
  void NotKept(const std::string& name) {
    if (std::find(result_.not_kept.begin(), result_.not_kept.end(), name) == result_.not_kept.end())
      result_.not_kept.push_back(name);
  }

  // The first readable property named `name` (and passing `test`).
  template <typename Test>
  const VcardProperty* First(const char* name, Test test) const {
    for (const VcardProperty& p : card_.properties) {
      if (p.name == name && p.problem.empty() && test(p)) return &p;
    }
    return nullptr;
  }
  const VcardProperty* First(const char* name) const {
    return First(name, [](const VcardProperty&) { return true; });
  }

  void TakeName() {
    const VcardProperty* fn = First("FN", [](const VcardProperty& p) {
      return !Trim(UnescapeText(p.value)).empty();
    });
    const VcardProperty* org = First("ORG");
    std::string name;
    const VcardProperty* from = nullptr;
    if (fn != nullptr) {
      name = UnescapeText(fn->value);
      from = fn;
    } else if (org != nullptr && !SplitComponents(org->value)[0].empty()) {
      name = SplitComponents(org->value)[0];
      from = org;
    } else if (const VcardProperty* n = First("N")) {
      std::vector<std::string> parts = SplitComponents(n->value);
      parts.resize(2);
      name = JoinNonEmpty({parts[1], parts[0]}, " ");
      from = n;
    }
    if (from == nullptr) return;
    taken_.insert(from);
    // An organisation apart from the name has no field of its own.
    if (org != nullptr && from != org &&
        JoinNonEmpty(SplitComponents(org->value), ", ") != Trim(name) &&
        !JoinNonEmpty(SplitComponents(org->value), ", ").empty()) {
      NotKept("ORG");
    }
    result_.name = OneLine(name);
    fields_.Set(ClientField::kName, result_.name, from->line);
  }

  void TakeRefNo() {
    const VcardProperty* uid = First("UID");
    if (uid == nullptr) return;
    const std::string text = Trim(UnescapeText(uid->value));
    if (Lower(text).rfind(kUidPrefix, 0) != 0) return;
    fields_.Set(ClientField::kRefNo, text.substr(sizeof kUidPrefix - 1), uid->line);
    result_.has_ref_no = true;
  }

  void TakePhones() {
    const VcardProperty* best[kClientFieldCount] = {};
    for (const VcardProperty& p : card_.properties) {
      if (p.name != "TEL" || !p.problem.empty()) continue;
      const int f = static_cast<int>(TelField(p));
      if (best[f] == nullptr ||
          (f == static_cast<int>(ClientField::kBusinessPhone) && BusinessRank(p) < BusinessRank(*best[f])))
        best[f] = &p;
    }
    bool extra = false;
    for (const VcardProperty& p : card_.properties) {
      if (p.name == "TEL" && p.problem.empty() && best[static_cast<int>(TelField(p))] != &p) extra = true;
    }
    for (ClientField f : {ClientField::kBusinessPhone, ClientField::kFaxPhone, ClientField::kHomePhone}) {
      const VcardProperty* p = best[static_cast<int>(f)];
      if (p == nullptr) continue;
      taken_.insert(p);
      std::string text, error;
      const std::string value = UnescapeText(p->value);
      if (value.size() > 3 && value[3] == '-' && FieldError(f, value).empty()) {
        text = value;  // along the entry mask, as written by the export
      } else if (!PhoneText(value, f, &text, &error)) {
        Error(p->line, error);
        continue;
      }
      fields_.Set(f, text, p->line);
    }
    if (extra) NotKept("TEL");
  }

  void TakeAddress() {
    const VcardProperty* adr = First("ADR", [](const VcardProperty& p) { return HasType(p, "work"); });
    if (adr == nullptr) adr = First("ADR");
    if (adr == nullptr) return;
    taken_.insert(adr);
    for (const VcardProperty& p : card_.properties) {
      if (p.name == "ADR" && &p != adr) NotKept("ADR");
    }
    std::vector<std::string> c = SplitComponents(adr->value);
    c.resize(7);
    std::string street = c[2];
    std::string extended = c[1];
    // A street of several lines continues in the extended address when
    // that is free.
    const size_t nl = street.find('\n');
    if (nl != std::string::npos && Trim(extended).empty()) {
      extended = street.substr(nl + 1);
      street.resize(nl);
    }
    std::string line1 = c[0].empty() ? street : JoinNonEmpty({c[0], street}, ", ");
    std::string line3 = JoinNonEmpty({c[3], c[4], c[5]}, " ");
    if (!Trim(c[6]).empty()) line3 = JoinNonEmpty({line3, c[6]}, ", ");
    if (!Trim(c[4]).empty() || !Trim(c[5]).empty() || !Trim(c[6]).empty() || !c[0].empty()) {
      line1 = Trim(line1);
    } else {
      line3 = c[3];  // our own cards: the lines exactly as written
    }
    fields_.Set(ClientField::kAddress1, OneLine(line1), adr->line);
    fields_.Set(ClientField::kAddress2, OneLine(extended), adr->line);
    fields_.Set(ClientField::kAddress3, OneLine(line3), adr->line);
  }

  void TakeContact() {
    auto text = [](const VcardProperty& p) { return Lower(ParamValue(p, "VALUE")) == "text"; };
    const VcardProperty* rel = First("RELATED", [&](const VcardProperty& p) {
      return text(p) && HasType(p, "contact");
    });
    if (rel == nullptr) rel = First("RELATED", text);
    if (rel == nullptr) rel = First("X-ABRELATEDNAMES");
    if (rel == nullptr) return;
    taken_.insert(rel);
    fields_.Set(ClientField::kContact, OneLine(UnescapeText(rel->value)), rel->line);
  }

  void TakeNote() {
    std::vector<std::string> lines;
    int line = 0;
    for (const VcardProperty& p : card_.properties) {
      if (p.name != "NOTE" || !p.problem.empty()) continue;
      taken_.insert(&p);
      if (line == 0) line = p.line;
      std::string note = UnescapeText(p.value);
      size_t start = 0;
      for (size_t i = 0; i <= note.size(); ++i) {
        if (i < note.size() && note[i] != '\n') continue;
        std::string l = note.substr(start, i - start);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        start = i + 1;
      }
    }
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    if (lines.size() > 3) {
      Error(line, "NOTE has " + std::to_string(lines.size()) + " lines; the remarks take 3");
      return;
    }
    const ClientField remarks[] = {ClientField::kRemarks1, ClientField::kRemarks2,
                                   ClientField::kRemarks3};
    for (size_t i = 0; i < lines.size(); ++i) fields_.Set(remarks[i], lines[i], line);
  }

  void TakeEntryDate() {
    const VcardProperty* date = First(kEntryDateProperty);
    if (date == nullptr) return;
    taken_.insert(date);
    fields_.Set(ClientField::kEntryDate, Trim(UnescapeText(date->value)), date->line);
  }

  // Checks every field and builds the record: the whole row at once, and
  // only when that fails (or the card has problems) each field alone, so
  // that each refusal names its field's line.
  void Build() {
    ColumnMap map;
    std::vector<std::string> row;
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (!fields_.value[f]) continue;
      map.field_of_column.push_back(f);
      row.push_back(fields_.value[f]->first);
    }
    std::string error;
    if (result_.errors.empty() && RowToRecord(map, row, &result_.record, &error)) return;
    const bool card_fine = result_.errors.empty();
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (!fields_.value[f]) continue;
      const auto& [text, line] = *fields_.value[f];
      const std::string field_error = FieldError(static_cast<ClientField>(f), text);
      if (!field_error.empty()) Error(line, field_error);
    }
    if (card_fine && result_.errors.empty()) Error(card_.line, error);
  }

  const VcardCard& card_;
  CardClient result_;
  CardFields fields_;
  std::set<const VcardProperty*> taken_;
};

}  // namespace

CardClient CardToClient(const VcardCard& card) { return CardReader(card).Read(); }

}  // namespace folix
