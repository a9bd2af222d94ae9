// folixdb export: the clients in use as CSV on standard output.
#include <iostream>

#include "engine/engine_error.h"
#include "store/client_walk.h"
#include "folixdb/commands.h"
#include "store/client_csv.h"
#include "store/csv.h"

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
    "folixdb check and folixdb rebuild find and mend such indexes).\n"};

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

// Rows gathered into blocks of 64 KiB before they go to standard output, so
// that a block costs one write.
class RowBlock {
 public:
  ~RowBlock() { Flush(); }
  void Add(const ClientRecord& record) {
    AppendRecordRow(record, &block_);
    if (block_.size() >= kBlockBytes) Flush();
  }
  void Flush() {
    std::cout.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
  }

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 16;
  std::string block_;
};

// Writes every client in `order`; kExitData when the index pointed to
// records that are no clients in use, kExitFiles when a file failed.
int ExportIn(Order order) {
  int skipped = 0;
  RowBlock rows;
  const ClientVisit write = [&rows](const ClientRecord& record, int32_t) {
    rows.Add(record);
    return true;
  };
  const StrayEntry skip = [&skipped, &rows](int32_t ref) {
    rows.Flush();  // the warning after the rows before it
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
  rows.Flush();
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
  if (!OpenForWork(base)) return kExitFiles;
  std::cout << CsvRow(HeaderRow());
  int code = ExportIn(order);
  std::cout.flush();
  const StoreStatus closed = CloseDatabaseFiles(CurrentDatabaseFiles());
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  if (!std::cout) return Fail(kExitFiles, "writing the output failed");
  return code;
}

}  // namespace folix
