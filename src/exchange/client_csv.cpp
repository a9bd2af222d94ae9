// Clients as rows of CSV text (see client_csv.h).
#include "exchange/client_csv.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cp437.h"
#include "base/dates.h"
#include "base/field_text.h"
#include "base/shown_text.h"
#include "base/strings.h"
#include "exchange/csv.h"
#include "exchange/remark_items.h"

namespace folix {
namespace {

std::string Trimmed(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

std::string ShownText(std::string_view utf8, size_t max_bytes) {
  const size_t kMaxShown = max_bytes;
  std::string out;
  size_t i = 0;
  while (i < utf8.size() && i < kMaxShown) {
    char32_t cp = 0;
    size_t used = 1;
    const Utf8Step step = DecodeUtf8(utf8.substr(i), &cp, &used);
    if (step != Utf8Step::kChar) {
      out += '?';  // a byte that starts no character
      ++i;
      continue;
    }
    if (i + used > kMaxShown) break;
    if (!IsShowableChar(cp)) out += '?';
    else out.append(utf8.substr(i, used));
    i += used;
  }
  return i < utf8.size() ? out + "..." : out;
}

namespace {

const char* PhoneMask(ClientField field) {
  return field == ClientField::kBusinessPhone ? "NNN-NNN-NNNN ex:NNNNN"
                                              : "NNN-NNN-NNNN";
}

bool IsDigitOrBlank(char c) { return c == ' ' || (c >= '0' && c <= '9'); }

bool AllDigits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// The length of `text` without its trailing blanks, eight bytes at a time:
// a field is blank-filled to its capacity.
size_t LengthWithoutTrailingBlanks(std::string_view text) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  size_t n = text.size();
  while (n >= 16) {  // sixteen blanks at a time first
    uint64_t words[2];
    std::memcpy(words, text.data() + n - 16, 16);
    if (((words[0] ^ kBlanks) | (words[1] ^ kBlanks)) != 0) break;
    n -= 16;
  }
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + n - 8, 8);
    // The highest byte that is no blank is the last of the text (the
    // bytes of a word stand in memory order, the last one highest).
    if (word != kBlanks) return n - 8 + static_cast<size_t>(63 - std::countl_zero(word ^ kBlanks)) / 8 + 1;
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}


// The digits of a telephone number as a field stores them: at most the
// field's capacity (15), built in place.
struct PhoneText {
  char digits[15];
  size_t size = 0;
  void Append(std::string_view part) {
    if (part.empty()) return;
    std::memcpy(digits + size, part.data(), part.size());
    size += part.size();
  }
  std::string_view View() const { return std::string_view(digits, size); }
};

// The digit positions of a number in its display form ("416-555-1234 x12",
// "555-1234"), or false when `text` is not in that form.
bool DisplayDigits(std::string_view text, ClientField field, PhoneText* out) {
  std::string_view ext;
  const size_t x = text.find(" x");
  if (x != std::string_view::npos) {
    ext = text.substr(x + 2);
    if (field != ClientField::kBusinessPhone || !AllDigits(ext) || ext.size() > 5) return false;
    text = text.substr(0, x);
  }
  std::string_view area = "   ";
  if (text.size() == 12) {
    if (text[3] != '-' || !AllDigits(text.substr(0, 3))) return false;
    area = text.substr(0, 3);
    text.remove_prefix(4);
  }
  if (text.size() != 8 || text[3] != '-' || !AllDigits(text.substr(0, 3)) ||
      !AllDigits(text.substr(4))) {
    return false;
  }
  out->Append(area);  // 3 + 3 + 4 + at most 5
  out->Append(text.substr(0, 3));
  out->Append(text.substr(4));
  out->Append(ext);
  return true;
}

// The digit positions of a telephone number: in its display form, written
// along its mask (a hyphen after the area code says so: 416-555-1234
// ex:12, every literal of the mask in its place, the end may be left off),
// or else the stored form itself (digits and blanks, at most the capacity).
// Each form is made of ASCII only.
bool PhoneDigits(std::string_view text, ClientField field, PhoneText* out) {
  std::string_view mask = PhoneMask(field);
  out->size = 0;
  if (DisplayDigits(text, field, out)) return true;
  out->size = 0;
  if (text.size() > 3 && text[3] == '-') {
    if (text.size() > mask.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (mask[i] != 'N') {
        if (text[i] != mask[i]) return false;
      } else if (IsDigitOrBlank(text[i])) {
        out->digits[out->size++] = text[i];  // the mask has room for the capacity
      } else {
        return false;
      }
    }
    return true;
  }
  if (text.size() > ClientFieldCapacity(field)) return false;
  for (char c : text) {
    if (!IsDigitOrBlank(c)) return false;
  }
  out->Append(text);
  return true;
}

// One field's stored text from its UTF-8 column text; false with `error`.
bool FieldValue(ClientField field, std::string_view utf8, std::string* value,
                std::string* error) {
  const char* const name = ClientFieldName(field);
  std::string text;
  text.reserve(ClientFieldCapacity(field));  // room for the blanks after it
  switch (FieldTextFromUtf8(utf8, &text)) {
    case FieldTextFault::kNone: break;
    case FieldTextFault::kNotUtf8: *error = std::string(name) + " is not valid UTF-8 text"; return false;
    case FieldTextFault::kNoCodePageForm:
      *error = std::string(name) + " holds a character without a code page 437 form";
      return false;
    case FieldTextFault::kControl:
      *error = std::string(name) + " holds the picture of a control character (code page 437 below 32 or "
                      "127), which no field takes";
      return false;
  }
  switch (field) {
    case ClientField::kRefNo: {
      std::string t = Trimmed(text);
      uint32_t n = 0;
      if (!ParseRefNo(t, &n) || n < 1 || n > kMaxRefNo) {
        *error = "RefNo '" + ShownText(utf8) + "' is not a number from 1 to 65535";
        return false;
      }
      *value = RefNoText(n);
      return true;
    }
    case ClientField::kEntryDate: {
      std::string t = Trimmed(text);
      CalendarDate d;
      if (t.empty()) {
        *value = std::string(8, ' ');
        return true;
      }
      if (!ParseDateText(t, &d)) {
        *error = "EntryDate '" + ShownText(utf8) + "' is not a date that exists (YYYYMMDD)";
        return false;
      }
      *value = FormatDate(d.year, d.month, d.day, kDateStored);
      return true;
    }
    case ClientField::kBusinessPhone:
    case ClientField::kFaxPhone:
    case ClientField::kHomePhone: {
      PhoneText digits;
      if (!PhoneDigits(text, field, &digits)) {
        *error = std::string(name) + " '" + ShownText(utf8) + "' fits neither its " +
                 std::to_string(ClientFieldCapacity(field)) +
                 " digit positions nor the form " + PhoneMask(field);
        return false;
      }
      *value = digits.View();
      break;
    }
    default:
      if (text.size() > ClientFieldCapacity(field)) {
        *error = std::string(name) + " is " + std::to_string(text.size()) +
                 " characters long, longer than its " +
                 std::to_string(ClientFieldCapacity(field));
        return false;
      }
      *value = std::move(text);
  }
  value->resize(ClientFieldCapacity(field), ' ');
  return true;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kTops = 0x8080808080808080ull;
constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kBlankWord = 0x2020202020202020ull;

// True when every byte of `text` is a digit or a blank, eight at a time: a
// byte is no digit when, XORed with '0', it is 10 or more, and no blank when,
// XORed with ' ', it is not 0 (each test within its byte, no carry across).
bool DigitsAndBlanks(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t digit = word ^ (kOnes * '0'), blank = word ^ kBlankWord;
    const uint64_t no_digit = (((digit & kLows) + kOnes * 0x76) | digit) & kTops;
    const uint64_t no_blank = (((blank & kLows) + kLows) | blank) & kTops;
    if ((no_digit & no_blank) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    if (!IsDigitOrBlank(text[i])) return false;
  }
  return true;
}

// Writes `text` (at most `capacity` bytes, `capacity` at least 8 and at
// most 64) blank-filled to `capacity` bytes at `out`, in words of eight
// (the last ones overlapping) rather than through calls.
void PutBlankFilled(std::string_view text, char* out, size_t capacity) {
  const size_t size = text.size();
  for (size_t i = size & ~size_t{7}; i + 8 <= capacity; i += 8) std::memcpy(out + i, &kBlankWord, 8);
  std::memcpy(out + capacity - 8, &kBlankWord, 8);
  if (size >= 8) {
    for (size_t i = 0; i + 8 <= size; i += 8) std::memcpy(out + i, text.data() + i, 8);
    std::memcpy(out + size - 8, text.data() + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(out, text.data(), 4);
    std::memcpy(out + size - 4, text.data() + size - 4, 4);
  } else if (size > 0) {
    out[0] = text[0];
    out[size / 2] = text[size / 2];
    out[size - 1] = text[size - 1];
  }
}

// The stored RefNo of a `text` of digits and blanks (PlainFieldValue).
[[gnu::noinline]] bool PlainRefNo(std::string_view text, char* out, size_t capacity) {
  uint32_t n = 0;
  if (!ParseRefNo(text, &n) || n < 1 || n > kMaxRefNo) return false;
  std::memset(out, ' ', capacity);  // right-aligned
  for (size_t at = capacity; n > 0; n /= 10) out[--at] = static_cast<char>('0' + n % 10);
  return true;
}

// The stored date of a date `text` (PlainFieldValue).
[[gnu::noinline]] bool PlainDate(std::string_view text, char* out) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    std::memset(out, ' ', 8);
    return true;
  }
  const std::string_view t = text.substr(first, text.find_last_not_of(' ') - first + 1);
  CalendarDate d;
  if (!ParseDateText(t, &d)) return false;
  // A date that exists has four digits of year: its stored form is its
  // digits.
  std::memcpy(out, t.data(), 4);
  std::memcpy(out + 4, t.data() + (t.size() == 8 ? 4 : 5), 2);
  std::memcpy(out + 6, t.data() + (t.size() == 8 ? 6 : 8), 2);
  return true;
}

// The stored phone of a `text` in one of the other forms (PlainFieldValue).
[[gnu::noinline]] bool PlainPhone(ClientField field, std::string_view text, char* out, size_t capacity) {
  PhoneText digits;
  if (!PhoneDigits(text, field, &digits)) return false;
  PutBlankFilled(digits.View(), out, capacity);
  return true;
}

// The stored form of `text` where `field` (of `capacity`) takes it as it
// stands, blank-filled to the capacity in `out`: printable ASCII that fits,
// a RefNo or date in digits, a phone in digits and blanks; most fields of a
// file. False, `out` untouched, where FieldValue is to decide (a
// refusal, a phone in another form, any other character), which gives the
// same text for what this takes: ASCII is composed and mapped to itself.
bool PlainFieldValue(ClientField field, std::string_view text, char* out, size_t capacity) {
  switch (field) {
    case ClientField::kRefNo:
      return PlainRefNo(text, out, capacity);  // ParseRefNo takes only digits and blanks
    case ClientField::kEntryDate:
      return PlainDate(text, out);  // ParseDateText only digits and its marks
    case ClientField::kBusinessPhone:
    case ClientField::kFaxPhone:
    case ClientField::kHomePhone: {
      // Digits and blanks are no display form and no mask form: the stored
      // form itself. The other forms as FieldValue reads them, which only
      // take ASCII.
      if (DigitsAndBlanks(text)) break;
      return PlainPhone(field, text, out, capacity);
    }
    default:
      if (PrintableAsciiRun(text) != text.size()) return false;
  }
  if (text.size() > capacity) return false;
  PutBlankFilled(text, out, capacity);
  return true;
}

// FieldValue into `out` (the field's capacity), `out` untouched on false.
[[gnu::noinline]] bool FieldValueInto(ClientField field, std::string_view utf8, char* out,
                                      std::string* error) {
  std::string value;
  if (!FieldValue(field, utf8, &value, error)) return false;
  std::memcpy(out, value.data(), value.size());
  return true;
}

// `field`'s stored text from its UTF-8 column text, blank-filled to the
// field's capacity in `out`; false with `error`, `out` untouched.
bool StoredFieldText(ClientField field, std::string_view utf8, char* out, std::string* error) {
  return PlainFieldValue(field, utf8, out, ClientFieldCapacity(field)) ||
         FieldValueInto(field, utf8, out, error);
}

// Room for the stored text of any field.
using FieldBuffer = char[56];

// Stored text as a row writes it: printable ASCII as it stands, a control
// byte a damaged file holds as what import takes, the PC character set in
// UTF-8, trailing blanks left off.
std::string RowText(std::string_view stored) {
  std::string shown(stored);
  if (PrintableAsciiRun(shown) == shown.size()) return shown;
  for (char& c : shown) c = ShownByte(static_cast<uint8_t>(c));
  return Cp437ToUtf8(TrimRightChar(' ', shown));
}

}  // namespace

bool MapColumns(const std::vector<std::string>& header, ColumnMap* map,
                std::string* error) {
  map->field_of_column.assign(header.size(), -1);
  bool seen[kClientFieldCount] = {};
  for (size_t c = 0; c < header.size(); ++c) {
    std::string name = Trimmed(header[c]);
    if (c == 0 && name.rfind("\xEF\xBB\xBF", 0) == 0) name = name.substr(3);
    int found = -1;
    for (int f = 0; f < kClientFieldCount; ++f) {
      if (SameUpperCase(name, ClientFieldName(static_cast<ClientField>(f)))) found = f;
    }
    if (found < 0) {
      *error = "unknown column '" + ShownText(name) + "' in the header";
      return false;
    }
    if (seen[found]) {
      *error = "column '" + name + "' appears twice in the header";
      return false;
    }
    seen[found] = true;
    map->field_of_column[c] = found;
  }
  if (!seen[static_cast<int>(ClientField::kRefNo)]) {
    *error = "the header has no RefNo column";
    return false;
  }
  return true;
}

namespace {

bool IsPhoneField(ClientField f) {
  return f == ClientField::kBusinessPhone || f == ClientField::kFaxPhone ||
         f == ClientField::kHomePhone;
}

constexpr ClientField kRemarkFields[] = {ClientField::kRemarks1, ClientField::kRemarks2,
                                         ClientField::kRemarks3};

// Puts `items` into the free remark lines of `record`; what finds no room
// or cannot be stored goes to `left_out`.
void KeepItems(const std::vector<RemarkItem>& items, ClientRecord* record,
               std::vector<std::string>* left_out) {
  if (items.empty()) return;
  std::vector<std::string> remarks;
  for (ClientField f : kRemarkFields) remarks.push_back(Trimmed(FieldText(*record, f)));
  const std::vector<std::string> before = remarks;
  std::vector<std::string> out = PlaceRemarkItems(items, &remarks, [](const std::string& line) {
    return FieldTextError(ClientField::kRemarks1, line).empty();
  });
  for (size_t r = 0; r < remarks.size(); ++r) {
    if (remarks[r] != before[r]) {
      std::string error;
      FieldToRecord(kRemarkFields[r], remarks[r], record, &error);
    }
  }
  if (left_out != nullptr) left_out->insert(left_out->end(), out.begin(), out.end());
}

}  // namespace

std::string FieldTextError(ClientField field, std::string_view utf8) {
  FieldBuffer value;
  std::string error;
  return StoredFieldText(field, utf8, value, &error) ? "" : error;
}

bool FieldToRecord(ClientField field, std::string_view utf8, ClientRecord* record, std::string* error) {
  // A field is its length byte and its characters, the text written in
  // place (nothing of it on a refusal).
  char* const at = reinterpret_cast<char*>(record) + ClientFieldOffset(field);
  const size_t capacity = ClientFieldCapacity(field);
  if (!PlainFieldValue(field, utf8, at + 1, capacity) && !FieldValueInto(field, utf8, at + 1, error)) {
    return false;
  }
  at[0] = static_cast<char>(capacity);
  return true;
}

bool RowToRecord(const ColumnMap& map, const std::vector<std::string>& row,
                 ClientRecord* record, std::string* error, std::vector<std::string>* left_out) {
  return RowToRecord(map, std::vector<std::string_view>(row.begin(), row.end()), record, error, left_out);
}

bool RowToRecord(const ColumnMap& map, const std::vector<std::string_view>& row,
                 ClientRecord* record, std::string* error, std::vector<std::string>* left_out) {
  if (row.size() != map.field_of_column.size()) {
    *error = "the row has " + std::to_string(row.size()) +
             " fields, the header " + std::to_string(map.field_of_column.size());
    return false;
  }
  BlankRecord(record);
  record->SetLink(0);
  std::vector<RemarkItem> items;
  for (size_t c = 0; c < row.size(); ++c) {
    ClientField field = static_cast<ClientField>(map.field_of_column[c]);
    if (FieldToRecord(field, row[c], record, error)) continue;
    if (left_out == nullptr || !IsPhoneField(field)) return false;
    error->clear();
    items.push_back({RemarkKind::kTel, Trimmed(row[c])});
  }
  KeepItems(items, record, left_out);
  return true;
}

size_t WritePhoneDisplayText(std::string_view stored, ClientField field, char (&text)[kPhoneDisplayRoom],
                             bool* regular) {
  *regular = false;
  // The stored digits blank-filled to the field's 10 or 15 characters.
  char padded[16];
  const size_t size = std::min(ClientFieldCapacity(field), sizeof padded);
  const size_t kept = std::min(stored.size(), size);
  std::memcpy(padded, stored.data(), kept);
  std::memset(padded + kept, ' ', size - kept);
  const std::string_view s(padded, size);
  if (IsBlank(s)) return 0;
  const std::string_view area = s.substr(0, 3), exchange = s.substr(3, 3), number = s.substr(6, 4);
  const std::string_view ext = s.substr(10);
  size_t digits = 0;
  while (digits < ext.size() && ext[digits] != ' ') ++digits;
  const std::string_view ext_digits = ext.substr(0, digits);
  // At most 3+1+3+1+4+4+5 characters.
  size_t n = 0;
  auto put = [&](std::string_view first, std::string_view second) {
    std::memcpy(text + n, first.data(), first.size());
    std::memcpy(text + n + first.size(), second.data(), second.size());
    n += first.size() + second.size();
  };
  if ((AllDigits(area) || IsBlank(area)) && AllDigits(exchange) && AllDigits(number) &&
      (ext_digits.empty() || AllDigits(ext_digits)) && IsBlank(ext.substr(digits))) {
    if (!IsBlank(area)) put(area, "-");
    put(exchange, "-");
    put(number, "");
    if (!ext_digits.empty()) put(" x", ext_digits);
    *regular = true;
    return n;
  }
  put(area, "-");
  put(exchange, "-");
  put(number, "");
  if (!IsBlank(ext)) put(" ex:", ext);
  // A damaged file's bytes as the other fields write them: each in at most
  // three bytes of UTF-8.
  const std::string shown = RowText(std::string_view(text, LengthWithoutTrailingBlanks(std::string_view(text, n))));
  n = std::min(shown.size(), sizeof text);
  std::memcpy(text, shown.data(), n);
  return n;
}

std::string PhoneDisplayText(std::string_view stored, ClientField field, bool* regular) {
  char text[kPhoneDisplayRoom];
  bool is_regular = false;
  const size_t size = WritePhoneDisplayText(stored, field, text, &is_regular);
  if (regular != nullptr) *regular = is_regular;
  return std::string(text, size);
}

std::vector<std::string> HeaderRow() {
  std::vector<std::string> names;
  for (int f = 0; f < kClientFieldCount; ++f) {
    names.push_back(ClientFieldName(static_cast<ClientField>(f)));
  }
  return names;
}

namespace {

// A field of a record as its row holds it.
std::string RowField(const ClientRecord& record, ClientField field) {
  std::string scratch;
  return std::string(RowFieldText(record, field, &scratch));
}

}  // namespace

std::string_view RowFieldText(const ClientRecord& record, ClientField field, std::string* scratch) {
  std::string_view text = FieldText(record, field);
  text = text.substr(0, LengthWithoutTrailingBlanks(text));
  uint32_t n = 0;
  if (field == ClientField::kRefNo && ParseRefNo(text, &n)) return *scratch = std::to_string(n);
  // Printable ASCII (most text) is the same in UTF-8.
  if (PrintableAsciiRun(text) == text.size()) return text;
  return *scratch = RowText(text);
}

std::vector<std::string> RecordToRow(const ClientRecord& record) {
  std::vector<std::string> row;
  row.reserve(kClientFieldCount);
  for (int f = 0; f < kClientFieldCount; ++f) row.push_back(RowField(record, static_cast<ClientField>(f)));
  return row;
}

namespace {

// Appends `text` when it is its own CSV field, as most texts are: printable
// ASCII (no byte shown otherwise, none that UTF-8 writes otherwise) without
// the delimiter or a quote. False, with nothing appended, otherwise.
bool AppendPlainField(std::string_view text, char delimiter, std::string* row) {
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == delimiter) return false;
  }
  row->append(text);
  return true;
}

