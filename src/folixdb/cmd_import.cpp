// folixdb import: clients from CSV, through the store path of the entry form.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "engine/engine_error.h"
#include "folixdb/commands.h"
#include "store/client_csv.h"
#include "store/bulk_store.h"
#include "store/client_store.h"
#include "store/csv.h"

namespace folix {

const CommandHelp kImportHelp = {
    "import", "folixdb import NAME FILE|-",
    "Adds the clients of the CSV file FILE (- reads standard input) to the\n"
    "database NAME, creating the database when it does not exist.\n"
    "\n"
    "The file is RFC 4180 CSV in UTF-8. Its first row names the columns, in\n"
    "any order and without regard to case: Name, RefNo, BusinessPhone,\n"
    "FaxPhone, HomePhone, Address1, Address2, Address3, Contact, EntryDate,\n"
    "Remarks1, Remarks2, Remarks3. RefNo must be among them; a missing column\n"
    "leaves its field blank, an unknown one stops the import before anything\n"
    "is stored.\n"
    "\n"
    "  RefNo          a number from 1 to 65535, unique in the database\n"
    "  EntryDate      YYYYMMDD (or YYYY-MM-DD, YYYY/MM/DD), or empty\n"
    "  BusinessPhone  its 15 digit positions as stored (area 3, exchange 3,\n"
    "                 number 4, extension 5), or written as NNN-NNN-NNNN ex:NNNNN\n"
    "  FaxPhone,      10 digit positions, or written as NNN-NNN-NNNN\n"
    "  HomePhone\n"
    "  other fields   text of up to 56 characters (Name, addresses, Contact,\n"
    "                 remarks)\n"
    "\n"
    "Every character must exist in the PC character set (code page 437).\n"
    "Each client is stored as the entry form stores it: the RefNo checked,\n"
    "a freed record reused first (the one freed last), the three keys added\n"
    "(into a database without clients all keys at the end, each index built\n"
    "at once).\n"
    "A row that cannot be stored (RefNo outside 1..65535 or already in use, a\n"
    "date that does not exist, a text too long for its field or with a\n"
    "character outside code page 437, a wrong number of fields) is reported\n"
    "on standard error with its line number and reason, and skipped; the\n"
    "other rows are stored. The files are written to disk once, at the end.\n"
    "Prints how many clients were stored and how many rows were refused;\n"
    "exit code 1 when any row was refused.\n"};

namespace {

struct ImportCounts {
  int stored = 0;
  int refused = 0;
  StoreStatus failure;  // a file that failed ended the import (files closed)
};

std::string OutcomeText(StoreOutcome outcome, const ClientRecord& record) {
  std::string ref = record.RefNo.Text();
  ref.erase(0, ref.find_first_not_of(' '));
  switch (outcome) {
    case StoreOutcome::kRefNoOutOfRange: return "RefNo is not a number from 1 to 65535";
    case StoreOutcome::kDuplicateRefNo: return "RefNo " + ref + " is already in use (duplicate reference number)";
    default: return "the record could not be stored";
  }
}

// Reads the rows after the header and stores each. Into a database without
// clients they go as one batch, the indexes built at the end.
ImportCounts ImportRows(CsvReader& reader, const ColumnMap& map) {
  ImportCounts counts;
  DatabaseFiles files = CurrentDatabaseFiles();
  std::optional<BulkStore> batch;
  if (BulkStore::Fits(files)) batch.emplace(files);
  std::vector<std::string> row;
  std::string error;
  int line = 0;
  ClientRecord record;
  while (reader.Next(&row, &line, &error)) {
    if (row.size() == 1 && row[0].empty() && error.empty()) continue;  // blank line
    std::string reason = error;
    if (reason.empty() && RowToRecord(map, row, &record, &reason)) {
      int32_t rec_no = 0;
      const StoreStatus status =
          batch ? batch->Insert(&record, &rec_no) : InsertClient(files, &record, &rec_no);
      if (status.Done()) {
        ++counts.stored;
        continue;
      }
      if (status.Failed()) {
        counts.failure = status;
        return counts;
      }
      reason = OutcomeText(status, record);
    }
    ++counts.refused;
    Warn("line " + std::to_string(line) + ": " + reason + "; not stored");
  }
  if (batch) {
    const StoreStatus built = batch->Finish();
    if (built.Failed()) counts.failure = built;
  }
  return counts;
}

int Import(const std::string& base, std::istream& in, const std::string& source) {
  CsvReader reader(in);
  std::vector<std::string> header;
  std::string error;
  int line = 0;
  if (!reader.Next(&header, &line, &error)) {
    return Fail(kExitData, source + " is empty: it needs a header row naming the columns");
  }
  ColumnMap map;
  if (!error.empty() || !MapColumns(header, &map, &error)) {
    return Fail(kExitData, source + " line 1: " + error + "; nothing stored");
  }
  if (!DatabaseExists(base)) {
    const StoreStatus created = CreateDatabaseFiles(CurrentDatabaseFiles(), base);
    if (created.refused) return Fail(kExitFiles, "cannot create " + DataFileName(base));
    if (!created.Done()) return Fail(kExitFiles, FailureText(created));
    std::cout << "Created database " << base << "\n";
  } else if (!OpenForWork(base)) {
    return kExitFiles;
  }
  ImportCounts counts = ImportRows(reader, map);
  if (counts.failure.Failed()) {
    return Fail(kExitFiles, FailureText(counts.failure) + "; the import stopped after " +
                                std::to_string(counts.stored) + " clients");
  }
  if (in.bad()) Warn("reading " + source + " failed; the rows before were stored");
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  std::cout << base << ": " << counts.stored << " clients stored, " << counts.refused
            << " rows refused\n";
  return counts.refused > 0 || in.bad() ? kExitData : kExitDone;
}

}  // namespace

int RunImport(const Args& args) {
  if (args.size() != 2) return UsageError(kImportHelp, "give a database name and a file");
  std::string base, error;
  if (!ParseDatabaseName(args[0], &base, &error)) return UsageError(kImportHelp, error);
  if (args[1] == "-") return Import(base, std::cin, "standard input");
  std::error_code ec;
  std::ifstream file(args[1], std::ios::binary);
  if (!file || std::filesystem::is_directory(args[1], ec)) {
    return Fail(kExitFiles, "cannot read " + args[1]);
  }
  return Import(base, file, args[1]);
}

}  // namespace folix
