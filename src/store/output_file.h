// The one door through which the program writes a file for the user: a
// list file of FOLIX, `folixdb list -o`, and any other output to a named
// file. It never writes over the program's own files:
//
//   - a name with a database file's extension (.DBC, .IXR, .IXD, .IXN, in
//     any case), whatever database it belongs to;
//   - the settings files (Folix.def, Colors.def, the list format files);
//   - a file that is one of those under another name (a hard link, or a
//     link the name box follows), by its identity on disk: the database and
//     settings files of the working directory and of the output's
//     directory, and the open current database's files.
//
// The file is opened without following a symbolic link and without waiting
// on a FIFO; only a regular file is written, and what was opened is checked
// before a byte of it is cut or written.
#ifndef FOLIX_STORE_OUTPUT_FILE_H_
#define FOLIX_STORE_OUTPUT_FILE_H_

#include <string_view>

#include "platform/dos_text.h"

namespace folix {

// True when `name` (trailing blanks ignored) names a kept file by its name
// alone: a database file's extension or a settings file's name, in any
// case. False for an empty name and for CON, PRN and the other devices.
bool IsKeptFileName(std::string_view name);

// True when `name` names a kept file by name, or leads (links followed) to
// a file that is one by its identity. What a screen asks of a typed name.
bool IsKeptFile(std::string_view name);

// What OpenOutputFile did.
enum class OutputOpen : uint8_t {
  kOpened,      // open for writing
  kKeptFile,    // one of the kept files above: untouched
  kNotRegular,  // a symbolic link, FIFO, device or directory: untouched
  kFailed,      // could not be opened (the I/O result in the file)
};

// Binds `f` to the disk file `name` and opens it for writing by `mode`
// through the rules above. On anything but kOpened `f` is closed and the
// file as it was.
OutputOpen OpenOutputFile(TextFile& f, std::string_view name, OutputMode mode);

}  // namespace folix

#endif  // FOLIX_STORE_OUTPUT_FILE_H_
