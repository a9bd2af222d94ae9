// The launchers of a working folder (see install_launcher.h).
#include "install/install_launcher.h"

#include "base/strings.h"
#include "engine/engine_error.h"
#include "install/install_paths.h"
#include "install/installer.h"
#include "platform/dos_file.h"
#include "platform/safe_files.h"

namespace folix {

std::string LauncherScript(const std::string& program) {
  const std::string quoted = ShellQuoted(program);
  // The quoted path appears only in the assignment; later lines use "$program" in double quotes,
  // so spaces in it do not split it. exec puts the program in the shell's place, so the caller
  // gets its exit status.
  return "#!/bin/sh\n"
         "# Starts FOLIX as installed on this system, in the folder it is started\n"
         "# in. Written by folix-install; the program itself is the system's.\n"
         "program=" + quoted + "\n"
         "if [ ! -x \"$program\" ]; then\n"
         "  echo \"$0: FOLIX is no longer installed on this system ($program is missing)\" >&2\n"
         "  exit 127\n"
         "fi\n"
         "exec \"$program\" \"$@\"\n";
}

void WriteLauncher(const std::string& name) {
  const std::string dest = JoinPath(DestDir, name);
  // The script names the program in SourceDir but is itself written to DestDir, so both must be
  // set before the call.
  const int rc = WriteFileSafely(dest, LauncherScript(JoinPath(SourceDir, name)), 0755);
  if (rc != kIoOk) CannotCreate(dest, rc);
}

}  // namespace folix
