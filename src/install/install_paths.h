// The installer's directory texts: the default destination, normalising a
// typed directory, joining a directory and a file name, and telling whether
// two directories are one.
#ifndef FOLIX_INSTALL_INSTALL_PATHS_H_
#define FOLIX_INSTALL_INSTALL_PATHS_H_

#include <string>
#include <string_view>

namespace folix {

// The destination offered first: the folder FOLIX in the user's home
// ($HOME/FOLIX; without HOME, in the current directory, and HomeIsSet
// tells) as a full path.
// When the full path would not fit the field's kDirLength characters, the
// short form "~/FOLIX" (without HOME: "FOLIX").
std::string DefaultDestDir();

// True when HOME names the user's home folder (set and not empty).
bool HomeIsSet();

// Where the installer finds README and FOLIX.DOC when FOLIX is installed
// on the system rather than handed over as a distribution folder: the
// installer lies in PREFIX/lib/folix (`source_dir`) beside the programs,
// and the documents are in PREFIX/share/doc/folix. That folder when
// `source_dir` is laid out so, holds no README of its own, and the
// documents' folder holds one; otherwise empty (a distribution folder
// holds everything itself).
std::string SystemDocDir(std::string_view source_dir);

// Replaces `dir` with its full path: a leading "~" stands for the home
// folder ($HOME), a relative path is taken against the current directory,
// "." and ".." and doubled separators are resolved ("\" counts as "/"), and
// existing components are found whatever their case, as every file name of
// the program is. The root stays "/"; any other path loses a trailing "/".
// Symbolic links are kept as typed.
void NormalizeDir(std::string& dir);

// `dir`, then "/" unless it already ends with one, then `name`.
std::string JoinPath(std::string_view dir, std::string_view name);

// True when `a` and `b` name one directory: equal as texts, or both exist
// and have the same real path (through any symbolic link).
bool SameDirectory(std::string_view a, std::string_view b);

}  // namespace folix

#endif  // FOLIX_INSTALL_INSTALL_PATHS_H_
