// The program defaults: the built-in values, the defaults file and copying
// the settings into the working state.
#include "utility/defaults.h"


#include <cstring>

#include "base/dates.h"
#include "base/state_reset.h"
#include "input/field_editor.h"
#include "input/field_masks.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "platform/dos_file.h"
#include "platform/dos_dir.h"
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
std::string WorkingDirectory() {
  const std::string dir = CurrentDirectory();
  return dir.empty() ? std::string(".") : dir;
}

}  // namespace

const std::string& BindDefaultsFile() {
  bound_path = ResolveDosName(WorkingDirectory() + "/" + kDefaultsFileName);
  return bound_path;
}

bool ReadDefaultsFile() {
  if (bound_path.empty()) BindDefaultsFile();
  return ReadDefaultsRecord(bound_path, &Defaults);
}

bool WriteDefaultsFile(const DefaultsRecord& record) {
  if (bound_path.empty()) BindDefaultsFile();
  // Replaced whole (never into a FIFO, a link or a device): a crash leaves
  // the old defaults or the new ones, never a cut file.
  return WriteFileSafely(bound_path, std::string_view(reinterpret_cast<const char*>(&record),
                                                      sizeof record)) == kIoOk;
}

void ApplyDefaults() {
  OutputFileName = PlainNameOr(Defaults.ListFile.View(), 8, 3, "DEFAULT.LST");
  DosCommand = Defaults.DosCommand.Text();
  ErrorDelay = Defaults.ErrorDelayMs();
  NoticeDelay = Defaults.NoticeDelayMs();
  ApplyListDefaults(Defaults);
}

std::string DefaultDatabaseName() {
  return PlainNameOr(Defaults.Database.View(), 8, 0, "CLIENTS");
}

void ResetDefaultsState() {
  SetBuiltInDefaults(&Defaults);
  bound_path.clear();
}

}  // namespace folix
