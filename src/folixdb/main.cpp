// folixdb: the command-line companion of FOLIX. It works on the database
// files of the working directory with the program's own engine and store
// path, for scripts and for moving clients in and out as CSV, vCard and JSON.
#include <cstring>
#include <iostream>

#include "folixdb/commands.h"
#include "platform/terminal_text.h"
#include "base/shown_text.h"

namespace folix {
namespace {

// Picks the command named by the first argument and runs it. The table kCommands serves both the
// lookup in FindCommand and the list that Overview prints, so a command added there appears in
// both. Main answers help and version requests first, without starting the engine, and then starts
// it, runs the command and settles the exit code. Output failures and signals are checked last,
// because they can override what the command returned.
struct Command {
  // Never null in the table. It points to the help text defined beside the command, so the usage
  // line exists only once.
  const CommandHelp* help;
  int (*run)(const Args& args);
};

// The order here is the order in which Overview lists the commands.
const Command kCommands[] = {
    {&kCreateHelp, RunCreate}, {&kImportHelp, RunImport},
    {&kExportHelp, RunExport}, {&kDeleteHelp, RunDelete},
    {&kCheckHelp, RunCheck},   {&kRebuildHelp, RunRebuild},
    {&kListHelp, RunList},     {&kFindHelp, RunFind},
    {&kSyncHelp, RunSync},
};

// Kept out of kCommands because help has no run function: Main handles it itself, and Overview
// prints its usage line separately.
const CommandHelp kHelpHelp = {
    "help", "folixdb help [COMMAND]",
    "Tells the details of COMMAND, as 'folixdb COMMAND --help' (or -h) does;\n"
    "without COMMAND the overview of all commands, as 'folixdb --help' (or -h)\n"
    "does.\n"};

// Ends with "Commands:" because Overview prints the usage lines of the table straight after it.
const char kOverview[] =
    "usage: folixdb COMMAND NAME [ARGUMENTS]\n"
    "\n"
    "Works on the FOLIX database NAME in the working directory: the data file\n"
    "NAME.DBC and its index files NAME.IXR (RefNo), NAME.IXD (entry date) and\n"
    "NAME.IXN (name), through the same engine and store path as FOLIX itself.\n"
    "NAME is 1 to 8 letters, digits or !#$%&'()-@^_`{}~, taken in upper case\n"
    "(a trailing .DBC is dropped). A database that FOLIX or another folixdb\n"
    "has open for writing is refused by the writing commands (exit code 3).\n"
    "As FOLIX does when it opens a database, import, sync and delete first\n"
    "repair what a run that did not end in order left stale: a chain of freed\n"
    "records that does not match the data file, and index files that are\n"
    "missing or do not hold exactly the keys of the clients in use (rebuilt\n"
    "from the data file). Each repair is noted on standard error. export, list,\n"
    "find and check only read: they never wait and never write, run beside a\n"
    "writer and on a read-only or full disk, and where the indexes are not\n"
    "known to be sound take the clients from the data file (with a note).\n"
    "\n"
    "Commands:\n";

const char kOverviewEnd[] =
    "\n"
    "CSV is RFC 4180 in UTF-8 with a header row of column names: Name, RefNo,\n"
    "BusinessPhone, FaxPhone, HomePhone, Address1, Address2, Address3, Contact,\n"
    "EntryDate, Remarks1, Remarks2, Remarks3. RefNo is a plain number from 1 to\n"
    "65535; EntryDate is YYYYMMDD as stored (YYYY-MM-DD and YYYY/MM/DD are read\n"
    "too) or empty. export also writes vCard 4.0 (--format vcard) for address\n"
    "books, phones and mail programs, and JSON (--format json) for scripts;\n"
    "import also reads vCard 2.1, 3.0 and 4.0 (--format vcard); sync keeps a\n"
    "folder of vCards (vdirsyncer's and khard's) and the database alike. 'folixdb\n"
    "COMMAND --help' tells more about each command. list writes the lists of\n"
    "FOLIX (lines, labels, the user's formats) and find searches with the\n"
    "patterns of its special search, both with the settings of Folix.def.\n"
    "\n"
    "Exit codes: 0 done; 1 the data is not as it should be (rows refused,\n"
    "findings of check, no such client, records left out of a rebuild, nothing\n"
    "listed or found);\n"
    "2 wrong command line; 3 a file cannot be opened or failed, or the output\n"
    "could not be written; 128 + N a writing command stopped by signal N (130\n"
    "for Ctrl-C) between two clients, what it stored kept with its keys.\n";

int Overview() {
  std::cout << kOverview;
  for (const Command& c : kCommands) std::cout << "  " << c.help->usage << "\n";
  std::cout << "  " << kHelpHelp.usage << "\n  folixdb --help | -h\n  folixdb --version\n"
            << kOverviewEnd;
  return kExitDone;
}

// Finds a command by its exact name, case included; nullptr when there is none, which both callers
// turn into a usage failure.
const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.help->name) return &c;
  }
  return nullptr;
}

int Main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  // Without arguments the same text appears as for --help, but the exit code is kExitUsage, so
  // that a script which lost its arguments does not take it for success.
  if (args.empty()) {
    Overview();
    return kExitUsage;
  }
  // Copied, since the erase below moves the other arguments down over it. From there on args holds
  // only what follows the command, as the Run functions expect.
  std::string name = args[0];
  args.erase(args.begin());
  if (name == "--help" || name == "-h") return Overview();
  if (name == "--version") {
    std::cout << "folixdb " << FOLIX_VERSION << "\n";
    return kExitDone;
  }
  if (name == "help") {
    if (args.empty()) return Overview();
    if (args[0] == kHelpHelp.name) return PrintHelp(kHelpHelp);
    const Command* c = FindCommand(args[0]);
    if (c == nullptr) return Fail(kExitUsage, "no command " + QuotedText(args[0]));
    return PrintHelp(*c->help);
  }
  const Command* c = FindCommand(name);
  if (c == nullptr) {
    return Fail(kExitUsage, "no command " + QuotedText(name) + " (folixdb --help lists them)");
  }
  // Asked before the engine starts and before the command parses anything, so --help works at any
  // place, even beside arguments that are wrong.
  if (WantsHelp(args)) return PrintHelp(*c->help);
  StartToolEngine();
  int code = c->run(args);
  // The flush brings a pending write error into the stream's state, which the next test reads.
  std::cout.flush();
  // Output that did not reach its file (a full disk, /dev/full, a closed
  // pipe) is a failure, whatever the command found.
  if (!std::cout && code != kExitFiles) code = Fail(kExitFiles, "writing the output failed");
  // Last, so that it wins over any code set above: SIGINT is 2, which gives 130. The flag can be
  // set only in commands that called StopBetweenClients.
  if (StopRequested()) code = 128 + StopSignal();
  return code;
}

}  // namespace
}  // namespace folix

int main(int argc, char** argv) {
  // Comes before anything is printed, so that it holds for all output.
  folix::WriteStandardOutputAsText();
  return folix::Main(argc, argv);
}
