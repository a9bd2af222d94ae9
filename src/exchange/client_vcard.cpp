// Clients as vCards (see client_vcard.h).
#include "exchange/client_vcard.h"

#include "base/strings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "base/cp437.h"
#include "base/nearest_pc.h"
#include "exchange/client_csv.h"
#include "exchange/contact_client.h"
#include "exchange/remark_items.h"

namespace folix {
namespace {

using std::string_view_literals::operator""sv;

constexpr char kUidPrefix[] = "folix-refno-";
constexpr char kEntryDateProperty[] = "X-FOLIX-ENTRYDATE";
constexpr char kProductId[] = "-//FOLIX//folixdb//EN";

bool AllOf(std::string_view s, bool (*test)(char)) {
  return std::all_of(s.begin(), s.end(), test);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }


// `s` without the blanks and tabs around it.
std::string_view TrimmedView(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The first place of `needle` in `s`, letters in any case; npos without.
// The needle starts with a character that has no case.
size_t FindAnyCase(std::string_view s, std::string_view needle) {
  for (size_t i = s.find(needle[0]); i != std::string_view::npos && i + needle.size() <= s.size();
       i = s.find(needle[0], i + 1)) {
    if (SameUpperCase(s.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

// ---- writing ---------------------------------------------------------

// The heads of the TEL lines of the three phone fields.
struct PhoneHeads {
  ClientField field;
  std::string_view uri;   // 4.0, a tel: URI follows
  std::string_view text;  // 4.0, the number as text follows
  std::string_view v3;    // 3.0
};
constexpr PhoneHeads kPhoneHeads[] = {
    {ClientField::kBusinessPhone, "TEL;VALUE=uri;TYPE=work:tel:", "TEL;VALUE=text;TYPE=work:", "TEL;TYPE=WORK,VOICE:"},
    {ClientField::kFaxPhone, "TEL;VALUE=uri;TYPE=fax:tel:", "TEL;VALUE=text;TYPE=fax:", "TEL;TYPE=WORK,FAX:"},
    {ClientField::kHomePhone, "TEL;VALUE=uri;TYPE=home:tel:", "TEL;VALUE=text;TYPE=home:", "TEL;TYPE=HOME,VOICE:"},
};

// Writes the content lines of one card in vCard 4.0 or 3.0 straight into
// the text it is appended to: each piece is copied (escaped where it is a
// value) to its place in room made beforehand, and a line is folded only
// when it is longer than a line may be.
class CardWriter {
 public:
  CardWriter(const VcardWriteOptions& options, std::string* out)
      : v3_(options.version == 3), out_(out), at_(out->size()), end_(at_) {
    Grow(kCardRoom);
  }
  // The room not written is given back.
  ~CardWriter() { out_->resize(at_); }
  CardWriter(const CardWriter&) = delete;
  CardWriter& operator=(const CardWriter&) = delete;

  [[gnu::always_inline]] void Line(std::string_view line) { Begin(line).End(); }

  // The content line being put together: Begin it with its name and
  // parameters, add Plain text, a Text value (escaped as one text) or a
  // Part (a component of a structured value), and End ends it, folded.
  [[gnu::always_inline]] CardWriter& Begin(std::string_view head) {
    line_ = at_;
    return Plain(head);
  }
  [[gnu::always_inline]] CardWriter& Plain(std::string_view text) {
    if (end_ - at_ < text.size()) Grow(text.size());
    if (!text.empty()) std::memcpy(&(*out_)[at_], text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  [[gnu::always_inline]] CardWriter& Text(std::string_view text) { return Escaped(text, false); }
  [[gnu::always_inline]] CardWriter& Part(std::string_view text) { return Escaped(text, true); }
  [[gnu::always_inline]] void End() {
    if (at_ - line_ > kMaxVcardLineOctets) return Fold();
    Plain("\r\n");
  }

  // A phone field as a tel: URI ("tel:416-555-1234;ext=12") in 4.0, or
  // text for digits that no URI can hold; in its display form in 3.0.
  void Phone(const ClientRecord& record, const PhoneHeads& heads) {
    char text[kPhoneDisplayRoom];
    bool regular = false;
    const std::string_view number(text, WritePhoneDisplayText(FieldText(record, heads.field), heads.field, text, &regular));
    if (number.empty()) return;
    if (v3_ || !regular) {
      Begin(v3_ ? heads.v3 : heads.text).Text(number).End();
      return;
    }
    const size_t x = number.find(" x");
    if (x == std::string_view::npos) Begin(heads.uri).Plain(number).End();
    else Begin(heads.uri).Plain(number.substr(0, x)).Plain(";ext=").Plain(number.substr(x + 2)).End();
  }

  // An e-mail address or a number kept in a remark line.
  void Item(const RemarkItem& item) {
    switch (item.kind) {
      case RemarkKind::kEmail: Begin(v3_ ? "EMAIL;TYPE=INTERNET:"sv : "EMAIL:"sv); break;
      case RemarkKind::kMobile: Begin(v3_ ? "TEL;TYPE=CELL:"sv : "TEL;VALUE=text;TYPE=cell:"sv); break;
      case RemarkKind::kTel: Begin(v3_ ? "TEL:"sv : "TEL;VALUE=text:"sv); break;
    }
    Text(item.value).End();
  }

  bool v3() const { return v3_; }

 private:
  // Room made at once for a card, more than most need.
  static constexpr size_t kCardRoom = 512;

  // Makes room for `n` more bytes after what is written (kept out of the
  // pieces' copies, which it seldom has to serve).
  [[gnu::noinline]] void Grow(size_t n) {
    out_->resize(at_ + std::max(n, kCardRoom));
    end_ = out_->size();
  }
  // Ends a line too long for one (few are): folded from a copy of it.
  [[gnu::noinline]] void Fold() {
    const std::string line = out_->substr(line_, at_ - line_);
    std::string folded;
    AppendFoldedLine(line, &folded);
    at_ = line_;
    Plain(folded);
  }
  [[gnu::always_inline]] CardWriter& Escaped(std::string_view text, bool semicolon) {
    if (end_ - at_ < 2 * text.size()) Grow(2 * text.size());
    char* const start = out_->data();
    at_ = WriteEscapedText(text, semicolon, start + at_) - start;
    return *this;
  }

  bool v3_;
  std::string* out_;
  size_t at_;         // out_ holds text up to here, room after it
  size_t end_;        // to here
  size_t line_ = 0;   // where the line being put together begins
};

}  // namespace

void AppendRecordVcard(const ClientRecord& record, const VcardWriteOptions& options, std::string* out) {
  std::string scratch[kClientFieldCount];
  auto field = [&](ClientField f) { return RowFieldText(record, f, &scratch[static_cast<int>(f)]); };
  CardWriter w(options, out);
  w.Line("BEGIN:VCARD");
  w.Line(w.v3() ? "VERSION:3.0"sv : "VERSION:4.0"sv);
  w.Begin("PRODID:").Plain(kProductId).End();
  const std::string_view ref_no = field(ClientField::kRefNo);
  if (!options.uid.empty() || !ref_no.empty()) {
    w.Begin(w.v3() ? "UID:"sv : "UID;VALUE=text:"sv);
    if (!options.uid.empty()) w.Text(options.uid);
    else w.Plain(kUidPrefix).Text(ref_no);
    w.End();
  }
  const std::string_view name = field(ClientField::kName);
  if (w.v3()) w.Begin("N:").Part(name).Plain(";;;;").End();
  w.Begin("FN:").Text(name).End();
  if (!name.empty()) w.Begin("ORG:").Part(name).End();
  for (const PhoneHeads& heads : kPhoneHeads) w.Phone(record, heads);
  const std::string_view a1 = field(ClientField::kAddress1);
  const std::string_view a2 = field(ClientField::kAddress2);
  const std::string_view a3 = field(ClientField::kAddress3);
  if (!a1.empty() || !a2.empty() || !a3.empty()) {
    w.Begin(w.v3() ? "ADR;TYPE=WORK:;"sv : "ADR;TYPE=work:;"sv).Part(a2).Plain(";").Part(a1).Plain(";").Part(a3);
    w.Plain(";;;").End();
  }
  const std::string_view contact = field(ClientField::kContact);
  if (!contact.empty()) {
    w.Begin(w.v3() ? "X-ABRELATEDNAMES:"sv : "RELATED;TYPE=contact;VALUE=text:"sv).Text(contact).End();
  }
  // Remark lines that hold an address or a number become EMAIL and TEL;
  // the others the NOTE, each in its line (a line given away left empty).
  std::string_view remarks[3] = {field(ClientField::kRemarks1), field(ClientField::kRemarks2),
                                 field(ClientField::kRemarks3)};
  for (std::string_view& r : remarks) {
    RemarkItem item;
    if (r.empty() || !ReadRemarkItem(r, &item)) continue;
    w.Item(item);
    r = {};
  }
  size_t kept = 3;
  while (kept > 0 && remarks[kept - 1].empty()) --kept;
  if (kept > 0) {
    w.Begin("NOTE:");
    for (size_t i = 0; i < kept; ++i) w.Plain(i > 0 ? "\\n"sv : ""sv).Text(remarks[i]);  // the escaped line end
    w.End();
  }
  const std::string_view date = field(ClientField::kEntryDate);
  if (!date.empty()) w.Begin(kEntryDateProperty).Plain(":").Plain(date).End();
  w.Line("END:VCARD");
}

std::string RecordToVcard(const ClientRecord& record, const VcardWriteOptions& options) {
  std::string out;
  AppendRecordVcard(record, options, &out);
  return out;
}

namespace {

// ---- reading ---------------------------------------------------------

// The texts a card gives the fields, each with the line it came from: views
// of the card or of the reader's own texts.
struct CardFields {
  struct Field {
    bool set = false;
    std::string_view text;
    int line = 0;
  };
  Field value[kClientFieldCount];
  void Set(ClientField f, std::string_view text, int line) { value[static_cast<int>(f)] = {true, text, line}; }
};

// Texts made while a card is read (a value with its escapes resolved, parts
// joined), each a view valid until the next card.
class CardTexts {
 public:
  explicit CardTexts(VcardText& room) : room_(room) {}

  // A text value with its escapes resolved (UnescapeText): the value
  // itself where it has none (most values).
  std::string_view Unescaped(std::string_view value) {
    if (value.find('\\') == std::string_view::npos) return value;
    room_.Begin();
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] != '\\' || i + 1 == value.size()) continue;
      room_.Append(value.data() + start, i - start);
      const char next = value[++i];
      if (next == 'n' || next == 'N') room_.Append("\n", 1);
      else if (next == '\\' || next == ',' || next == ';' || next == ':') room_.Append(&next, 1);
      else room_.Append(value.data() + i - 1, 2);
      start = i + 1;
    }
    room_.Append(value.data() + start, value.size() - start);
    return room_.End(room_.size());
  }

  // A one-line field's text: line ends inside it become ", ".
  std::string_view OneLine(std::string_view text) {
    if (text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos) {
      return text;  // most texts
    }
    room_.Begin();
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') room_.Append(", ", 2);
      else room_.Append(&c, 1);
    }
    return room_.End(room_.size());
  }

  // The parts that are not blank, each trimmed, with `sep` between them:
  // the one part itself where only one is not blank.
  std::string_view JoinNonEmpty(std::initializer_list<std::string_view> parts, std::string_view sep) {
    return Join(parts.begin(), parts.end(), sep);
  }
  template <typename It>
  std::string_view Join(It begin, It end, std::string_view sep) {
    std::string_view only;
    int count = 0;
    for (It it = begin; it != end; ++it) {
      const std::string_view t = TrimmedView(*it);
      if (t.empty()) continue;
      if (++count == 1) {
        only = t;
        continue;
      }
      if (count == 2) {
        room_.Begin();
        room_.Append(only.data(), only.size());
      }
      room_.Append(sep.data(), sep.size());
      room_.Append(t.data(), t.size());
    }
    return count < 2 ? only : room_.End(room_.size());
  }

  std::string_view Copy(std::string_view text) { return room_.Copy(text); }

 private:
  VcardText& room_;
};

// The components of a structured value (N, ADR, ORG) one after the other,
// split at each ';' that no backslash escapes, escapes still in them: as
// SplitComponents gives them, without the unescaping.
class Components {
 public:
  explicit Components(std::string_view value) : value_(value) {}
  bool Next(std::string_view* part) {
    if (done_) return false;
    size_t i = start_;
    while (i < value_.size()) {
      if (value_[i] == '\\') {
        i += 2;
      } else if (value_[i] == ';') {
        *part = value_.substr(start_, i - start_);
        start_ = i + 1;
        return true;
      } else {
        ++i;
      }
    }
    *part = value_.substr(std::min(start_, value_.size()));
    done_ = true;
    return true;
  }

 private:
  std::string_view value_;
  size_t start_ = 0;
  bool done_ = false;
};

// The first `count` components of `value`, unescaped; those it lacks "".
void FirstComponents(std::string_view value, CardTexts& texts, std::string_view* parts, size_t count) {
  Components components(value);
  std::string_view part;
  size_t i = 0;
  for (; i < count && components.Next(&part); ++i) parts[i] = texts.Unescaped(part);
  for (; i < count; ++i) parts[i] = {};
}

// True when `text` starts with `prefix` (lower case) in any case.
bool StartsAnyCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameUpperCase(text.substr(0, prefix.size()), prefix);
}

// The first 'e' or 'x' of `value`, any case: where an extension mark may
// start; npos without.
size_t FindExtensionMark(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = UpperCaseChar(value[i]);
    if (c == 'E' || c == 'X') return i;
  }
  return std::string_view::npos;
}

// The longest text PhoneText makes.
constexpr size_t kMaxPhoneText = 21;

// The phone number `text` along the field's entry mask ("416-555-1234
// ex:12") in `out` (room for kMaxPhoneText), its length in `size`; or
// false.
bool PhoneText(std::string_view text, ClientField field, char* out, size_t* size) {
  std::string_view value = TrimmedView(text);
  if (SameUpperCase(value.substr(0, 4), "tel:")) value.remove_prefix(4);
  // An extension: the tel: URI's ";ext=", or a mark such as x, ext. or ex:.
  std::string_view main = value, ext;
  size_t mark = FindAnyCase(value, ";ext=");
  if (mark != std::string_view::npos) {
    ext = value.substr(mark + 5);
    ext = ext.substr(0, ext.find(';'));
    main = value.substr(0, mark);
  } else if ((mark = FindExtensionMark(value)) != std::string_view::npos) {
    const size_t digits = value.find_first_of("0123456789", mark);
    const std::string_view between =
        value.substr(mark, digits == std::string_view::npos ? std::string_view::npos : digits - mark);
    static constexpr std::string_view kMarks[] = {"x",   "x ",  "ext", "ext.",  "ext. ",
                                                  "ext ", "ex:", "ex.", "ex. ", "ext:"};
    if (std::any_of(std::begin(kMarks), std::end(kMarks),
                    [&](std::string_view m) { return SameUpperCase(between, m); })) {
      ext = TrimmedView(value.substr(digits == std::string_view::npos ? value.size() : digits));
      main = value.substr(0, mark);
    }
  }
  main = main.substr(0, main.find(';'));  // other URI parameters
  // The digits, 7, 10, or 11 with a leading 1; any other count or a
  // character that no number is written with fits no field.
  char digits[11];
  size_t count = 0;
  for (char c : main) {
    if (IsDigit(c)) {
      if (count == sizeof digits) return false;
      digits[count++] = c;
      continue;
    }
    switch (c) {
      case ' ': case '-': case '(': case ')': case '.': case '+': case '/': break;
      default: return false;
    }
  }
  std::string_view number(digits, count);
  if (count == 11 && digits[0] == '1') number.remove_prefix(1);
  const bool ext_ok = AllOf(ext, IsDigit) && ext.size() <= 5 &&
                      (ext.empty() || field == ClientField::kBusinessPhone);
  if ((number.size() != 10 && number.size() != 7) || !ext_ok) return false;
  // "AAA-PPP-NNNN ex:EEEEE"; seven digits have no area code, blanks
  // stand for it.
  char* at = out;
  auto put = [&](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
  put(number.size() == 7 ? std::string_view("   ") : number.substr(0, 3));
  put("-");
  put(number.substr(number.size() - 7, 3));
  put("-");
  put(number.substr(number.size() - 4));
  if (!ext.empty()) {
    put(" ex:");
    put(ext);
  }
  *size = static_cast<size_t>(at - out);
  return true;
}

// The types of a TEL that decide where it goes, one bit each, found in
// one pass over its parameters.
enum TelType : unsigned { kWork = 1, kFax = 2, kHome = 4, kCell = 8, kVoice = 16, kPref = 32, kMain = 64 };

unsigned TelTypes(const VcardProperty& p) {
  static constexpr std::pair<std::string_view, TelType> kTypes[] = {
      {"work", kWork}, {"fax", kFax},   {"home", kHome}, {"cell", kCell},
      {"voice", kVoice}, {"pref", kPref}, {"main", kMain}};
  unsigned types = 0;
  for (const auto& [name, value] : p.params) {
    if (name != "TYPE") continue;
    size_t start = 0;
    for (size_t i = 0; i <= value.size(); ++i) {
      if (i < value.size() && value[i] != ',') continue;
      const std::string_view type = value.substr(start, i - start);
      for (const auto& [word, bit] : kTypes) {
        if (type.size() == word.size() && UpperCaseChar(type[0]) == UpperCaseChar(word[0]) &&
            SameUpperCase(type, word)) {
          types |= bit;
        }
      }
      start = i + 1;
    }
  }
  return types;
}

// The rank of a TEL for the business phone: lower is better.
int BusinessRank(const VcardProperty& p, unsigned types) {
  if (types & kWork) return 0;
  if (p.params.empty() || (types & (kVoice | kPref | kMain))) return 1;
  return 2;
}

// Where a TEL of `types` goes: the fax, the home phone, else the business
// phone.
ClientField TelField(unsigned types) {
  if (types & kFax) return ClientField::kFaxPhone;
  if (types & kHome) return ClientField::kHomePhone;
  return ClientField::kBusinessPhone;
}

bool IsCell(unsigned types) { return (types & kCell) && !(types & kFax); }

// The properties the reader looks for, by name.
enum class Prop : uint8_t {
  kOther, kFn, kOrg, kN, kUid, kTel, kEmail, kAdr, kRelated, kTitle, kNote, kAbRelated, kEntryDate, kProdId,
  kCount
};

Prop PropNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, Prop> kProps[] = {
      {"FN", Prop::kFn},           {"ORG", Prop::kOrg},       {"N", Prop::kN},
      {"UID", Prop::kUid},         {"TEL", Prop::kTel},       {"EMAIL", Prop::kEmail},
      {"ADR", Prop::kAdr},         {"RELATED", Prop::kRelated}, {"TITLE", Prop::kTitle},
      {"NOTE", Prop::kNote},       {"X-ABRELATEDNAMES", Prop::kAbRelated},
      {kEntryDateProperty, Prop::kEntryDate}, {"PRODID", Prop::kProdId}};
  for (const auto& [text, prop] : kProps) {
    if (text == name) return prop;
  }
  return Prop::kOther;
}

}  // namespace

// What a card is read with, kept from card to card so that their room
// serves again.
struct CardTaker::Room {
  VcardText texts;               // the texts made from the card's values
  std::vector<Prop> props;       // by property: what it is to the reader
  std::vector<bool> taken;       // by property: what the record holds of it
  std::vector<unsigned> types;   // by property: a TEL's types
  std::vector<std::string_view> note_lines;
};

namespace {

// Takes one card into `result` (cleared first).
class CardReader {
 public:
  CardReader(const VcardCard& card, CardTaker::Room& room, CardClient* result)
      : card_(card), room_(room), texts_(room.texts), result_(*result) {
    room_.texts.Clear();
    room_.taken.assign(card.properties.size(), false);
    room_.props.resize(card.properties.size());
    std::fill(std::begin(first_), std::end(first_), card.properties.size());
    for (size_t i = card.properties.size(); i-- > 0;) {
      room_.props[i] = PropNamed(card.properties[i].name);
      first_[static_cast<int>(room_.props[i])] = i;
    }
    own_card_ = OwnCard();
    result_.record = ClientRecord();
    result_.has_ref_no = false;
    result_.name.clear();
    result_.errors.clear();
    result_.not_kept.clear();
    result_.left_out.clear();
    result_.changed.clear();
    result_.uid.clear();
  }

