// The program defaults: the built-in values, the defaults file and copying
// the settings into the working state.
#include "utility/defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "base/dates.h"
#include "base/state_reset.h"
#include "input/field_editor.h"
#include "input/field_masks.h"
#include "input/messages.h"
#include "listing/list_settings.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/safe_files.h"
#include "records/top_line.h"
#include "utility/utility_state.h"

namespace folix {

DefaultsRecord Defaults;

namespace {

// The defaults file as bound at start-up; empty until bound.
std::string bound_path;

const bool registered = RegisterStateReset(ResetDefaultsState);

uint16_t GetU16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

void PutU16(uint8_t* b, uint16_t v) {
  b[0] = static_cast<uint8_t>(v & 0xFF);
  b[1] = static_cast<uint8_t>(v >> 8);
}

// `value` when it is below `count`, else 0.
uint8_t Choice(uint8_t value, uint8_t count) { return value < count ? value : 0; }

// `text` without trailing blanks when it is a plain file name of the
// working directory, as the defaults screen's name masks store one: 1 to
// `max_name` file-name characters, then (when `max_ext` is not 0) perhaps a
// point and up to `max_ext` more; else `fallback`. A defaults file from
// elsewhere cannot make the program read or write outside the working
// directory.
std::string PlainNameOr(std::string_view text, size_t max_name, size_t max_ext,
                        const char* fallback) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t point = max_ext > 0 ? text.find('.') : std::string_view::npos;
  std::string_view name = text.substr(0, point);
  std::string_view ext =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto plain = [](std::string_view part) {
    for (char c : part) {
      if (!IsFileNameChar(static_cast<uint8_t>(c))) return false;
    }
    return true;
  };
  if (name.empty() || name.size() > max_name || ext.size() > max_ext || !plain(name) ||
      !plain(ext)) {
    return fallback;
  }
  return std::string(text);
}

// The current directory, or "." when it cannot be found.
std::string CurrentDirectory() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return ".";
  return buf;
}

}  // namespace

uint16_t DefaultsRecord::ErrorDelayMs() const { return GetU16(error_delay_bytes); }
void DefaultsRecord::SetErrorDelayMs(uint16_t ms) { PutU16(error_delay_bytes, ms); }
uint16_t DefaultsRecord::NoticeDelayMs() const { return GetU16(notice_delay_bytes); }
void DefaultsRecord::SetNoticeDelayMs(uint16_t ms) { PutU16(notice_delay_bytes, ms); }

void SetBuiltInDefaults(DefaultsRecord* record) {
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

const std::string& BindDefaultsFile() {
  bound_path = ResolveDosName(CurrentDirectory() + "/" + kDefaultsFileName);
  return bound_path;
}

bool ReadDefaultsFile() {
  if (bound_path.empty()) BindDefaultsFile();
  // Only a regular file counts; a FIFO or a directory of that name is no
  // defaults file (and the open must not wait on a FIFO).
  int fd = open(bound_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  DefaultsRecord record;
  size_t got = 0;
  while (got < sizeof record) {
    ssize_t n = read(fd, reinterpret_cast<char*>(&record) + got, sizeof record - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got < sizeof record) return false;
  Defaults = record;
  return true;
}

bool WriteDefaultsFile() {
  if (bound_path.empty()) BindDefaultsFile();
  // Replaced whole (never into a FIFO, a link or a device): a crash leaves
  // the old defaults or the new ones, never a cut file.
  return WriteFileSafely(bound_path, std::string_view(reinterpret_cast<const char*>(&Defaults),
                                                      sizeof Defaults)) == kIoOk;
}

void ApplyDefaults() {
  CompanyName = Defaults.Company.Text();
  OutputFileName = PlainNameOr(Defaults.ListFile.View(), 8, 3, "DEFAULT.LST");
  DosCommand = Defaults.DosCommand.Text();
  ErrorDelay = Defaults.ErrorDelayMs();
  NoticeDelay = Defaults.NoticeDelayMs();
  DateFormat = Choice(Defaults.DateFormatCode, 3);
  SortField = Choice(Defaults.SortFieldCode, 3);
  RefNoZeros = Defaults.RefNoFill == 1;
  OutputFormat = Choice(Defaults.OutputFormatCode, 4);
  OutputDevice = Choice(Defaults.OutputDeviceCode, 3);
}

std::string DefaultDatabaseName() {
  return PlainNameOr(Defaults.Database.View(), 8, 0, "CLIENTS");
}

void ResetDefaultsState() {
  SetBuiltInDefaults(&Defaults);
  bound_path.clear();
}

}  // namespace folix
