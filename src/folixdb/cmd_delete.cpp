// folixdb delete: deletes a client as the scan screen does.
#include <iostream>

#include "base/cp437.h"
#include "base/shown_text.h"
#include "folixdb/commands.h"
#include "store/client_store.h"

namespace folix {

// Deletes one client, named by its RefNo, and prints whom it deleted. RunDelete looks up the
// record number through FindClientByRefNo, hands it to DeleteClient, and flushes and closes before
// it reports anything. Both calls return a status with three outcomes: failed, done, or neither,
// which means that there was no such client to work on.
const CommandHelp kDeleteHelp = {
    "delete", "folixdb delete NAME REFNO",
    "Deletes the client with reference number REFNO from the database NAME,\n"
    "as the scan screen of FOLIX does: its three index keys are removed and\n"
    "its record goes on the data file's chain of freed records, keeping all\n"
    "its client data (the undelete utility can bring it back). The next new\n"
    "client reuses the record freed last. Exit code 1 when no client has that\n"
    "RefNo.\n"};

int RunDelete(const Args& args) {
  if (args.size() != 2) return UsageError(kDeleteHelp, "give a database name and a RefNo");
  std::string base, error;
  if (!ParseDatabaseName(args[0], &base, &error)) return UsageError(kDeleteHelp, error);
  uint32_t ref_no = 0;
  // The range is tested before the database is opened, so 0 or 65536 is a usage error and not a
  // client that was not found.
  if (!ParseRefNo(args[1], &ref_no) || ref_no < 1 || ref_no > kMaxRefNo) {
    return UsageError(kDeleteHelp, "RefNo " + QuotedText(args[1]) + " is not a number from 1 to 65535");
  }
  if (!RequireDatabase(base)) return kExitFiles;
  if (!OpenForWork(base)) return kExitFiles;
  StopBetweenClients();  // the one client is deleted whole
  DatabaseFiles files = CurrentDatabaseFiles();
  ClientRecord record;
  int32_t rec_no = 0;
  const StoreStatus found = FindClientByRefNo(files, ref_no, &record, &rec_no);
  if (found.Failed()) return Fail(kExitFiles, FailureText(found));
  if (!found.Done()) {
    CloseDatabaseFiles(files);
    return Fail(kExitData, base + " has no client with RefNo " + std::to_string(ref_no));
  }
  const StoreStatus deleted = DeleteClient(files, rec_no, &record);
  if (deleted.Failed()) return Fail(kExitFiles, FailureText(deleted));
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  // Looked at only after the close, so that the files are closed on this path too; a failed close
  // is reported in its place.
  if (!deleted.Done()) {
    return Fail(kExitData, "record " + std::to_string(rec_no) + " is no client in use");
  }
  std::string name = record.Name.Text();
  // Cuts the trailing blanks: in "SMITH  " the last other character is at 4, so the erase starts
  // at 5. For a name of blanks only, the search gives npos, and npos + 1 wraps to 0, which empties
  // the text.
  name.erase(name.find_last_not_of(' ') + 1);
  std::cout << base << ": deleted client RefNo " << ref_no << " (record " << rec_no
            << "): " << Cp437ToUtf8(name) << "\n";
  return kExitDone;
}

}  // namespace folix