  void Read() {
    if (!card_.ended) Error(card_.line, "the card has no END:VCARD");
    for (const std::string& p : card_.problems) result_.errors.push_back(p);
    for (const VcardProperty& p : card_.properties) {
      if (!p.problem.empty() && Used(PropOf(p))) Error(p.line, std::string(p.name) + ": " + p.problem);
    }
    TakeName();
    TakeRefNo();
    TakeUid();
    TakePhones();
    TakeEmails();
    TakeAddress();
    TakeContact();
    TakeNote();
    PlaceItems();
    WrapLongNote();
    TakeEntryDate();
    for (const VcardProperty& p : card_.properties) {
      if (!room_.taken[Index(p)] && !Silent(p) && !Binary(p)) NotKept(p.name);
    }
    if (!BuildWhole()) {
      Fit();
      Build();
    }
    if (!replaced_.empty()) result_.changed.push_back("written with the nearest PC letters for " + replaced_);
  }

 private:
  // True for a card FOLIX wrote: its PRODID is ours.
  bool OwnCard() {
    return std::any_of(card_.properties.begin(), card_.properties.end(), [&](const VcardProperty& p) {
      return PropOf(p) == Prop::kProdId && TrimmedView(texts_.Unescaped(p.value)) == kProductId;
    });
  }

