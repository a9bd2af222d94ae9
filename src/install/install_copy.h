// Copying the distribution files into the destination.
#ifndef FOLIX_INSTALL_INSTALL_COPY_H_
#define FOLIX_INSTALL_INSTALL_COPY_H_

#include <string>

namespace folix {

// The copy buffer: 65521 bytes.
inline constexpr size_t kCopyBufferBytes = 65521;

// Copies the distribution file `name` from the folder `from` (SourceDir,
// or DocDir for the documents) to DestDir. A source that is missing (or
// cannot be read) gives "**** Error source file NAME does not exist ****"
// on a cleared screen and AbortInstall; the files copied before it stay.
void CopyOneFile(const std::string& from, const std::string& name);

// Copies `source` to `dest` with their modification time and permission
// bits (CopyWholeFile). A copy that fails part way says so on the bottom
// line: "Disk full trying to copying from SOURCE to DEST" when the disk
// took less than it was given, else what failed and why. The partial file
// is then removed and the installation aborted (AbortInstall).
void CopyFileData(const std::string& source, const std::string& dest);

}  // namespace folix

#endif  // FOLIX_INSTALL_INSTALL_COPY_H_
