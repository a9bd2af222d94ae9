// FOLIX: the client database. Starts the program on the terminal; --help
// and --version answer on standard output without touching the terminal.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/shown_text.h"
#include "platform/terminal_platform.h"
#include "platform/terminal_text.h"
#include "shell/folix_main.h"
#include "shell/shutdown.h"

namespace {

const char kUsage[] =
    "usage: folix [D | NAME]\n"
    "       folix --help | --version\n";

const char kHelp[] =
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
    "  LANG, LC_ALL, ...    the terminal's character set: UTF-8, or another\n"
    "                       such as ISO-8859-1 (C and POSIX count as UTF-8)\n"
    "\n"
    "The terminal must be at least 80 x 25. The manual is FOLIX.DOC (and\n"
    "man folix).\n";

// Prints `problem` and the usage on standard error; the exit code of a
// wrong command line.
int UsageError(const char* program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", program, problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "folix";
  // Options first; "--" ends them, so that a database may be named "-A".
  const bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
  const bool version = argc > 1 && std::strcmp(argv[1], "--version") == 0;
  const bool end_of_options = argc > 1 && std::strcmp(argv[1], "--") == 0;
  const int first = help || version || end_of_options ? 2 : 1;
  if (!help && !version && !end_of_options && argc > 1 && argv[1][0] == '-' &&
      argv[1][1] != '\0') {
    return UsageError(program, "unknown option " + folix::QuotedText(argv[1]));
  }
  const int names = help || version ? 0 : 1;
  if (argc - first > names) {
    return UsageError(program, "unexpected argument " + folix::QuotedText(argv[first + names]));
  }
  if (help) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (version) {
    std::printf("folix %s\n", FOLIX_VERSION);
    return 0;
  }
  // What the program has to tell comes after the terminal is given back
  // (handlers run in reverse order: the terminal's, registered later, first).
  static const char* name = program;
  std::atexit([] {
    for (const std::string& line : folix::ExitNotes) std::fprintf(stderr, "%s: %s\n", name, folix::TextFor(STDERR_FILENO, line).c_str());
  });
  // The program takes its one argument (or none) as argv[1].
  char* args[] = {argv[0], argc > first ? argv[first] : nullptr, nullptr};
  return folix::RunOnTerminal(argc > first ? 2 : 1, args, folix::FolixMain);
}