  // Properties whose value the reader uses.
  static bool Used(Prop prop) { return prop != Prop::kOther && prop != Prop::kEmail && prop != Prop::kProdId; }
  // Properties that say nothing a client needs, or repeat what was taken.
  static bool Silent(const VcardProperty& p) {
    static constexpr std::string_view kSilent[] = {"VERSION", "PRODID", "REV", "UID", "N", "KIND",
                                                   "LABEL", "CLIENTPIDMAP", "SOURCE", "NAME", "ORG",
                                                   "SORT-STRING"};
    return p.name.substr(0, 2) == "X-"sv || std::find(std::begin(kSilent), std::end(kSilent), p.name) != std::end(kSilent);
  }
  // A picture, a logo, a sound or a key: binary values a client does not
  // keep, passed over without a word (a phone puts a photo in every card).
  static bool Binary(const VcardProperty& p) {
    static constexpr std::string_view kBinary[] = {"PHOTO", "LOGO", "SOUND", "KEY"};
    const std::string_view encoding = ParamValue(p, "ENCODING");
    return SameUpperCase(encoding, "B") || SameUpperCase(encoding, "BASE64") ||
           std::find(std::begin(kBinary), std::end(kBinary), p.name) != std::end(kBinary);
  }

  size_t Index(const VcardProperty& p) const { return static_cast<size_t>(&p - card_.properties.data()); }
  Prop PropOf(const VcardProperty& p) const { return room_.props[Index(p)]; }
  // Notes that the record holds property `p` (one of the card's).
  void Take(const VcardProperty* p) { room_.taken[Index(*p)] = true; }

