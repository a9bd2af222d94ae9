// folixdb rebuild: the three index files built again from the data file.
#include <iostream>

#include "engine/engine_error.h"
#include "folixdb/commands.h"
#include "store/index_rebuild.h"

namespace folix {

// Checks the name, opens the data file, has RebuildIndexFiles build the indexes and turns its
// outcome into messages and an exit code. Whether the database was last closed in order is learned
// at the opening and used only after a full rebuild. Failures are told first, then a stop by
// signal, then the duplicates.
const CommandHelp kRebuildHelp = {
    "rebuild", "folixdb rebuild NAME",
    "Throws away the three index files of the database NAME and builds them\n"
    "again from its data file, as the utility menu of FOLIX does: every client\n"
    "in use gets its RefNo, entry-date and name keys, in record-number order.\n"
    "A client whose RefNo an earlier record already has is left out of all\n"
    "three indexes and reported on standard error, so that it can be\n"
    "corrected (exit code 1 then). The data file is not changed. Ctrl-C\n"
    "(SIGINT), SIGTERM or SIGHUP while the data file is read stops it with the\n"
    "old index files untouched; once they are being built, they are built whole.\n"};

int RunRebuild(const Args& args) {
  if (args.size() != 1) return UsageError(kRebuildHelp, "give one database name");
  std::string base, error;
  if (!ParseDatabaseName(args[0], &base, &error)) return UsageError(kRebuildHelp, error);
  if (!RequireDatabase(base)) return kExitFiles;
  DatabaseFiles files = CurrentDatabaseFiles();
  bool closed_in_order = false;
  const StoreStatus opened = OpenDataFileOf(files, base, &closed_in_order);
  // A sharing violation gets its own message, since it means another program holds the file; other
  // refusals are told with the engine's text for the code.
  if (opened.refused && opened.code == kIoSharingViolation) {
    return Fail(kExitFiles, InUseMessage(base));
  }
  if (opened.refused) {
    return Fail(kExitFiles, "cannot open " + DataFileName(base) + ": " + EngineErrorText(opened.code));
  }
  if (!opened.Done()) return Fail(kExitFiles, FailureText(opened));
  // The callback below reads the flag that these handlers set, so they must be in place before the
  // rebuild starts.
  StopBetweenClients();  // the indexes are built whole, or not touched
  RebuildOutcome outcome =
      RebuildIndexFiles(files, base, [](int32_t, int32_t) { return !StopRequested(); });
  if (!outcome.status.Done()) return Fail(kExitFiles, FailureText(outcome.status));
  // A stop is not a failure: the status is Done here too, so it has to be asked for separately.
  // The files are closed properly before the message. Main then replaces the exit code by 128 plus
  // the signal number.
  if (outcome.stopped) {
    const StoreStatus closed = FlushAndClose();
    if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
    return Fail(kExitData, "stopped by " + StopSignalName() + ": the index files of " + base +
                               " were not touched");
  }
  ReportRebuildDuplicates(outcome.duplicates);
  // A data file the mark vouched for, with indexes made from it: sound, so
  // that the close leaves the mark again and the next open needs no survey.
  if (closed_in_order) BeginSoundSession(files, base);
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  std::cout << base << ": index files rebuilt: " << outcome.indexed << " clients indexed";
  if (!outcome.duplicates.empty()) {
    std::cout << ", " << outcome.duplicates.size() << " left out for duplicate RefNos";
  }
  std::cout << "\n";
  // Clients left out make the exit code kExitData, although the index files were built.
  return outcome.duplicates.empty() ? kExitDone : kExitData;
}

}  // namespace folix
