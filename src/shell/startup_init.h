// The start-up initialisation of the program.
#ifndef FOLIX_SHELL_STARTUP_INIT_H_
#define FOLIX_SHELL_STARTUP_INIT_H_

#include <string>
#include <vector>

namespace folix {

// Called once by start-up, after InitScreenKit and the first SaveScreen and
// before the first screen is painted. In this order: reads "Colors.def" and
// "Folix.def" (built-in defaults when it is missing or short; no file is
// written) and applies the defaults; sets the start values of the list
// format, the pick lists, the message row and the remembered menu entries;
// switches the top line and its clock on (drawn at once, without the pause
// that TopLineOn makes: the caller waits once the first screen is painted);
// sets the start values of the
// boxes, the list ranges and flags, the field editor and the backup name,
// and marks no database open; makes Shutdown the engine's fatal-error hook
// and CtrlBreakHandler the break handler (saving the vector found), and
// makes SIGTERM and SIGHUP end the program through Shutdown; appends
// "{FOLIX} " to the PROMPT of the program's environment; loads list format
// 0; blanks the current record and the search record; selects the normal
// colour and hides the cursor.
void StartupInit();

// What StartupInit found wrong with a settings file that stands in the
// working directory but could not be used, one line a file ("Folix.def is
// too short (2 of 116 bytes): built-in defaults used"); empty when every
// file was read or is simply missing.
extern std::vector<std::string> SettingsTrouble;

// Says each line of SettingsTrouble once as an error notice on the message
// line (with the bell, for ErrorDelay), then forgets them. Called by start-up
// once the first screen is painted.
void ReportSettingsTrouble();

}  // namespace folix

#endif  // FOLIX_SHELL_STARTUP_INIT_H_