  void Error(int line, const std::string& reason) {
    result_.errors.push_back("line " + std::to_string(line) + ": " + reason);
  }
  void NotKept(std::string_view name) {
    if (std::find(result_.not_kept.begin(), result_.not_kept.end(), name) == result_.not_kept.end())
      result_.not_kept.emplace_back(name);
  }

  // The first readable property `prop` (and passing `test`).
  template <typename Test>
  const VcardProperty* First(Prop prop, Test test) const {
    for (size_t i = first_[static_cast<int>(prop)]; i < card_.properties.size(); ++i) {
      const VcardProperty& p = card_.properties[i];
      if (room_.props[i] == prop && p.problem.empty() && test(p)) return &p;
    }
    return nullptr;
  }
  const VcardProperty* First(Prop prop) const {
    return First(prop, [](const VcardProperty&) { return true; });
  }

  // A value as one trimmed text, its escapes resolved.
  std::string_view TrimmedText(std::string_view value) { return TrimmedView(texts_.Unescaped(value)); }

  // The name: the company of ORG where the card names one apart from FN
  // (a phone's card of a person at a firm), the person then the contact;
  // else FN, else ORG, else N.
  void TakeName() {
    std::string_view fn_text;
    const VcardProperty* fn = First(Prop::kFn, [&](const VcardProperty& p) {
      fn_text = texts_.Unescaped(p.value);
      return !TrimmedView(fn_text).empty();
    });
    const VcardProperty* org = First(Prop::kOrg);
    const VcardProperty* n = First(Prop::kN);
    std::string_view company;
    if (org != nullptr) FirstComponents(org->value, texts_, &company, 1);
    company = TrimmedView(company);
    std::string_view person = fn != nullptr ? TrimmedView(fn_text) : std::string_view();
    std::string_view n_parts[3];
    if (n != nullptr) FirstComponents(n->value, texts_, n_parts, 3);
    if (person.empty() && n != nullptr) person = texts_.JoinNonEmpty({n_parts[1], n_parts[2], n_parts[0]}, " ");
    // A card of a person at a firm names the person in N (a given name, or
    // a family name other than the firm's); FOLIX's own cards have no N or
    // the name alone in it, and their FN is the name.
    const bool names_person =
        n != nullptr && (!TrimmedView(n_parts[1]).empty() ||
                         (!TrimmedView(n_parts[0]).empty() && TrimmedView(n_parts[0]) != company));
    std::string_view name;
    const VcardProperty* from = nullptr;
    if (!company.empty() && company != person && names_person) {
      name = company;
      from = org;
      person_ = texts_.OneLine(person);
      if (fn != nullptr) Take(fn);
    } else if (fn != nullptr) {
      name = fn_text;
      from = fn;
    } else if (!company.empty()) {
      name = company;
      from = org;
    } else if (n != nullptr) {
      name = person;
      from = n;
    }
    if (from == nullptr) return;
    Take(from);
    // More of the organisation than the name (a department) has no field.
    if (org != nullptr) {
      const std::string_view whole_org = WholeOrg(org->value);
      if (whole_org != TrimmedView(name) && !whole_org.empty()) NotKept("ORG");
    }
    const std::string_view one_line = texts_.OneLine(name);
    result_.name.assign(one_line);
    fields_.Set(ClientField::kName, one_line, from->line);
  }