// The row of a record whose fields are all plain, as most are, built in a
// buffer: each text printable ASCII (quoted where it holds a quote or the
// delimiter), the RefNo a number as stored, each phone in its regular
// display form. Any other field leaves the row to the general way.
class PlainRow {
 public:
  // Room for any such row: every text at its capacity, quoted and each
  // byte a doubled quote (under 1,000 bytes in all), the phones at their
  // longest, the delimiters, the line end and a whole field's copy.
  static constexpr size_t kRoom = 1280;

  PlainRow(char delimiter, char* buffer)
      : delimiter_(delimiter), delimiters_(kOnes * static_cast<uint8_t>(delimiter)), at_(buffer) {}

  // Builds the row of `record`; its length, or 0 when a field is not plain.
  size_t Build(const ClientRecord& record) {
    char* const start = at_;
    const bool plain = Text(record.Name) && Put(delimiter_) && RefNo(record.RefNo) && Put(delimiter_) &&
                       Phone(record.BusinessPhone) && Put(delimiter_) && Phone(record.FaxPhone) &&
                       Put(delimiter_) && Phone(record.HomePhone) && Put(delimiter_) && Text(record.Address1) &&
                       Put(delimiter_) && Text(record.Address2) && Put(delimiter_) && Text(record.Address3) &&
                       Put(delimiter_) && Text(record.Contact) && Put(delimiter_) && Text(record.EntryDate) &&
                       Put(delimiter_) && Text(record.Remarks1) && Put(delimiter_) && Text(record.Remarks2) &&
                       Put(delimiter_) && Text(record.Remarks3) && Put('\r') && Put('\n');
    return plain ? static_cast<size_t>(at_ - start) : 0;
  }

