// The client record, its three keys and the program's record buffers.
#include "store/client_record.h"

#include <cstring>
#include <type_traits>

#include "base/state_reset.h"

namespace folix {

// Gives access to a client both as a struct and as raw bytes. A table of names, offsets and
// capacities lets a caller reach a text by its ClientField, and blanking a record goes through the
// same table. The key functions derive the index keys from RefNo, EntryDate and Name. These two
// checks guard the offsetof, memcpy and byte-wise access used below.
static_assert(std::is_standard_layout_v<ClientRecord>);
static_assert(std::is_trivially_copyable_v<ClientRecord>);

ClientRecord CurrentRecord;
ClientRecord SavedRecord;
int32_t CurrentRecNo = 0;

namespace {

const bool registered = RegisterStateReset(ResetRecordState);
// The buffers hold blank records from the start.
const bool blanked = (ResetRecordState(), true);

struct FieldInfo {
  const char* name;
  size_t offset;
  size_t capacity;
};

#define FOLIX_FIELD(f) \
  {#f, offsetof(ClientRecord, f), decltype(ClientRecord::f)::kCapacity}
// Info uses the ClientField value as the index, so the rows must stand in the order of that enum.
const FieldInfo kFields[kClientFieldCount] = {
    FOLIX_FIELD(Name),     FOLIX_FIELD(RefNo),    FOLIX_FIELD(BusinessPhone),
    FOLIX_FIELD(FaxPhone), FOLIX_FIELD(HomePhone), FOLIX_FIELD(Address1),
    FOLIX_FIELD(Address2), FOLIX_FIELD(Address3), FOLIX_FIELD(Contact),
    FOLIX_FIELD(EntryDate), FOLIX_FIELD(Remarks1), FOLIX_FIELD(Remarks2),
    FOLIX_FIELD(Remarks3),
};
#undef FOLIX_FIELD

const FieldInfo& Info(ClientField field) {
  return kFields[static_cast<int>(field)];
}

}  // namespace

// A blank record does not count as never written: its Link is 0, but its length bytes and spaces
// are not.
bool IsNeverWritten(const ClientRecord& r) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

int32_t ClientRecord::Link() const {
  // Put together byte by byte, so the result does not depend on the machine's byte order; four
  // bytes of 0xFF give -1.
  uint32_t v = static_cast<uint32_t>(link_bytes[0]) |
               static_cast<uint32_t>(link_bytes[1]) << 8 |
               static_cast<uint32_t>(link_bytes[2]) << 16 |
               static_cast<uint32_t>(link_bytes[3]) << 24;
  return static_cast<int32_t>(v);
}

void ClientRecord::SetLink(int32_t link) {
  uint32_t v = static_cast<uint32_t>(link);
  for (int i = 0; i < 4; ++i) link_bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

const char* ClientFieldName(ClientField field) { return Info(field).name; }
size_t ClientFieldCapacity(ClientField field) { return Info(field).capacity; }
size_t ClientFieldOffset(ClientField field) { return Info(field).offset; }

// The field is a length byte followed by its characters at its offset.
std::string_view FieldText(const ClientRecord& record, ClientField field) {
  const FieldInfo& info = Info(field);
  const char* base = reinterpret_cast<const char*>(&record) + info.offset;
  size_t n = static_cast<uint8_t>(base[0]);
  // A damaged length byte must not let the view run into the next field: 200 in RefNo is read as
  // 5. The view points into the record itself, so it must not outlive it.
  if (n > info.capacity) n = info.capacity;
  return std::string_view(base + 1, n);
}

void SetFieldText(ClientRecord* record, ClientField field,
                  std::string_view text) {
  const FieldInfo& info = Info(field);
  unsigned char* base = reinterpret_cast<unsigned char*>(record) + info.offset;
  size_t n = text.size() > info.capacity ? info.capacity : text.size();
  // Bytes past the new text keep their old content, and nothing is padded: "7" in RefNo gets
  // length 1. Callers wanting a blank-filled field must pass the blanks.
  if (n > 0) std::memcpy(base + 1, text.data(), n);
  base[0] = static_cast<unsigned char>(n);
}

void BlankRecord(ClientRecord* record) {
  // A blank record made once, copied over all but the Link.
  static const ClientRecord blank = [] {
    ClientRecord r{};
    static const std::string blanks(255, ' ');  // a field's length is one byte
    for (int i = 0; i < kClientFieldCount; ++i) {
      ClientField field = static_cast<ClientField>(i);
      SetFieldText(&r, field, std::string_view(blanks).substr(0, ClientFieldCapacity(field)));
    }
    r.Reserved1.Fill(' ');
    r.Reserved2.Fill(' ');
    return r;
  }();
  // The Link is the first member, so the copy starts behind it and covers the remaining 525 of 529
  // bytes.
  constexpr size_t kLink = sizeof record->link_bytes;
  std::memcpy(reinterpret_cast<char*>(record) + kLink, reinterpret_cast<const char*>(&blank) + kLink,
              sizeof blank - kLink);
}

// "Smith, John" gives "SMITH, J", so names alike in their first 8 characters share a key. A
// shorter name gives a shorter key.
std::string NameKey(std::string_view name) {
  std::string key(name.substr(0, kNameKeyLength));
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

ClientKeys KeysOf(const ClientRecord& record) {
  return ClientKeys{record.RefNo.Text(), record.EntryDate.Text(),
                    NameKey(record.Name.View())};
}

std::string RefNoText(uint32_t n) {
  std::string text = std::to_string(n);
  // The leading blanks make text order equal numeric order: without them "9" would sort after
  // "10". A number of more than 5 digits is not cut.
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

// Blanks may lead and trail, digits must stand together.
bool ParseRefNo(std::string_view field, uint32_t* n) {
  size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  size_t last = field.find_last_not_of(' ');
  std::string_view digits = field.substr(first, last - first + 1);
  // Nine digits reach at most 999999999, which fits in 32 bits, so the sum below cannot overflow.
  // Leading zeros count towards the nine.
  if (digits.size() > 9) return false;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  *n = value;
  return true;
}

void ResetRecordState() {
  // BlankRecord leaves the Link alone, so it is zeroed here first; SavedRecord then gets it with
  // the copy.
  std::memset(&CurrentRecord, 0, sizeof CurrentRecord);
  BlankRecord(&CurrentRecord);
  SavedRecord = CurrentRecord;
  CurrentRecNo = 0;
}

}  // namespace folix
