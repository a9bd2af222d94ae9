// The program defaults and the defaults file "Folix.def".
//
// Ten user settings live in one 116-byte record, the whole content of
// "Folix.def" in the working directory: the company name of the top line,
// the database to start with, the two message delays, the date format, the
// sort field, how RefNos are shown, the list output format, device and file
// name, and the DOS command of the utility menu. Start-up reads the file,
// or takes the built-in defaults when it is missing or shorter than one
// record, and `ApplyDefaults` copies the settings into the working state of
// the program. The defaults screen edits the record and writes the file.
#ifndef FOLIX_UTILITY_DEFAULTS_H_
#define FOLIX_UTILITY_DEFAULTS_H_

#include <cstdint>
#include <string>

#include "lists/defaults_record.h"

namespace folix {

// The defaults record of this run.
extern DefaultsRecord Defaults;

// Binds the defaults file to "Folix.def" of the current directory (an
// existing file of that name in any case), so that a later save writes the
// file of the directory that was current at start-up. Returns the bound
// path.
const std::string& BindDefaultsFile();

// Reads the first record of the bound defaults file into `Defaults`. True
// when a whole record was read; otherwise `Defaults` is left untouched and
// no file is written.
bool ReadDefaultsFile();

// Makes `record` the only record of the bound defaults file, by the safe
// rule of platform/safe_files.h (a crash leaves the old file or the new
// one). False when it cannot be written whole; the old file then stays.
bool WriteDefaultsFile(const DefaultsRecord& record = Defaults);

// Copies `Defaults` into the working settings: company name (top line),
// list file name, DOS command, the two delays, and the list settings
// (ApplyListDefaults: date format, sort field, RefNo leading zeros, list
// output format and device). A choice byte outside its range (a damaged file) is taken as 0,
// and a list file name that is no plain file name of the working directory
// (a directory, a drive, more than 8 + 3 characters) as "DEFAULT.LST"; its
// trailing blanks are dropped. The database name is not copied.
void ApplyDefaults();

// The database name of the defaults record without trailing blanks; "CLIENTS"
// when it is no plain name of up to 8 file-name characters (blank, or with a
// directory or a drive in it).
std::string DefaultDatabaseName();

// Built-in defaults in `Defaults` and the file unbound (for tests).
void ResetDefaultsState();

}  // namespace folix

#endif  // FOLIX_UTILITY_DEFAULTS_H_
