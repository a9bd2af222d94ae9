// The installer: sets FOLIX up in a folder of the user's choice.
//
// Run from the distribution folder (the one holding install, folix,
// folixdb, README and FOLIX.DOC), it asks whether the screen is monochrome
// or colour, shows its banners, asks for the destination folder (the
// user's FOLIX folder at first; without HOME, the current folder's, and it
// says so), has it confirmed, creates and enters it, copies the
// distribution files there in order, keeping their modification times and
// permission bits, and writes "Colors.def" with the chosen set. Run as
// installed on the system (PREFIX/lib/folix/install, the documents in
// PREFIX/share/doc/folix), it copies the documents the same way and writes
// in place of the programs "folix" and "folixdb" that start the system's
// own, so that an upgrade of the system's FOLIX reaches every folder.
// The whole 80 x 25 screen is its own: there is no top line.
//
// The destination folder is made with every missing folder above it. Each
// file is copied under a name of its own in the destination, created there
// without following links, and only once every copy and "Colors.def" are
// written are the copies renamed into place, so a link standing under a
// file's name is replaced, never written through, and an installation that
// fails leaves the destination as it was.
//
// The path is linear; every refusal or error ends the program. Esc at the
// first question ends it with nothing changed; Ctrl-C (or the terminal
// closed) at any question, Esc later, a destination that is the
// distribution folder itself, a folder that can be neither created nor
// entered, a missing distribution file and a copy that fails part way end
// in "Aborting Install!" with the start directory restored and what the
// run made taken away again: its copies not yet in place and the folders
// it created. The exit code is 0 when FOLIX was installed, 1 on every
// other way out.
#ifndef FOLIX_INSTALL_INSTALLER_H_
#define FOLIX_INSTALL_INSTALLER_H_

#include <string>
#include <vector>

namespace folix {

// The longest directory text the installer takes.
inline constexpr int kDirLength = 67;

// The distribution files, copied in this order under the same names: the
// programs, then the documents.
inline constexpr const char* kInstallFiles[] = {"folix", "folixdb", "README", "FOLIX.DOC"};
inline constexpr const char* kDocumentFiles[] = {"README", "FOLIX.DOC"};

// The current directory when the installer started.
extern std::string StartDir;
// The directory of the installer's own program, normalised.
extern std::string SourceDir;
// Where README and FOLIX.DOC are taken from: SourceDir in a distribution
// folder; PREFIX/share/doc/folix where FOLIX is installed on the system
// (SystemDocDir), and then the working folder gets launchers of the
// system's programs (install_launcher.h) instead of copies of them.
extern std::string DocDir;
// The destination directory, normalised once the user accepted it. Paths
// are kept as the system spells them (UTF-8); the screen shows them in
// code page 437.
extern std::string DestDir;
// 'M' or 'C', from the first question.
extern char ScreenType;

// A copy made in the destination and the name it is to take there.
struct UnplacedCopy {
  std::string made, dest;
};
// The copies not yet renamed into place, in order, and the folders this run
// made (outermost first): what an abort takes away.
extern std::vector<UnplacedCopy> UnplacedCopies;
extern std::vector<std::string> MadeDirs;

// The lines the installer's last screen said (an error, then "Aborting
// Install!" or "FOLIX is now installed"), in order. The program writes them
// to the terminal once the screen is given back, so that they stay readable.
extern std::vector<std::string> InstallOutcome;

// The whole installer on the installed platform. argv[0] is the path of the
// installer's own program; other arguments are ignored. Ends through
// ExitProgram on every path (0 installed, 1 not); the return value is never
// reached.
int InstallMain(int argc, char** argv);

// Ends the installation: "Aborting Install!" at (30, 14), the copies not
// yet in place removed and the folders this run made removed again where
// they are empty, the start directory made current again, the cursor
// shown, exit code 1.
[[noreturn]] void AbortInstall();

// Writes `text` (UTF-8, it may name paths) on the bottom line in light grey
// on black, over the whole screen's window, the rest of the line cleared;
// texts longer than the line are cut there. The whole text is kept in
// InstallOutcome.
void FatalStop(const std::string& text);

// Says that `dest` cannot be created, with the reason `rc` (a system error
// code, kIoOk for none) when there is one: "Cannot create DEST: REASON" by
// FatalStop; then AbortInstall.
[[noreturn]] void CannotCreate(const std::string& dest, int rc);

// A refusal before the installer aborts: the screen cleared, a bell, then
// `text` at (x, 12); the text is kept in InstallOutcome.
void ShowRefusal(int x, const std::string& text);

// Everything above back to its start (for tests).
void ResetInstallerState();

}  // namespace folix

#endif  // FOLIX_INSTALL_INSTALLER_H_
