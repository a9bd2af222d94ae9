// DOS file names on a POSIX file system.
//
// DOS names have no case: the program builds a name such as "CLIENTS.DBC"
// and expects to find the file whether it lies on disk as "clients.dbc",
// "Clients.DBC" or exactly as built. A file the program creates gets the
// name exactly as built. Wildcard searches ("*.DBC", "LSTCFMT?.DEF") follow
// the matching of the DOS directory search, again without regard to case.
#ifndef FOLIX_PLATFORM_DOS_NAMES_H_
#define FOLIX_PLATFORM_DOS_NAMES_H_

#include <string>
#include <string_view>

namespace folix {

// Returns the path of the existing file or directory that `name` denotes
// when case is ignored: `name` itself when it exists as spelt; otherwise
// each path component that does not exist as spelt is looked up in its
// directory without regard to ASCII case (the first match in byte order of
// the names on disk wins). From the first component that matches nothing
// on, the name is kept exactly as built, so a file created under the result
// gets the name as the program built it, in the directory found.
// Only "/" separates path components.
std::string ResolveDosName(std::string_view name);

// True when `a` and `b` are equal ignoring ASCII case (DOS upper-cases only
// a-z in names).
bool SameDosName(std::string_view a, std::string_view b);

// True when the file name `name` (no directory part) matches the DOS
// wildcard `pattern`, ignoring ASCII case.
//
// Both are split at their last dot into a base and an extension (a name
// without a dot has an empty extension). The bases are matched against each
// other and the extensions against each other: "?" matches any one
// character or the end of the field, "*" matches the rest of the field (what
// follows it in the field is ignored, as DOS does), every other character
// matches itself. "*.*" therefore matches every name, with or without a dot;
// "*.DBC" matches "clients.dbc"; "CLIENTS.*" matches "CLIENTS" and
// "Clients.Ixr"; "*" alone matches only names without an extension.
// Names of any length are matched; nothing is cut to 8.3.
bool DosWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_NAMES_H_