 private:
  // The bytes of `w` that are zero, one bit each (bit i for byte i): a top
  // bit set in each, gathered by one multiplication that cannot carry.
  static unsigned ZeroBytes(uint64_t w) {
    const uint64_t tops = ~(((w & kLows) + kLows) | w | kLows);
    return static_cast<unsigned>(((tops >> 7) * 0x0102040810204080ull) >> 56);
  }
  // The bytes of `w` that are digits: 0x30 to 0x39, a high half 3 and a
  // low half that adding 6 keeps below 16.
  static unsigned DigitBytes(uint64_t w) {
    const uint64_t high = (w & (kOnes * 0xF0)) ^ (kOnes * 0x30);
    const uint64_t low_over = ((w & (kOnes * 0x0F)) + kOnes * 6) & (kOnes * 0x10);
    return ZeroBytes(high | low_over);
  }

  // What the bytes of a text hold, eight at a time (each test exact for
  // the word as a whole).
  enum class Kind { kPlain, kQuoted, kOther };
  // Whether any byte of `w` is no printable ASCII (below 0x20, 0x7F or
  // above); whether any is a quote or the delimiter.
  bool Unprintable(uint64_t w) const { return (((w - kOnes * 0x20) & ~w) | w | (w + kOnes)) & kTops; }
  bool Special(uint64_t w) const {
    const uint64_t quotes = w ^ (kOnes * '"'), delimiters = w ^ delimiters_;
    return (((quotes - kOnes) & ~quotes) | ((delimiters - kOnes) & ~delimiters)) & kTops;
  }

