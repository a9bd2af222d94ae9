// Copying the distribution files into the destination.
#include "install/install_copy.h"

#include "engine/engine_error.h"
#include "install/install_paths.h"
#include "install/installer.h"
#include "platform/dos_dir.h"
#include "platform/dos_file.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/video.h"

namespace folix {

namespace {

// What the bottom line says about a failed copy.
std::string CopyFailureText(const CopyResult& r, const std::string& source, const std::string& dest) {
  // Only a write that came up short is reported as a full disk; a write that failed with another
  // code falls to the default case below and gets that code's text.
  if (r.failed == CopyStep::kWrite && r.io_result == kIoShortWrite) {
    return "Disk full trying to copying from " + source + " to " + dest;
  }
  std::string what;
  switch (r.failed) {
    case CopyStep::kOpenSource: what = "Cannot open " + source; break;
    // Returns at once, so no reason is appended to this message.
    case CopyStep::kSameFile: return "Cannot copy " + source + " onto itself as " + dest;
    case CopyStep::kCreateTarget: what = "Cannot create " + dest; break;
    case CopyStep::kRead: what = "Error reading " + source; break;
    default: what = "Error writing " + dest; break;
  }
  const std::string reason = IoErrorText(r.io_result);
  return what + (reason.empty() ? "" : ": " + reason);
}

}  // namespace


// AbortInstall does not return, so the copy at the end runs only for a source that was found; a
// missing one never reaches the bottom-line messages of CopyFileData.
void CopyOneFile(const std::string& from, const std::string& name) {
  const std::string source = JoinPath(from, name);
  const std::string dest = JoinPath(DestDir, name);
  if (!FileExists(source)) {
    ShowRefusal(15, "**** Error source file " + name + " does not exist ****");
    AbortInstall();
  }
  CopyFileData(source, dest);
}

void CopyFileData(const std::string& source, const std::string& dest) {
  // A folder under the file's name is found before anything is written.
  if (const int rc = MayMoveIntoPlace(dest); rc != kIoOk) CannotCreate(dest, rc);
  std::string made;
  const CopyResult r = CopyToFreshFile(source, dest, kCopyBufferBytes, &made);
  if (r.ok()) {
    // From here the queue answers for the new file: PlaceCopies renames it, or AbortInstall erases
    // it through this entry.
    UnplacedCopies.push_back({made, dest});
    return;
  }
  FatalStop(CopyFailureText(r, source, dest));
  AbortInstall();
}

void PlaceCopies() {
  while (!UnplacedCopies.empty()) {
    const UnplacedCopy& copy = UnplacedCopies.front();
    if (const int rc = MoveIntoPlace(copy.made, copy.dest); rc != kIoOk) CannotCreate(copy.dest, rc);
    // An entry leaves the queue only after its rename succeeded. With four queued and the second
    // failing, entries two to four are still listed, so AbortInstall erases their new files.
    UnplacedCopies.erase(UnplacedCopies.begin());
  }
}

}  // namespace folix