  // Every component of an ORG that is not blank, joined by ", ".
  std::string_view WholeOrg(std::string_view value) {
    std::string_view only, part;
    Components components(value);
    if (!components.Next(&only)) return {};
    if (!components.Next(&part)) return TrimmedView(texts_.Unescaped(only));  // most ORGs
    std::vector<std::string_view> parts = {texts_.Unescaped(only), texts_.Unescaped(part)};
    while (components.Next(&part)) parts.push_back(texts_.Unescaped(part));
    return texts_.Join(parts.begin(), parts.end(), ", ");
  }

  void TakeUid() {
    if (const VcardProperty* uid = First(Prop::kUid)) result_.uid.assign(TrimmedText(uid->value));
  }

  void TakeRefNo() {
    const VcardProperty* uid = First(Prop::kUid);
    if (uid == nullptr) return;
    const std::string_view text = TrimmedText(uid->value);
    if (!StartsAnyCase(text, kUidPrefix)) return;
    fields_.Set(ClientField::kRefNo, text.substr(sizeof kUidPrefix - 1), uid->line);
    result_.has_ref_no = true;
  }

  // The phone fields from the TELs, best first; a TEL that fits none, or
  // finds its field taken, is kept as a remark item. FOLIX's own cards
  // give each phone field its type (work, fax, home): there any other TEL
  // is a remark line written out, and goes back to the remarks as it was.
  void TakePhones() {
    // Each TEL's place: a phone field (the business phone in rank order),
    // the cells, or none.
    constexpr unsigned kNoPlace = ~0u;
    std::vector<unsigned>& types = room_.types;
    types.assign(card_.properties.size(), kNoPlace);
    bool any_business = false;
    size_t first = card_.properties.size(), last = 0;  // the TELs lie between
    for (size_t i = first_[static_cast<int>(Prop::kTel)]; i < card_.properties.size(); ++i) {
      const VcardProperty& p = card_.properties[i];
      if (room_.props[i] != Prop::kTel || !p.problem.empty()) continue;
      room_.taken[i] = true;
      const unsigned t = TelTypes(p);
      if (own_card_ && !(t & (kWork | kFax | kHome))) continue;
      types[i] = t;
      first = std::min(first, i);
      last = i + 1;
      any_business = any_business || (!IsCell(t) && TelField(t) == ClientField::kBusinessPhone);
    }
    const VcardProperty* placed[3] = {};
    int slot = 0;
    for (ClientField f : {ClientField::kBusinessPhone, ClientField::kFaxPhone, ClientField::kHomePhone}) {
      const bool from_cells = f == ClientField::kBusinessPhone && !any_business;
      // The business phone's candidates by rank, each rank in card order.
      const int ranks = f == ClientField::kBusinessPhone && !from_cells ? 3 : 1;
      bool done = false;
      for (int rank = 0; rank < ranks && !done; ++rank) {
        for (size_t i = first; i < last; ++i) {
          const VcardProperty& p = card_.properties[i];
          const unsigned t = types[i];
          if (t == kNoPlace) continue;
          if (from_cells ? !IsCell(t) : (IsCell(t) || TelField(t) != f)) continue;
          if (ranks > 1 && BusinessRank(p, t) != rank) continue;
          std::string_view text;
          if (!PhoneFits(p, f, &text)) continue;
          fields_.Set(f, text, p.line);
          placed[slot++] = &p;
          done = true;
          break;
        }
      }
    }
    for (size_t i = first_[static_cast<int>(Prop::kTel)]; i < card_.properties.size(); ++i) {
      const VcardProperty& p = card_.properties[i];
      if (room_.props[i] != Prop::kTel || !p.problem.empty() || std::find(placed, placed + slot, &p) != placed + slot) continue;
      std::string_view value = TrimmedView(texts_.OneLine(texts_.Unescaped(p.value)));
      if (StartsAnyCase(value, "tel:")) value.remove_prefix(4);
      if (value.empty()) continue;
      items_.push_back({Index(p), p.line,
                        RemarkItem{IsCell(TelTypes(p)) ? RemarkKind::kMobile : RemarkKind::kTel, std::string(value)}});
    }
  }

