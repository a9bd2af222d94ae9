// FOLIX: the client database. Starts the program on the terminal; --help
// and --version answer on standard output without touching the terminal.
#include <cstdio>
#include <cstring>

#include "platform/terminal_platform.h"
#include "shell/folix_main.h"

namespace {

const char kHelp[] =
    "usage: folix [D | NAME]\n"
    "       folix --help | --version\n"
    "\n"
    "FOLIX is a full-screen client database for small businesses. It keeps\n"
    "its databases and settings in the current directory: start it in the\n"
    "folder that holds them (the one the installer set up).\n"
    "\n"
    "  (none)   the opening screen: choose, create or open a database\n"
    "  D        open the default database named in the program defaults\n"
    "  NAME     open the database NAME (NAME.DBC and its index files)\n"
    "\n"
    "Environment:\n"
    "  FOLIX_PRINTER        command the printer output is piped to\n"
    "                       (default: lp, when lp is installed)\n"
    "  FOLIX_PRINT_FORMAT   what the printer gets: pdf (the default), text\n"
    "                       (UTF-8) or pc (code page 437, CR LF, lp -o raw)\n"
    "  FOLIX_PAPER          a4 or letter for PDF lists (else /etc/papersize)\n"
    "  FOLIX_LABEL_SHEET    L7160, L7163, 5160, 5163 or continuous\n"
    "  FOLIX_LIST_ENCODING  cp437 makes list files DOS text (code page 437,\n"
    "                       CR LF) instead of UTF-8\n"
    "  NO_COLOR             show the monochrome screen\n"
    "  COMSPEC, SHELL       the shell of the utility menu's DOS command\n"
    "\n"
    "The terminal must be at least 80 x 25. The manual is FOLIX.DOC (and\n"
    "man folix).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("folix %s\n", FOLIX_VERSION);
    return 0;
  }
  return folix::RunOnTerminal(argc, argv, folix::FolixMain);
}