  // kPlain: printable ASCII that is its own CSV field; kQuoted: printable
  // ASCII with a quote or the delimiter, written quoted; kOther otherwise.
  Kind KindOf(const char* text, size_t n) const {
    bool special = false;
    uint64_t w;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&w, text + i, 8);
      if (Unprintable(w)) return Kind::kOther;
      special = special || Special(w);
    }
    if (i < n) {
      if (n >= 8) {  // the rest as the last eight bytes, which overlap those before
        std::memcpy(&w, text + n - 8, 8);
      } else {
        w = kOnes * ' ';  // blanks are plain
        std::memcpy(&w, text, n);
      }
      if (Unprintable(w)) return Kind::kOther;
      special = special || Special(w);
    }
    return special ? Kind::kQuoted : Kind::kPlain;
  }

  bool Put(char c) {
    *at_++ = c;
    return true;
  }

  // A text without its trailing blanks, copied at the field's whole
  // capacity (a copy of fixed size) of which the text's bytes count.
  // The length of a field's text without its trailing blanks and what its
  // bytes hold.
  struct TextScan {
    size_t length;
    Kind kind;
  };
  template <size_t N>
  TextScan Scan(const ShortString<N>& field) const {
#if defined(__SSE2__)
    if constexpr (N >= 16) return ScanWide(field);
#endif
    const size_t n = LengthWithoutTrailingBlanks(field.View());
    return {n, KindOf(field.chars, n)};
  }