  // The text of field `f` from a TEL, when its number fits the field.
  bool PhoneFits(const VcardProperty& p, ClientField f, std::string_view* text) {
    const std::string_view value = texts_.Unescaped(p.value);
    if (value.size() > 3 && value[3] == '-' && FieldTextError(f, value).empty()) {
      *text = value;  // along the entry mask, as written by the export
      return true;
    }
    char phone[kMaxPhoneText];
    size_t size = 0;
    if (!PhoneText(value, f, phone, &size)) return false;
    *text = texts_.Copy(std::string_view(phone, size));
    return true;
  }

  // Every EMAIL as a remark item.
  void TakeEmails() {
    for (const VcardProperty& p : card_.properties) {
      if (PropOf(p) != Prop::kEmail || !p.problem.empty()) continue;
      Take(&p);
      std::string_view value = TrimmedView(texts_.OneLine(texts_.Unescaped(p.value)));
      if (StartsAnyCase(value, "mailto:")) value.remove_prefix(7);
      if (!value.empty()) items_.push_back({Index(p), p.line, RemarkItem{RemarkKind::kEmail, std::string(value)}});
    }
  }

  // The remark items into the remark lines the NOTE left free, in the
  // order of the card.
  void PlaceItems() {
    if (items_.empty()) return;
    std::stable_sort(items_.begin(), items_.end(),
                     [](const CardItem& a, const CardItem& b) { return a.index < b.index; });
    const ClientField remark_fields[] = {ClientField::kRemarks1, ClientField::kRemarks2,
                                         ClientField::kRemarks3};
    std::vector<std::string> remarks;
    for (ClientField f : remark_fields) {
      const auto& v = fields_.value[static_cast<int>(f)];
      remarks.emplace_back(v.set ? v.text : std::string_view());
    }
    std::vector<RemarkItem> items;
    for (const CardItem& i : items_) items.push_back(i.item);
    result_.left_out = PlaceRemarkItems(items, &remarks, [](const std::string& line) {
      return FieldTextError(ClientField::kRemarks1, line).empty();
    });
    for (size_t r = 0; r < remarks.size(); ++r) {
      const auto& v = fields_.value[static_cast<int>(remark_fields[r])];
      if (v.set && v.text == remarks[r]) continue;
      if (remarks[r].empty()) continue;
      int line = card_.line;
      for (const CardItem& i : items_) {
        if (RemarkItemLine(i.item) == remarks[r]) line = i.line;
      }
      fields_.Set(remark_fields[r], texts_.Copy(remarks[r]), line);
    }
  }

