// The installer (install, folix-install): sets FOLIX up in a folder of the user's choice, on the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "install/installer.h"
#include "platform/file_copy.h"
#include "platform/terminal_platform.h"
#include "platform/terminal_text.h"

namespace {

// Writes what the installer's last screen said, once the terminal is given
// back: the screen itself goes away with the program.
void WriteOutcome() {
  for (const std::string& line : folix::InstallOutcome) {
    std::printf("%s\n", folix::TextFor(STDOUT_FILENO, line).c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // The name the user started it by, for its texts: folix-install where FOLIX
  // is installed on the system, install in a distribution folder.
  const std::string invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "install";
  const std::string name = invoked.substr(invoked.rfind('/') + 1);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (FOLIX) %s\n", name.c_str(), FOLIX_VERSION);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: %s\n"
        "       %s --help | --version\n"
        "\n"
        "Sets FOLIX up in a folder of your choice: asks whether the screen is\n"
        "monochrome or colour and for the folder ($HOME/FOLIX offered), then\n"
        "writes the colours file Colors.def there and copies README and FOLIX.DOC.\n"
        "Run from a distribution folder it copies folix and folixdb from there\n"
        "too; where FOLIX is installed on the system, the folder gets a folix\n"
        "and a folixdb that start the system's programs instead. Start FOLIX in\n"
        "that folder.\n",
        name.c_str(), name.c_str());
    return 0;
  }
  // The distribution files lie beside the program itself, wherever it was
  // started from (also through a symbolic link).
  std::string self = folix::OwnProgramPath(invoked);
  char* args[] = {self.data(), nullptr};
  std::atexit(WriteOutcome);
  return folix::RunOnTerminal(1, args, folix::InstallMain, name);
}
