// The record of the program defaults file "Folix.def", and the list
// settings it gives.
//
// Ten user settings live in one 116-byte record, the whole content of the
// file: the company name of the top line, the database to start with, the
// two message delays, the date format, the sort field, how RefNos are shown,
// the list output format, device and file name, and the DOS command of the
// utility menu. The program keeps the record of its run in utility/defaults.h;
// folixdb reads the file for the settings of its lists.
#ifndef FOLIX_LISTS_DEFAULTS_RECORD_H_
#define FOLIX_LISTS_DEFAULTS_RECORD_H_

#include <cstdint>
#include <string>

#include "base/program_files.h"
#include "base/short_string.h"

namespace folix {

inline constexpr size_t kDefaultsRecordSize = 116;

// The defaults record, byte for byte as the file holds it (numbers
// little-endian, strings length-prefixed).
struct DefaultsRecord {
  ShortString<45> Company;       // 0: top line company name
  ShortString<8> Database;       // 46: the database to start with
  ShortString<8> Reserved1;      // 55: written and read, not used ("ITEMS")
  ShortString<8> Reserved2;      // 64: likewise ("TRANS")
  ShortString<12> ListFile;      // 73: the list output file name
  ShortString<20> DosCommand;    // 86: utility menu entry 8; blank = shell
  uint8_t error_delay_bytes[2];  // 107: error message delay, ms
  uint8_t notice_delay_bytes[2]; // 109: message delay, ms
  uint8_t DateFormatCode;        // 111: 0 MM-DD-YY, 1 DD-MM-YY, 2 YY-MM-DD
  uint8_t SortFieldCode;         // 112: 0 name, 1 RefNo, 2 entry date
  uint8_t RefNoFill;             // 113: 0 spaces, 1 zeros
  uint8_t OutputFormatCode;      // 114: 0 Line, 1 Label1, 2 Label2, 3 DefFmt
  uint8_t OutputDeviceCode;      // 115: 0 screen, 1 printer, 2 file

  uint16_t ErrorDelayMs() const;
  void SetErrorDelayMs(uint16_t ms);
  uint16_t NoticeDelayMs() const;
  void SetNoticeDelayMs(uint16_t ms);
};
static_assert(sizeof(DefaultsRecord) == kDefaultsRecordSize);

// Fills `record` with the built-in defaults: "UNKNOWN COMPANY" blank-filled
// to 45, "CLIENTS", "ITEMS", "TRANS", "DEFAULT.LST", 20 blanks, 1500 ms,
// 500 ms and every choice 0. Bytes behind each string are zero.
void SetBuiltInDefaults(DefaultsRecord* record);

// Reads the first record of the regular file `path` into `record`. True
// when a whole record was read; otherwise `record` is left untouched (a
// FIFO or a directory of that name is no defaults file, and is never waited
// on).
bool ReadDefaultsRecord(const std::string& path, DefaultsRecord* record);

// Copies the list settings of `record` into the working state: the company
// name (CompanyName), the date
// format, the sort field, the RefNo leading zeros (exactly when the byte is
// 1), the list output format and device. A choice byte outside its range (a
// damaged file) is taken as 0.
void ApplyListDefaults(const DefaultsRecord& record);

}  // namespace folix

#endif  // FOLIX_LISTS_DEFAULTS_RECORD_H_