  void TakeAddress() {
    const VcardProperty* adr = First(Prop::kAdr, [](const VcardProperty& p) { return HasType(p, "work"); });
    if (adr == nullptr) adr = First(Prop::kAdr);
    if (adr == nullptr) return;
    Take(adr);
    for (const VcardProperty& p : card_.properties) {
      if (PropOf(p) == Prop::kAdr && &p != adr) NotKept("ADR");
    }
    std::string_view c[7];
    FirstComponents(adr->value, texts_, c, 7);
    std::string_view street = c[2];
    std::string_view extended = c[1];
    // A street of several lines continues in the extended address when
    // that is free.
    const size_t nl = street.find('\n');
    if (nl != std::string_view::npos && TrimmedView(extended).empty()) {
      extended = street.substr(nl + 1);
      street = street.substr(0, nl);
    }
    std::string_view line1 = c[0].empty() ? street : texts_.JoinNonEmpty({c[0], street}, ", ");
    std::string_view line3 = c[3];  // our own cards: the lines exactly as written
    if (!TrimmedView(c[4]).empty() || !TrimmedView(c[5]).empty() || !TrimmedView(c[6]).empty() ||
        !c[0].empty()) {
      line1 = TrimmedView(line1);
      line3 = texts_.JoinNonEmpty({c[3], c[4], c[5]}, " ");
      if (!TrimmedView(c[6]).empty()) line3 = texts_.JoinNonEmpty({line3, c[6]}, ", ");
    }
    fields_.Set(ClientField::kAddress1, texts_.OneLine(line1), adr->line);
    fields_.Set(ClientField::kAddress2, texts_.OneLine(extended), adr->line);
    fields_.Set(ClientField::kAddress3, texts_.OneLine(line3), adr->line);
  }

  void TakeContact() {
    auto text = [](const VcardProperty& p) { return SameUpperCase(ParamValue(p, "VALUE"), "TEXT"); };
    const VcardProperty* rel = First(Prop::kRelated, [&](const VcardProperty& p) {
      return text(p) && HasType(p, "contact");
    });
    if (rel == nullptr) rel = First(Prop::kRelated, text);
    if (rel == nullptr) rel = First(Prop::kAbRelated);
    const VcardProperty* title = First(Prop::kTitle);
    if (title != nullptr) Take(title);
    if (rel != nullptr) {
      Take(rel);
      fields_.Set(ClientField::kContact, texts_.OneLine(texts_.Unescaped(rel->value)), rel->line);
      return;
    }
    // The person at the company, with the job title after a comma.
    const std::string_view contact = texts_.JoinNonEmpty(
        {person_, title != nullptr ? texts_.OneLine(texts_.Unescaped(title->value)) : std::string_view()}, ", ");
    if (!contact.empty()) fields_.Set(ClientField::kContact, contact, title != nullptr ? title->line : card_.line);
  }

