// folixdb check: verifies the four files of a database.
#include <iostream>

#include "base/cp437.h"
#include "base/shown_text.h"
#include "folixdb/commands.h"
#include "store/database_check.h"

namespace folix {

// Checks one database and turns the outcome into text and an exit code. RunCheck settles the name
// first, then leaves the reading of the files to one call of CheckDatabase, whose result decides
// everything after it. Remarks on the state of the database go out through Warn, the summary or
// the list of findings to standard output. The exits run from the least known to the most: bad
// arguments, no database, a check that stopped, and only then a verdict on the contents.
const CommandHelp kCheckHelp = {
    "check", "folixdb check NAME",
    "Verifies the four files of the database NAME without changing them:\n"
    "  - each file's header, record or page size, and a size that is a whole\n"
    "    number of records; no root page in the data file's header;\n"
    "  - no record of all zero bytes (never written, so no client);\n"
    "  - the chains of freed records: links inside the file, no cycle, the\n"
    "    count as the header gives it; every data record in use or freed;\n"
    "  - the fields of the clients in use: a RefNo from 1 to 65535 that no\n"
    "    other client has, an entry date that exists or is blank;\n"
    "  - every B-tree rule of the three indexes: keys in order (equal keys by\n"
    "    record number), 21 to 42 items on every page below the root, leaves\n"
    "    at one depth, every page in the tree or on the freed chain;\n"
    "  - that the indexes hold exactly the keys of the clients in use.\n"
    "When all holds: exit code 0 and a one-line summary. Otherwise: the\n"
    "findings, one a line, and exit code 1 (folixdb rebuild mends indexes\n"
    "that do not match the data file; the next import, delete or export\n"
    "repairs the data file as FOLIX does on opening).\n"
    "Standard error says whether the database was closed in order (its mark\n"
    "NAME.IXM names the four files as they stand, so the next opening needs no\n"
    "survey).\n"
    "Check only reads: it never writes and never waits. It works on a\n"
    "read-only or full disk and beside other readers. While FOLIX or another\n"
    "folixdb has the database open for writing, only the records of its\n"
    "clients are checked (the rest is the writer's until it closes).\n"};

int RunCheck(const Args& args) {
  if (args.size() != 1) return UsageError(kCheckHelp, "give one database name");
  std::string base, error;
  if (!ParseDatabaseName(args[0], &base, &error)) return UsageError(kCheckHelp, error);
  if (!RequireDatabase(base)) return kExitFiles;
  DatabaseCheck check = CheckDatabase(base);
  // A stopped check may have an empty list of findings, so this test comes before the list is
  // looked at; otherwise it could pass for a database where all holds.
  if (!check.status.Done()) return Fail(kExitFiles, base + ": the check stopped: " + FailureText(check.status));
  if (check.writer_open) {
    Warn("database " + base + " is open for writing by another program: only the records of "
         "its clients are checked (its header, chain of freed records and indexes are the "
         "writer's until it closes)");
  } else {
    Warn(base + (check.closed_in_order ? " was closed in order (its mark holds)"
                                       : " has no mark of a close in order: its next writer "
                                         "surveys it on opening"));
  }
  // This case has to come before the next one, which tests the findings alone and would report
  // index keys although the indexes were left out. With findings, a database open for writing goes
  // on to the list below like any other.
  if (check.findings.empty() && check.writer_open) {
    std::cout << base << ": the records hold: " << check.clients << " clients in use, "
              << check.freed << " freed records\n";
    return kExitDone;
  }
  if (check.findings.empty()) {
    std::cout << base << ": all holds: " << check.clients << " clients in use, "
              << check.freed << " freed records; the RefNo, date and name indexes hold "
              << check.index_keys[0] << ", " << check.index_keys[1] << " and "
              << check.index_keys[2] << " keys\n";
    return kExitDone;
  }
  for (const std::string& f : check.findings) std::cout << ShowableText(Cp437ToUtf8(f)) << "\n";
  // Pushes the findings out before Fail adds the closing count, so that the count follows them.
  std::cout.flush();
  // One finding gives "NAME: 1 finding", three give "NAME: 3 findings". The code is kExitData,
  // apart from the kExitFiles of a check that could not be carried out.
  return Fail(kExitData, base + ": " + std::to_string(check.findings.size()) +
                             (check.findings.size() == 1 ? " finding" : " findings"));
}

}  // namespace folix
