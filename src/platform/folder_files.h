// The files of a folder that other programs share, such as an address
// book's folder of cards (one file a card): listed and read by their exact
// names, which have case, never through a link, and never waiting on a
// FIFO or a device that stands among them.
#ifndef FOLIX_PLATFORM_FOLDER_FILES_H_
#define FOLIX_PLATFORM_FOLDER_FILES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/small_files.h"

namespace folix {

// What a folder holds under names ending in `suffix`.
struct FolderListing {
  std::vector<std::string> files;   // regular files, sorted by name
  std::vector<std::string> others;  // links, folders, FIFOs, devices of such a name
};

// Lists folder `dir`. False, with `error` (the system's words), when it
// cannot be read.
bool ListFolder(std::string_view dir, std::string_view suffix, FolderListing* listing,
                std::string* error);

// Reads the regular file at exactly `path`, up to `limit` bytes, into
// `bytes`; `size` receives its whole size. A link, FIFO, directory or
// device is not opened (kCannotOpen for a link, kNotRegular for the rest);
// a read that fails part way gives kCannotOpen and no bytes, so that a
// file is never taken for what a part of it says.
FileStart ReadFolderFile(std::string_view path, size_t limit, std::string* bytes, size_t* size);

// Makes folder `dir` when nothing stands there; true when a folder is
// there afterwards (a link to a folder counts).
bool MakeFolder(std::string_view dir, std::string* error);

}  // namespace folix

#endif  // FOLIX_PLATFORM_FOLDER_FILES_H_