  void TakeNote() {
    std::vector<std::string_view>& lines = room_.note_lines;
    lines.clear();
    int line = 0;
    for (const VcardProperty& p : card_.properties) {
      if (PropOf(p) != Prop::kNote || !p.problem.empty()) continue;
      Take(&p);
      if (line == 0) line = p.line;
      const std::string_view note = texts_.Unescaped(p.value);
      size_t start = 0;
      for (size_t i = 0; i <= note.size(); ++i) {
        if (i < note.size() && note[i] != '\n') continue;
        std::string_view l = note.substr(start, i - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        start = i + 1;
      }
    }
    while (!lines.empty() && TrimmedView(lines.back()).empty()) lines.pop_back();
    bool fit = lines.size() <= 3;
    for (std::string_view l : lines) fit = fit && FieldTextError(ClientField::kRemarks1, l).empty();
    if (!fit) {
      const std::string_view joined = texts_.Join(lines.begin(), lines.end(), " ");
      if (NearestPcLength(joined) != std::string::npos) {
        // Longer than the remark lines take line by line: wrapped at blanks
        // over the lines the remark items leave free.
        long_note_ = joined;
        note_line_ = line;
        return;
      }
    }
    const ClientField remarks[] = {ClientField::kRemarks1, ClientField::kRemarks2,
                                   ClientField::kRemarks3};
    // More than three lines that cannot be wrapped: the third takes the
    // rest, so that its refusal names what it holds.
    if (lines.size() > 3) {
      lines[2] = texts_.Join(lines.begin() + 2, lines.end(), " ");
      lines.resize(3);
    }
    for (size_t i = 0; i < lines.size(); ++i) fields_.Set(remarks[i], lines[i], line);
  }

  // The code page 437 length of `text` with the nearest PC letters, npos
  // when it has a character of neither form.
  static size_t NearestPcLength(std::string_view text) {
    std::string pc;
    return Utf8ToNearestCp437(text, &pc) ? pc.size() : std::string::npos;
  }

  // A note too long for the remark lines as written, wrapped over those
  // still free; what finds no line is named.
  void WrapLongNote() {
    if (long_note_.empty()) return;
    std::string pc, chars;
    Utf8ToNearestCp437(long_note_, &pc, &chars);
    AddReplaced(chars);
    const std::vector<std::string> wrapped = WrapWords(pc, ClientFieldCapacity(ClientField::kRemarks1));
    size_t next = 0;
    for (const ClientField f : {ClientField::kRemarks1, ClientField::kRemarks2, ClientField::kRemarks3}) {
      auto& v = fields_.value[static_cast<int>(f)];
      if (next < wrapped.size() && (!v.set || TrimmedView(v.text).empty())) {
        fields_.Set(f, texts_.Copy(Cp437ToUtf8(wrapped[next++])), note_line_);
      }
    }
    if (next < wrapped.size()) {
      result_.changed.push_back("NOTE cut after " + std::to_string(next) + (next == 1 ? " remark line" : " remark lines") +
                                " ('" + ShownText(Cp437ToUtf8(wrapped[next])) + "' on)");
    }
  }

  void TakeEntryDate() {
    const VcardProperty* date = First(Prop::kEntryDate);
    if (date == nullptr) return;
    Take(date);
    fields_.Set(ClientField::kEntryDate, TrimmedText(date->value), date->line);
  }

  // Takes each text into what its field can hold: letters the PC lacks as
  // their nearest PC letters, a text too long for its field cut (the name
  // aside: a name that cannot be stored refuses the card), a date that does
  // not exist left blank. What was changed is named in `changed`.
  void Fit() {
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (!fields_.value[f].set) continue;
      const ClientField field = static_cast<ClientField>(f);
      std::string_view& text = fields_.value[f].text;
      if (field == ClientField::kRefNo || FieldTextError(field, text).empty()) continue;
      if (field == ClientField::kEntryDate) {
        result_.changed.push_back("EntryDate '" + ShownText(text) + "' is not a date that exists; left blank");
        text = {};
        continue;
      }
      if (field == ClientField::kBusinessPhone || field == ClientField::kFaxPhone ||
          field == ClientField::kHomePhone) {
        continue;
      }
      std::string pc, chars;
      if (!Utf8ToNearestCp437(text, &pc, &chars)) continue;  // the check names the field
      AddReplaced(chars);
      const size_t capacity = ClientFieldCapacity(field);
      if (pc.size() > capacity && field != ClientField::kName) {
        result_.changed.push_back(std::string(ClientFieldName(field)) + " cut to " + std::to_string(capacity) +
                                  " characters ('" + ShownText(text) + "')");
        pc.resize(capacity);
      }
      text = texts_.Copy(Cp437ToUtf8(pc));
    }
  }

  // Adds each character of `chars` (UTF-8) to those named as written with
  // their nearest PC letters, once each.
  void AddReplaced(const std::string& chars) { AddReplacedCharacters(chars, &replaced_); }

  // Builds the record from the texts as they stand, when the card has no
  // problem and every field takes its text (then Fit would change nothing).
  bool BuildWhole() {
    if (!result_.errors.empty()) return false;
    BlankRecord(&result_.record);
    result_.record.SetLink(0);
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (!fields_.value[f].set) continue;
      if (!FieldToRecord(static_cast<ClientField>(f), fields_.value[f].text, &result_.record, &whole_error_)) {
        return false;
      }
    }
    return true;
  }

  // Checks every field and builds the record: the whole row at once, and
  // only when that fails (or the card has problems) each field alone, so
  // that each refusal names its field's line.
  void Build() {
    if (BuildWhole()) return;
    const std::string error = whole_error_;
    const bool card_fine = result_.errors.empty();
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (!fields_.value[f].set) continue;
      const CardFields::Field& v = fields_.value[f];
      const std::string field_error = FieldTextError(static_cast<ClientField>(f), v.text);
      if (!field_error.empty()) Error(v.line, field_error);
    }
    if (card_fine && result_.errors.empty()) Error(card_.line, error);
  }

  // A remark item with the place of its property in the card.
  struct CardItem {
    size_t index;
    int line;
    RemarkItem item;
  };

  const VcardCard& card_;
  CardTaker::Room& room_;
  CardTexts texts_;
  CardClient& result_;
  bool own_card_ = false;  // written by FOLIX
  size_t first_[static_cast<int>(Prop::kCount)];  // by Prop: the index of its first property
  std::vector<CardItem> items_;
  CardFields fields_;
  std::string_view person_;     // the person of a card whose name is its company
  std::string_view long_note_;  // a NOTE for wrapping over the free remark lines
  int note_line_ = 0;
  std::string replaced_;   // characters written as their nearest PC letters
  std::string whole_error_;  // why BuildWhole failed
};

}  // namespace

CardTaker::CardTaker() : room_(std::make_unique<Room>()) {}
CardTaker::~CardTaker() = default;

const CardClient& CardTaker::Take(const VcardCard& card) {
  CardReader(card, *room_, &client_).Read();
  return client_;
}

CardClient CardToClient(const VcardCard& card) { return CardTaker().Take(card); }

}  // namespace folix
