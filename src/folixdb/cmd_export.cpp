// folixdb export: the clients in use as CSV on standard output.
#include <iostream>

#include "engine/engine_error.h"
#include "store/client_walk.h"
#include "folixdb/commands.h"
#include "store/client_csv.h"
#include "store/csv.h"
#include "store/database_survey.h"

namespace folix {

const CommandHelp kExportHelp = {
    "export", "folixdb export NAME [--order name|refno|date|record]",
    "Writes the clients in use of the database NAME to standard output as\n"
    "RFC 4180 CSV in UTF-8, with the header row that import reads: Name,\n"
    "RefNo, BusinessPhone, FaxPhone, HomePhone, Address1, Address2, Address3,\n"
    "Contact, EntryDate, Remarks1, Remarks2, Remarks3. Each field is written\n"
    "as stored without its trailing blanks (telephone numbers as their digit\n"
    "positions, EntryDate as YYYYMMDD), RefNo as a plain number. Lines end\n"
    "with CR LF. Importing the output into an empty database and exporting\n"
    "again gives the same text.\n"
    "\n"
    "  --order record  in record-number order (the default)\n"
    "  --order name    in the order of the name index\n"
    "  --order refno   in the order of the RefNo index\n"
    "  --order date    in the order of the entry-date index\n"
    "\n"
    "An index order lists the clients the index reaches; an index entry for a\n"
    "record that is no client in use is skipped with a warning (exit code 1;\n"
    "folixdb check and folixdb rebuild find and mend such indexes).\n"
    "\n"
    "Export only reads: it works on a read-only database and beside other\n"
    "readers, and is refused (exit code 3) while FOLIX or another folixdb has\n"
    "the database open for writing. A database that was not closed properly\n"
    "is repaired first when nobody else reads it and its files can be\n"
    "written; otherwise the clients are taken from the data file as it\n"
    "stands, index orders sorted from it as a rebuilt index would hold them.\n"};

namespace {

enum class Order { kRecord, kName, kRefNo, kDate };

bool ParseOrder(const std::string& text, Order* order) {
  if (text == "record") *order = Order::kRecord;
  else if (text == "name") *order = Order::kName;
  else if (text == "refno") *order = Order::kRefNo;
  else if (text == "date") *order = Order::kDate;
  else return false;
  return true;
}

void WriteClient(const ClientRecord& record) { std::cout << CsvRow(RecordToRow(record)); }

// Every client in the order of `entries` (a survey of the data file).
void ExportBySurvey(const std::vector<SurveyEntry>& entries) {
  ClientRecord record;
  for (const SurveyEntry& e : entries) {
    ReadRecord(ClientData, e.rec_no, &record);
    WriteClient(record);
  }
}

// The survey entries of the index `order` walks.
const std::vector<SurveyEntry>& EntriesOf(const DataSurvey& survey, Order order) {
  switch (order) {
    case Order::kName: return survey.name_entries;
    case Order::kRefNo: return survey.ref_entries;
    default: return survey.date_entries;
  }
}

// Writes every client in `order`; kExitData when the index pointed to
// records that are no clients in use, kExitFiles when a file failed.
int ExportIn(Order order) {
  int skipped = 0;
  const ClientVisit write = [](const ClientRecord& record, int32_t) {
    WriteClient(record);
    return true;
  };
  const StrayEntry skip = [&skipped](int32_t ref) {
    ++skipped;
    Warn("the index points to record " + std::to_string(ref) +
         ", which is no client in use; skipped");
  };
  const DatabaseFiles files = CurrentDatabaseFiles();
  StoreStatus status;
  switch (order) {
    case Order::kRecord: status = WalkClientsByRecord(files, write); break;
    case Order::kName: status = WalkClients(files, SortOrder::kName, write, skip); break;
    case Order::kRefNo: status = WalkClients(files, SortOrder::kRefNo, write, skip); break;
    case Order::kDate: status = WalkClients(files, SortOrder::kDate, write, skip); break;
  }
  if (!status.Done()) return Fail(kExitFiles, FailureText(status));
  return skipped > 0 ? kExitData : kExitDone;
}

}  // namespace

int RunExport(const Args& args) {
  Order order = Order::kRecord;
  Args names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--order") {
      if (i + 1 >= args.size() || !ParseOrder(args[i + 1], &order)) {
        return UsageError(kExportHelp, "--order takes name, refno, date or record");
      }
      ++i;
    } else if (args[i].rfind("--order=", 0) == 0) {
      if (!ParseOrder(args[i].substr(8), &order)) {
        return UsageError(kExportHelp, "--order takes name, refno, date or record");
      }
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError(kExportHelp, "unknown option '" + args[i] + "'");
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 1) return UsageError(kExportHelp, "give one database name");
  std::string base, error;
  if (!ParseDatabaseName(names[0], &base, &error)) return UsageError(kExportHelp, error);
  if (!DatabaseExists(base)) return Fail(kExitFiles, "no database " + base + " (" + DataFileName(base) + ")");
  bool sound = true;
  if (!OpenForReading(base, &sound)) return kExitFiles;
  std::cout << CsvRow(HeaderRow());
  int code = kExitDone;
  if (order == Order::kRecord || sound) {
    code = ExportIn(order);
  } else {
    ExportBySurvey(EntriesOf(SurveyDataFile(ClientData), order));
  }
  std::cout.flush();
  const StoreStatus closed = CloseDatabaseFiles(CurrentDatabaseFiles());
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  if (!std::cout) return Fail(kExitFiles, "writing the output failed");
  return code;
}

}  // namespace folix
