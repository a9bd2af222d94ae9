// Copying the distribution files into the destination.
#ifndef FOLIX_INSTALL_INSTALL_COPY_H_
#define FOLIX_INSTALL_INSTALL_COPY_H_

#include <string>

namespace folix {

// The copy buffer: 65521 bytes.
inline constexpr size_t kCopyBufferBytes = 65521;

// Copies the distribution file `name` from SourceDir into DestDir under a
// name of its own there (CopyFileData). A source that is missing (or cannot
// be read) gives "**** Error source file NAME does not exist ****" on a
// cleared screen and AbortInstall.
void CopyOneFile(const std::string& name);

// Copies `source` into a new file beside `dest` with its modification time
// and permission bits (CopyToFreshFile), to be put in place by
// PlaceCopies; the new file is kept in UnplacedCopies. A copy that fails
// part way says so on the bottom line: "Disk full trying to copying from
// SOURCE to DEST" when the disk took less than it was given, else what
// failed and why; the installation is then aborted (AbortInstall), which
// takes away what the copy left.
void CopyFileData(const std::string& source, const std::string& dest);

// Renames every copy of UnplacedCopies over its destination name: a link
// standing there is replaced, never followed. One that cannot be put in
// place (a folder stands there) is said on the bottom line and the
// installation aborted.
void PlaceCopies();

}  // namespace folix

#endif  // FOLIX_INSTALL_INSTALL_COPY_H_