#if defined(__SSE2__)
  // Sixteen bytes at a time: the trailing blanks from the field's end (the
  // chunks of sixteen stepping back from there, the first one overlapping
  // the others), then the text's bytes, each chunk's bytes as bits: no
  // printable ASCII (below 0x20 as signed bytes are, or 0x7F), a quote or
  // the delimiter.
  template <size_t N>
  TextScan ScanWide(const ShortString<N>& field) const {
    static_assert(N >= 16 && N <= 64);
    const size_t counted = field.View().size();
    if (counted < 16) {
      const size_t n = LengthWithoutTrailingBlanks(field.View());
      return {n, KindOf(field.chars, n)};
    }
    const auto load = [&field](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.chars + at)); };
    const auto bits = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
    const __m128i blank_bytes = _mm_set1_epi8(' ');
    // The last sixteen counted bytes, then the sixteen before each.
    size_t end = counted;  // the text ends at or before it
    unsigned nonblank = bits(_mm_cmpeq_epi8(load(end - 16), blank_bytes)) ^ 0xFFFFu;
    while (nonblank == 0 && end >= 32) {
      end -= 16;
      nonblank = bits(_mm_cmpeq_epi8(load(end - 16), blank_bytes)) ^ 0xFFFFu;
    }
    size_t n;
    if (nonblank != 0) {
      n = end - 16 + static_cast<size_t>(32 - std::countl_zero(nonblank));
    } else {
      n = LengthWithoutTrailingBlanks(field.View().substr(0, end - 16));
    }
    const __m128i first_printable = _mm_set1_epi8(0x20), delete_bytes = _mm_set1_epi8(0x7F);
    const __m128i quote_bytes = _mm_set1_epi8('"'), delimiter_bytes = _mm_set1_epi8(delimiter_);
    bool special = false;
    for (size_t at = 0; at < n; at += 16) {
      // The sixteen bytes from `at`, or the field's last sixteen when fewer
      // are left; the bits of the text's bytes from `at` on.
      const size_t chunk = std::min(at, N - 16);
      const __m128i v = load(chunk);
      const unsigned in_text = (n - chunk >= 16 ? 0xFFFFu : (1u << (n - chunk)) - 1) & (0xFFFFu << (at - chunk));
      if ((bits(_mm_or_si128(_mm_cmplt_epi8(v, first_printable), _mm_cmpeq_epi8(v, delete_bytes))) & in_text) != 0) {
        return {n, Kind::kOther};
      }
      special = special ||
                (bits(_mm_or_si128(_mm_cmpeq_epi8(v, quote_bytes), _mm_cmpeq_epi8(v, delimiter_bytes))) & in_text) != 0;
    }
    return {n, special ? Kind::kQuoted : Kind::kPlain};
  }
