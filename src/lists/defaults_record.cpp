// The record of the program defaults file (see defaults_record.h).
#include "lists/defaults_record.h"


#include <cstring>

#include "base/dates.h"
#include "base/strings.h"
#include "platform/small_files.h"
#include "lists/list_settings.h"

namespace folix {
namespace {

// Put together byte by byte, so the result doesn't depend on the byte order of the machine: DC 05
// gives 0x05DC = 1500.
uint16_t GetU16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

void PutU16(uint8_t* b, uint16_t v) {
  b[0] = static_cast<uint8_t>(v & 0xFF);
  b[1] = static_cast<uint8_t>(v >> 8);
}

// `value` when it is below `count`, else 0.
uint8_t Choice(uint8_t value, uint8_t count) { return value < count ? value : 0; }

}  // namespace

uint16_t DefaultsRecord::ErrorDelayMs() const { return GetU16(error_delay_bytes); }
void DefaultsRecord::SetErrorDelayMs(uint16_t ms) { PutU16(error_delay_bytes, ms); }
uint16_t DefaultsRecord::NoticeDelayMs() const { return GetU16(notice_delay_bytes); }
void DefaultsRecord::SetNoticeDelayMs(uint16_t ms) { PutU16(notice_delay_bytes, ms); }

void SetBuiltInDefaults(DefaultsRecord* record) {
  // Clears the bytes behind each string and sets every choice byte to 0, so it must come before
  // the Set calls.
  std::memset(record, 0, sizeof *record);
  record->Company.Set("UNKNOWN COMPANY" + std::string(30, ' '));
  record->Database.Set("CLIENTS");
  record->Reserved1.Set("ITEMS");
  record->Reserved2.Set("TRANS");
  record->ListFile.Set("DEFAULT.LST");
  record->DosCommand.Set(std::string(20, ' '));
  record->SetErrorDelayMs(1500);
  record->SetNoticeDelayMs(500);
}

bool ReadDefaultsRecord(const std::string& path, DefaultsRecord* out) {
  // Only a regular file counts; a FIFO, a directory or a link of that name
  // is no defaults file.
  std::string bytes;
  // A longer file is accepted, but only its first 116 bytes are used.
  if (ReadFileStart(path, sizeof(DefaultsRecord), &bytes) != FileStart::kRead ||
      bytes.size() < sizeof(DefaultsRecord)) {
    return false;
  }
  // Copied only once a whole record is in `bytes`, which keeps `out` untouched on failure. The
  // choice bytes arrive unchecked; ApplyListDefaults limits them.
  std::memcpy(static_cast<void*>(out), bytes.data(), sizeof(DefaultsRecord));
  return true;
}

void ApplyListDefaults(const DefaultsRecord& record) {
  CompanyName = record.Company.Text();
  DateFormat = Choice(record.DateFormatCode, 3);
  // Limited to 3 although the sort picker knows a fourth entry: a stored 3, "Deleted", becomes 0,
  // the name order.
  SortField = Choice(record.SortFieldCode, 3);
  // Any byte other than 1, such as 2, means spaces.
  RefNoZeros = record.RefNoFill == 1;
  OutputFormat = Choice(record.OutputFormatCode, 4);
  OutputDevice = Choice(record.OutputDeviceCode, 3);
}

}  // namespace folix
