// install: sets FOLIX up in a folder of the user's choice, on the terminal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "install/installer.h"
#include "platform/file_copy.h"
#include "platform/terminal_platform.h"

namespace {

// Writes what the installer's last screen said, once the terminal is given
// back: the screen itself goes away with the program.
void WriteOutcome() {
  for (const std::string& line : folix::InstallOutcome) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("install (FOLIX) %s\n", FOLIX_VERSION);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: install\n"
        "\n"
        "Sets FOLIX up in a folder of your choice: asks whether the screen is\n"
        "monochrome or colour and for the folder, then copies folix, folixdb,\n"
        "README and FOLIX.DOC there from the folder this program lies in and\n"
        "writes the colours file Colors.def. Start FOLIX in that folder.\n");
    return 0;
  }
  // The distribution files lie beside the program itself, wherever it was
  // started from (also through a symbolic link).
  std::string self = folix::OwnProgramPath(argc > 0 && argv[0] != nullptr ? argv[0] : "install");
  char* args[] = {self.data(), nullptr};
  std::atexit(WriteOutcome);
  return folix::RunOnTerminal(1, args, folix::InstallMain);
}