#endif

  template <size_t N>
  bool Text(const ShortString<N>& field) {
    const auto [n, kind] = Scan(field);
    switch (kind) {
      case Kind::kPlain:
        std::memcpy(at_, field.chars, N);
        at_ += n;
        return true;
      case Kind::kQuoted:  // as AppendCsvField quotes
        Put('"');
        if (std::memchr(field.chars, '"', n) == nullptr) {
          std::memcpy(at_, field.chars, N);
          at_ += n;
        } else {
          for (size_t i = 0; i < n; ++i) {
            if (field.chars[i] == '"') Put('"');
            Put(field.chars[i]);
          }
        }
        return Put('"');
      case Kind::kOther: break;
    }
    return false;
  }

  // A RefNo of digits after the blanks that right-align it, no leading zero.
  bool RefNo(const ShortString<5>& field) {
    std::string_view text = field.View();
    text = text.substr(0, LengthWithoutTrailingBlanks(text));
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (!AllDigits(text) || text[0] == '0') return false;
    at_ += text.copy(at_, text.size());
    return true;
  }

  // A phone in its regular display form (PhoneDisplayText), or nothing
  // when blank: the area code in digits or blank, the exchange and number
  // in digits, the extension's digits before blanks only.
  template <size_t N>
  bool Phone(const ShortString<N>& field) {
    static_assert(N == 10 || N == 15);
    constexpr unsigned kAll = (1u << N) - 1;
    // Which positions hold digits and which blanks, one bit each, read from
    // the field's bytes as two words (the second ends at the field's end);
    // a position past the text's length counts as a blank.
    uint64_t low, high;
    std::memcpy(&low, field.chars, 8);
    std::memcpy(&high, field.chars + N - 8, 8);
    high >>= 8 * (16 - N);
    const unsigned counted = (1u << field.View().size()) - 1;
    const unsigned digits = (DigitBytes(low) | DigitBytes(high) << 8) & counted;
    const unsigned blanks = ((ZeroBytes(low ^ kOnes * ' ') | ZeroBytes(high ^ kOnes * ' ') << 8) | ~counted) & kAll;
    if (blanks == kAll) return true;
    const unsigned area = digits & 7u, area_blank = blanks & 7u;
    const unsigned ext = digits >> 10, ext_blank = blanks >> 10;
    const bool regular = (area == 7u || area_blank == 7u) && ((digits >> 3) & 0x7Fu) == 0x7Fu &&
                         (ext | ext_blank) == (kAll >> 10) && (ext & (ext + 1)) == 0;
    if (!regular) return false;
    const char* const s = field.chars;
    if (area == 7u) {
      std::memcpy(at_, s, 3);
      at_[3] = '-';
      at_ += 4;
    }
    std::memcpy(at_, s + 3, 3);
    at_[3] = '-';
    std::memcpy(at_ + 4, s + 6, 4);
    at_ += 8;
    if (ext != 0) {
      at_[0] = ' ';
      at_[1] = 'x';
      std::memcpy(at_ + 2, s + 10, N - 10);
      at_ += 2 + std::countr_one(ext);
    }
    return true;
  }

  char delimiter_;
  uint64_t delimiters_;
  char* at_;
};

}  // namespace

void AppendRecordRow(const ClientRecord& record, std::string* row, char delimiter) {
  if (delimiter == ',' || delimiter == ';') {
    char buffer[PlainRow::kRoom];
    const size_t length = PlainRow(delimiter, buffer).Build(record);
    if (length > 0) {
      row->append(buffer, length);
      return;
    }
  }
  for (int f = 0; f < kClientFieldCount; ++f) {
    const ClientField field = static_cast<ClientField>(f);
    if (f > 0) row->push_back(delimiter);
    if (IsPhoneField(field)) {
      AppendCsvField(PhoneDisplayText(FieldText(record, field), field), row, delimiter);
      continue;
    }
    std::string_view text = FieldText(record, field);
    text = text.substr(0, LengthWithoutTrailingBlanks(text));
    // A RefNo as stored: its digits after the blanks that right-align it.
    if (field == ClientField::kRefNo) text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const bool plain = field == ClientField::kRefNo ? AllDigits(text) && text[0] != '0'
                                                    : AppendPlainField(text, delimiter, row);
    if (field == ClientField::kRefNo && plain) row->append(text);
    if (!plain) {
      AppendCsvField(RowField(record, field), row, delimiter);
    }
  }
  row->append("\r\n");
}

}  // namespace folix
