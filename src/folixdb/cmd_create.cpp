// folixdb create: the four empty files of a new database.
#include <iostream>

#include "engine/engine_error.h"
#include "base/shown_text.h"
#include "folixdb/commands.h"

namespace folix {

// Makes the files of a new, empty database, or replaces existing ones when forced. RunCreate sorts
// the arguments, turns away a name that is taken or in use, creates the files and reports success
// only after they are flushed and closed. The existence and in-use conditions are each met twice,
// once ahead of the work and once in the status of CreateDatabaseFiles.
const CommandHelp kCreateHelp = {
    "create", "folixdb create NAME [--force]",
    "Creates the database NAME in the working directory: an empty data file\n"
    "NAME.DBC and the empty index files NAME.IXR, NAME.IXD and NAME.IXN, as\n"
    "starting a new database in FOLIX does. A database of that name is not\n"
    "touched unless --force is given; then its four files are replaced by\n"
    "empty ones and every client in them is lost.\n"};

int RunCreate(const Args& args) {
  std::string base, error;
  bool force = false;
  Args names;
  for (const std::string& a : args) {
    if (a == "--force") {
      force = true;
    } else if (!a.empty() && a[0] == '-') {
      // An empty argument does not get here, as its first character must not be read; it counts as
      // a name and is left to ParseDatabaseName.
      return UsageError(kCreateHelp, "unknown option " + QuotedText(a));
    } else {
      names.push_back(a);
    }
  }
  if (names.size() != 1) return UsageError(kCreateHelp, "give one database name");
  if (!ParseDatabaseName(names[0], &base, &error)) return UsageError(kCreateHelp, error);
  if (DatabaseExists(base) && !force) {
    return Fail(kExitData, "database " + base + " exists (" + DataFileName(base) +
                               "); --force replaces it with an empty one");
  }
  DatabaseFiles files = CurrentDatabaseFiles();
  // Asked with --force as well: forcing gives up the old clients, but does not override another
  // program's use of the files.
  if (DatabaseInUse(base)) return Fail(kExitFiles, InUseMessage(base));
  StopBetweenClients();  // the files are made whole
  const StoreStatus created = CreateDatabaseFiles(files, base, force ? CreateMode::kReplace : CreateMode::kNew);
  // The two refusals with a known cause are picked out first, because the general refusal below
  // would take them with a less telling message. This one covers a database that appeared after
  // the test above.
  if (created.refused && created.code == kIoFileExists) {
    return Fail(kExitData, "database " + base + " exists (" + DataFileName(base) +
                               "); --force replaces it with an empty one");
  }
  if (created.refused && created.code == kIoSharingViolation) {
    return Fail(kExitFiles, InUseMessage(base));
  }
  if (created.refused) return Fail(kExitFiles, "cannot create " + DataFileName(base));
  if (!created.Done()) return Fail(kExitFiles, FailureText(created));
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  std::cout << "Created database " << base << ": " << DataFileName(base) << ", "
            << RefIndexFileName(base) << ", " << DateIndexFileName(base) << ", "
            << NameIndexFileName(base) << "\n";
  return kExitDone;
}

}  // namespace folix
