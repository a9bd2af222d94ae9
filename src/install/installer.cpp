// The installer's main sequence and its two ways to end early.
#include "install/installer.h"

#include "base/cp437.h"
#include "base/state_reset.h"
#include "base/strings.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "install/install_copy.h"
#include "install/install_launcher.h"
#include "install/install_paths.h"
#include "platform/dos_dir.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/error_box.h"
#include "screen/keyboard.h"

namespace folix {

std::string StartDir;
std::string SourceDir;
std::string DocDir;
std::string DestDir;
char ScreenType = 'M';
std::vector<UnplacedCopy> UnplacedCopies;
std::vector<std::string> MadeDirs;
std::vector<std::string> InstallOutcome;

namespace {

const bool registered = RegisterStateReset(ResetInstallerState);

// The notice of the second banner box (at most 54 characters).
constexpr char kBannerNotice[] = "Sets FOLIX up in a folder, with the colours you choose";

// Reads keys, upper-cased, until one of `wanted`; extended keys (0 and a
// scan code) are passed over whole, so that an arrow key is never taken
// for the letter its scan code spells.
uint8_t ReadOneOf(std::string_view wanted) {
  for (;;) {
    uint8_t key = ReadKey();
    if (key == keys::kExtended) {
      ReadKey();
      continue;
    }
    key = UpperCaseChar(key);
    if (wanted.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

// A fatal engine error (too little memory at start-up) shows the engine's
// error box and waits for a key, as in the main program; then the installer
// ends with nothing installed.
void ShowReportInBox(const FatalReport& report) {
  ShowFatalErrorBox(report.code, report.text, report.file_name, report.record);
  ExitProgram(1);
}

// Ctrl-C at a question, or the terminal closed: the installation is
// aborted as with Esc.
void BreakInstall() {
  ClrScr();
  AbortInstall();
}

// Takes away what an aborted run made: its copies not yet in place, then
// the folders it created, innermost first, where nothing else was put in
// them meanwhile.
void RemoveWhatWasMade() {
  for (const UnplacedCopy& copy : UnplacedCopies) EraseDosFile(copy.made);
  UnplacedCopies.clear();
  ChangeDirectory(StartDir);
  for (auto dir = MadeDirs.rbegin(); dir != MadeDirs.rend(); ++dir) RemoveDirectory(*dir);
  MadeDirs.clear();
}

// Asks for the screen type; Esc ends the program at once.
void AskScreenType() {
  ClrScr();
  WriteAt(1, 25, "ESC - Exit Install");
  WriteAt(20, 12, "Is your screen (M)onochrome or (C)olor? ");
  const uint8_t key = ReadOneOf("MC\x1B");
  if (key == keys::kEsc) ExitProgram(1);
  ScreenType = static_cast<char>(key);
}

// The two banner boxes.
void ShowBanners() {
  MenuColors = false;
  BoxHeader.clear();
  DrawBox(22, 3, 60, 4, kSingleLine, false);
  WriteAt(25, 3, "Client Database Program FOLIX");
  DrawBox(14, 8, 69, 9, kSingleLine, false);
  WriteAt(15, 8, kBannerNotice);
  // The folder offered is no home folder's: say why.
  if (!HomeIsSet()) WriteAt(6, 11, "HOME is not set: the folder offered is in the current folder");
  WriteAt(1, 25, "Press ESC to exit install");
}

// Asks for the destination (the prompt above a field of kDirLength
// characters); Esc aborts. The field holds the path as typed, in code page
// 437; the system's paths are UTF-8. A default the screen cannot show
// exactly is offered in its short form. Leaves DestDir normalised.
void AskDestination() {
  BoxHeader = "INPUT DIRECTORY NAME";
  DrawBox(5, 13, 78, 15, kDoubleLine, false);
  WriteAt(6, 13, "Please enter directory in which to install FOLIX: ");
  std::string typed;
  if (!Utf8ToCp437(DefaultDestDir(), &typed)) typed = "~/FOLIX";
  MustEnter = true;
  EscPressed = false;
  EditField(6, 14, "", RepeatChar('C', kDirLength), typed);
  MustEnter = false;
  if (EscPressed) {
    ClrScr();
    AbortInstall();
  }
  DestDir = Cp437ToUtf8(TrimRightChar(' ', typed));
  NormalizeDir(DestDir);
}

// DestDir as it fits one row of the confirmation box: its end, after
// "...", when it is longer.
std::string ShownDestDir() {
  constexpr size_t kRoom = 71;
  const std::string shown = Utf8ToCp437Shown(DestDir);
  if (shown.size() <= kRoom) return shown;
  return "..." + shown.substr(shown.size() - (kRoom - 3));
}

// Shows the destination and waits for Enter (go on) or Esc (abort).
void ConfirmDestination() {
  GotoXY(1, 25);
  ClrEol();
  SetCursor(false);
  ClearBoxHeader();
  DrawBox(5, 17, 78, 20, kDoubleLine, false);
  WriteAt(6, 17, "Destination directory is: ");
  WriteAt(6, 18, ShownDestDir());
  WriteAt(6, 19, "To continue with installation press ENTER, ESC to abort");
  if (ReadOneOf("\r\x1B") == keys::kEsc) {
    ClrScr();
    AbortInstall();
  }
}

// Creates DestDir with the folders above it that are missing (it may exist
// already) and makes it the current directory; aborts when it can be
// neither created nor entered.
void EnterDestination() {
  MakeDirectories(DestDir, &MadeDirs);
  if (ChangeDirectory(DestDir) != 0) {
    ShowRefusal(20, "**** Error cannot create directory ****");
    AbortInstall();
  }
}

}  // namespace

// Clears the screen and writes a bell, then `text` at (x, 12), the way the
// installer reports a refusal before it aborts.
void ShowRefusal(int x, const std::string& text) {
  ClrScr();
  GotoXY(x, 12);
  Sound(220);  // the bell
  NoSound();
  WriteText(text);
  InstallOutcome.push_back(text);
}

int InstallMain(int argc, char** argv) {
  FatalReportHook = ShowReportInBox;
  InitEngine();
  InitScreenKit();
  ErrorDelay = 1500;
  StartDir = CurrentDirectory();
  SourceDir = FileNamePart(argc > 0 && argv[0] != nullptr ? argv[0] : "", kDirPart);
  NormalizeDir(SourceDir);
  DocDir = SystemDocDir(SourceDir);
  if (DocDir.empty()) DocDir = SourceDir;
  SetCursor(true);
  SetBreakVector(BreakInstall);
  SetTerminateHandler(BreakInstall);

  AskScreenType();
  SetDefaultColors(ScreenType);
  ShowBanners();
  AskDestination();
  if (SameDirectory(DestDir, SourceDir)) {
    ShowRefusal(10, "**** Error source and destination directory cannot be the same ****");
    AbortInstall();
  }
  ConfirmDestination();
  EnterDestination();

  ClrScr();
  WriteAt(30, 12, "Installing FOLIX");
  if (DocDir == SourceDir) {
    for (const char* name : kInstallFiles) CopyOneFile(SourceDir, name);
  } else {
    for (const char* name : kDocumentFiles) CopyOneFile(DocDir, name);
  }
  // A colours file that cannot be written is said, not passed over as a
  // success: FOLIX would start in colours the user did not choose.
  if (!WriteColorsFile()) {
    ShowRefusal(21, "**** Error cannot write Colors.def ****");
    AbortInstall();
  }
  PlaceCopies();
  // Each launcher is written whole under a name of its own and renamed
  // into place (safe_files.h), once the copies stand.
  if (DocDir != SourceDir) {
    for (const char* name : kLaunchedPrograms) WriteLauncher(name);
  }
  MadeDirs.clear();

  ClrScr();
  WriteAt(30, 12, "FOLIX is now installed");
  InstallOutcome.push_back("FOLIX is now installed in " + DestDir);
  GotoXY(1, 24);
  SetCursor(true);
  ExitProgram(0);
}

void AbortInstall() {
  WriteAt(30, 14, "Aborting Install!");
  InstallOutcome.push_back("Aborting Install!");
  GotoXY(1, 24);
  // Only this program's own directory changes back; on this system the
  // shell that started it keeps its own, so a failure here harms nothing.
  RemoveWhatWasMade();
  SetCursor(true);
  ExitProgram(1);
}

void CannotCreate(const std::string& dest, int rc) {
  const std::string reason = IoErrorText(rc);
  FatalStop("Cannot create " + dest + (reason.empty() ? "" : ": " + reason));
  AbortInstall();
}

void FatalStop(const std::string& text) {
  Window(1, 1, kScreenColumns, kScreenRows);
  SetTextAttr(0x07);
  const std::string shown = Utf8ToCp437Shown(text);
  for (int x = 1; x <= kScreenColumns; ++x) {
    const size_t i = static_cast<size_t>(x - 1);
    PokeCell(x, kScreenRows, i < shown.size() ? static_cast<uint8_t>(shown[i]) : ' ', 0x07);
  }
  GotoXY(1, kScreenRows);
  InstallOutcome.push_back(text);
}

void ResetInstallerState() {
  StartDir.clear();
  SourceDir.clear();
  DocDir.clear();
  DestDir.clear();
  ScreenType = 'M';
  UnplacedCopies.clear();
  MadeDirs.clear();
  InstallOutcome.clear();
}

}  // namespace folix
