// The files a list must never be written to.
#include "listing/list_file_guard.h"

#include <string>

#include "base/strings.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "screen/colors.h"
#include "store/database_files.h"
#include "lists/list_format.h"

namespace folix {

namespace {

constexpr char kDefaultsFile[] = "Folix.def";  // the program defaults

// The base name of the current database, from its data file's binding
// ("SHOP.DBC" gives "SHOP"); empty when none is bound.
std::string CurrentBase() {
  const std::string& bound = ClientData.file.name;
  const size_t dot = bound.rfind('.');
  return dot == std::string::npos ? bound : bound.substr(0, dot);
}

// True when `name` is a file of the database `base` by name.
bool IsDatabaseFileName(std::string_view name, const std::string& base) {
  if (base.empty()) return false;
  for (const std::string& file : {DataFileName(base), RefIndexFileName(base), DateIndexFileName(base),
                                  NameIndexFileName(base)}) {
    if (SameDosName(name, file)) return true;
  }
  return false;
}

// True when `name` leads to one of the current database's open files.
bool IsOpenDatabaseFile(std::string_view name) {
  return NamesOpenFile(name, ClientData.file) || NamesOpenFile(name, RefIndex.file) ||
         NamesOpenFile(name, DateIndex.file) || NamesOpenFile(name, NameIndex.file);
}

// True when `name` is a settings file of the program.
bool IsSettingsFileName(std::string_view name) {
  if (SameDosName(name, kDefaultsFile) || SameDosName(name, kColorsFileName)) return true;
  for (char d = '0'; d <= '9'; ++d) {
    if (SameDosName(name, ListPositionsFileName(d)) || SameDosName(name, ListTextsFileName(d))) return true;
  }
  return false;
}

}  // namespace

bool IsKeptFile(std::string_view name) {
  const std::string trimmed = TrimRightChar(' ', name);
  if (trimmed.empty()) return false;
  return IsSettingsFileName(trimmed) || IsDatabaseFileName(trimmed, CurrentBase()) ||
         IsOpenDatabaseFile(trimmed);
}

}  // namespace folix
