// The programs of a working folder set up from FOLIX installed on the
// system: small scripts that start the system's programs, so that the
// folder never holds copies that an upgrade or a removal would leave behind.
#ifndef FOLIX_INSTALL_INSTALL_LAUNCHER_H_
#define FOLIX_INSTALL_INSTALL_LAUNCHER_H_

#include <string>

namespace folix {

// The programs a working folder gets a launcher for.
inline constexpr const char* kLaunchedPrograms[] = {"folix", "folixdb"};

// The text of the script that starts `program` (a full path) with the
// arguments it was given, in the folder it is started in; when the program
// is gone (FOLIX removed from the system) it says so on standard error and
// ends with exit code 127. The path is quoted for the shell, whatever it
// holds.
std::string LauncherScript(const std::string& program);

// Writes the launcher of program `name` of SourceDir into DestDir under
// that name, executable, replacing a copy an earlier installation left
// (safe_files.h: written whole under a temporary name, never through a
// link). A failure is said on the bottom line and the installation aborted
// (AbortInstall).
void WriteLauncher(const std::string& name);

}  // namespace folix

#endif  // FOLIX_INSTALL_INSTALL_LAUNCHER_H_
