// Reading the start of a small file: a settings file, a list format file or
// the header of a database file, looked at before it is opened for work.
//
// The file is found as a DOS name (dos_names.h) and must be a regular file
// of that name: a symbolic link is not followed, and a FIFO, directory or
// device standing there is refused without waiting on it.
#ifndef FOLIX_PLATFORM_SMALL_FILES_H_
#define FOLIX_PLATFORM_SMALL_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

enum class FileStart {
  kRead,        // a regular file: its first bytes were read
  kCannotOpen,  // missing, unreadable, or a link
  kNotRegular,  // a FIFO, directory or device of that name
};

// Reads up to `limit` bytes from the start of file `name` into `bytes` and
// its whole size into `size` (when given). A read that fails part way keeps
// what was read before it.
FileStart ReadFileStart(std::string_view name, size_t limit, std::string* bytes,
                        int64_t* size = nullptr);

// Why the settings file `name`, which should hold at least `want` bytes,
// was not used: empty when nothing stands under its name (the program then
// runs on its defaults without a word), otherwise a short reason to follow
// the name: "is a folder", "is a link", "is not a regular file", "cannot be
// read: REASON", "is too short (N of WANT bytes)", or, for a file read
// whole, "holds settings out of range".
std::string SettingsFileTrouble(std::string_view name, size_t want);

}  // namespace folix

#endif  // FOLIX_PLATFORM_SMALL_FILES_H_
