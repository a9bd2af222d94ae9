// The client record, its three keys and the program's record buffers.
//
// A client is one 529-byte record of the data file (".DBC"). The structure
// below is those bytes exactly, so it is read and written through the data
// file as it stands. Every text is a short string of code page 437 bytes;
// the program keeps each one blank-filled to its full capacity.
//
// Three indexes reach the records: the RefNo index (key: the RefNo field as
// stored, 5 characters with leading blanks, no duplicates), the date index
// (key: the EntryDate field, YYYYMMDD or 8 blanks, duplicates) and the name
// index (key: `NameKey` of the Name field, duplicates).
#ifndef FOLIX_STORE_CLIENT_RECORD_H_
#define FOLIX_STORE_CLIENT_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"

namespace folix {

inline constexpr uint16_t kClientRecordSize = 529;
inline constexpr uint8_t kRefNoKeyLength = 5;
inline constexpr uint8_t kDateKeyLength = 8;
inline constexpr uint8_t kNameKeyLength = 8;
inline constexpr uint32_t kMaxRefNo = 65535;

struct ClientRecord {
  // `Link`: 0 while the record is in use; in a deleted record the number of
  // the next deleted record, -1 at the end of the chain. Little-endian.
  uint8_t link_bytes[4];
  ShortString<56> Name;
  ShortString<5> RefNo;           // "   12": right-aligned decimal
  ShortString<15> BusinessPhone;  // digits of NNN-NNN-NNNN ex:NNNNN
  ShortString<10> FaxPhone;       // digits of NNN-NNN-NNNN
  ShortString<10> HomePhone;
  ShortString<56> Address1;
  ShortString<56> Address2;
  ShortString<56> Address3;
  ShortString<56> Contact;
  ShortString<8> EntryDate;  // YYYYMMDD or 8 blanks
  ShortString<56> Remarks1;
  ShortString<56> Remarks2;
  ShortString<56> Remarks3;
  ShortString<7> Reserved1;  // 7 blanks; never shown or changed
  ShortString<7> Reserved2;

  int32_t Link() const;
  void SetLink(int32_t link);
};
static_assert(sizeof(ClientRecord) == kClientRecordSize);

// True when every byte of `r` is zero: a record the program never wrote (a
// data file extended by zeros, or a hole in a sparse one). It is no client,
// whatever its Link says; the program itself never writes one.
bool IsNeverWritten(const ClientRecord& r);

// True when `r` is a client in use: Link 0 and not IsNeverWritten.
inline bool IsClientInUse(const ClientRecord& r) { return r.Link() == 0 && !IsNeverWritten(r); }

// The thirteen fields the user sees, in the order of the entry form (and of
// the columns the command-line tool reads and writes).
enum class ClientField {
  kName, kRefNo, kBusinessPhone, kFaxPhone, kHomePhone, kAddress1, kAddress2,
  kAddress3, kContact, kEntryDate, kRemarks1, kRemarks2, kRemarks3,
};
inline constexpr int kClientFieldCount = 13;

// The field's name ("Name", "RefNo", "BusinessPhone", ... "Remarks3") and
// its capacity in characters.
const char* ClientFieldName(ClientField field);
size_t ClientFieldCapacity(ClientField field);
// The field's byte offset in the record (of its length byte).
size_t ClientFieldOffset(ClientField field);

// The field's text as stored (its counted characters).
std::string_view FieldText(const ClientRecord& record, ClientField field);
// Sets the field's text, cut to its capacity.
void SetFieldText(ClientRecord* record, ClientField field,
                  std::string_view text);

// Sets every text field to blanks at its full capacity (Reserved1 and
// Reserved2 included); the Link is left as it was.
void BlankRecord(ClientRecord* record);

// The name key: the name with a-z upper-cased (every other byte unchanged),
// cut to its first 8 characters.
std::string NameKey(std::string_view name);

// The three keys of a record, exactly as its indexes hold them.
struct ClientKeys {
  std::string ref_no;  // the RefNo field, 5 characters
  std::string date;    // the EntryDate field, 8 characters
  std::string name;    // NameKey of the Name field
};
ClientKeys KeysOf(const ClientRecord& record);

// The stored form of RefNo `n`: decimal, right-aligned in 5 characters.
std::string RefNoText(uint32_t n);

// The number a RefNo field holds, when it is blanks and digits only with at
// least one digit and no blank between digits; false otherwise. (The range
// 1..65535 is the caller's test.)
bool ParseRefNo(std::string_view field, uint32_t* n);

// The program-wide record buffers: the record that reads fill, the form
// edits and stores write; a copy that screens keep while they work; and the
// record number of `CurrentRecord` (also the result of every index search
// and step). Both buffers hold blank records (Link 0) from program start.
extern ClientRecord CurrentRecord;
extern ClientRecord SavedRecord;
extern int32_t CurrentRecNo;

// Moves of StepRecord.
enum StepMove : int { kStepPrevious = 0, kStepFirst = 1, kStepNext = 2, kStepLast = 3 };

// Moves through the index of `order` (0 name, 1 RefNo, 2 entry date, the
// numbering of SortField) of the current database and reads the record found
// into CurrentRecord, its number into CurrentRecNo. First and last start
// from the beginning or the end. EngineOk false, and CurrentRecord and
// CurrentRecNo unchanged, when there is no such entry. Order 3 (deleted
// records) has no index: nothing moves and record CurrentRecNo is read again
// (EngineOk false when that is no record of the file). Requires the current
// database open (database_files.h).
void StepRecord(int order, int move);

// Blanks both buffers (Link 0) and sets CurrentRecNo to 0.
void ResetRecordState();

}  // namespace folix

#endif  // FOLIX_STORE_CLIENT_RECORD_H_
