// folixdb export: the clients in use as CSV, vCard or JSON on standard
// output.
#include <iostream>

#include "base/batch_worker.h"
#include "engine/engine_error.h"
#include "base/shown_text.h"
#include "store/client_walk.h"
#include "folixdb/commands.h"
#include "exchange/client_csv.h"
#include "exchange/client_json.h"
#include "exchange/client_vcard.h"
#include "exchange/csv.h"
#include "store/database_survey.h"

namespace folix {

const CommandHelp kExportHelp = {
    "export", "folixdb export NAME [--format csv|vcard|vcard3|json] [--order name|refno|date|record]\n"
    "                      [--delimiter ,|;]",
    "Writes the clients in use of the database NAME to standard output.\n"
    "\n"
    "  --format csv    (the default) RFC 4180 CSV in UTF-8, with the header row\n"
    "                  that import reads: Name, RefNo, BusinessPhone, FaxPhone,\n"
    "                  HomePhone, Address1, Address2, Address3, Contact,\n"
    "                  EntryDate, Remarks1, Remarks2, Remarks3. Each field as\n"
    "                  stored without its trailing blanks, EntryDate as YYYYMMDD,\n"
    "                  RefNo as a plain number, telephone numbers in their\n"
    "                  display form (613-555-1234 x12, 555-1234 without an area\n"
    "                  code), so that a spreadsheet keeps their leading zeros.\n"
    "                  Lines end with CR LF. --delimiter ; separates the fields\n"
    "                  by semicolons, as spreadsheets in German, French and other\n"
    "                  languages with a decimal comma read them. Importing the\n"
    "                  output into an empty database and exporting again gives\n"
    "                  the same text.\n"
    "  --format vcard  one vCard 4.0 per client (RFC 6350: UTF-8, CR LF, lines\n"
    "                  folded at 75 octets), for address books, phones and mail\n"
    "                  programs:\n"
    "                    UID       folix-refno-N, N the RefNo\n"
    "                    FN, ORG   the name\n"
    "                    TEL       TYPE=work the business phone as a tel: URI\n"
    "                              with the extension as ;ext=, TYPE=fax the fax,\n"
    "                              TYPE=home the home phone\n"
    "                    ADR       TYPE=work; the street is Address1, the\n"
    "                              extended address Address2, the locality\n"
    "                              Address3, each as written\n"
    "                    RELATED   TYPE=contact, the contact as text\n"
    "                    EMAIL, TEL  a remark line \"Email: ...\", \"Mobile: ...\"\n"
    "                              (TYPE=cell) or \"Tel: ...\" (what import keeps\n"
    "                              there), as text\n"
    "                    NOTE      the other remark lines, one per line\n"
    "                    X-FOLIX-ENTRYDATE  the entry date, YYYYMMDD\n"
    "                  An empty field gives no property. import --format vcard\n"
    "                  reads the cards back unchanged.\n"
    "  --format vcard3 the same as vCard 3.0, for tools that read only that: N\n"
    "                  beside FN, telephone numbers in their display form, the\n"
    "                  contact as X-ABRELATEDNAMES.\n"
    "  --format json   one JSON array of objects with the CSV column names as\n"
    "                  members, texts without trailing blanks, RefNo a number;\n"
    "                  one client a line, lines end with LF.\n"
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
    "Export only reads: it never writes and never waits. It works on a\n"
    "read-only or full disk, beside other readers, and beside FOLIX or another\n"
    "folixdb that has the database open for writing. Where the indexes are not\n"
    "known to be sound (a writer has the database open, or it was not closed\n"
    "properly and they do not match the data file), the clients are taken from\n"
    "the data file and an index order is sorted from it as a rebuilt index\n"
    "would hold it; a note on standard error says so.\n"};

namespace {

// kRecord needs no index; the other three each name an index, which matters when the database was
// not closed properly (see RunExport).
enum class Order { kRecord, kName, kRefNo, kDate };

enum class Format { kCsv, kVcard, kVcard3, kJson };

bool ParseFormat(const std::string& text, Format* format) {
  if (text == "csv") *format = Format::kCsv;
  else if (text == "vcard") *format = Format::kVcard;
  else if (text == "vcard3") *format = Format::kVcard3;
  else if (text == "json") *format = Format::kJson;
  else return false;
  return true;
}

// Writes the clients one after another in the chosen format, gathered into
// blocks of kOutputBlockBytes before they go to standard output, so that a
// block costs one write.
class ClientWriter {
 public:
  ClientWriter(Format format, char delimiter) : format_(format), delimiter_(delimiter) {
    if (format_ == Format::kCsv) block_ = CsvRow(HeaderRow(), delimiter_);
    if (format_ == Format::kJson) block_ = "[";
    block_.reserve(kOutputBlockBytes + kOutputBlockBytes / 8);  // a block and the client that ends it
  }
  void Write(const ClientRecord& record) {
    switch (format_) {
      case Format::kCsv: AppendRecordRow(record, &block_, delimiter_); break;
      case Format::kVcard: AppendRecordVcard(record, {.version = 4, .uid = ""}, &block_); break;
      case Format::kVcard3: AppendRecordVcard(record, {.version = 3, .uid = ""}, &block_); break;
      case Format::kJson: block_ += (count_ == 0 ? "\n" : ",\n") + RecordToJson(record); break;
    }
    ++count_;
    if (block_.size() >= kOutputBlockBytes) Flush();
  }
  // Writes out what the block holds (before a warning, so that it follows
  // the clients before it).
  void Flush() {
    std::cout.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
  }
  void Finish() {
    if (format_ == Format::kJson) block_ += (count_ == 0 ? "]\n" : "\n]\n");
    Flush();
  }

 private:
  Format format_;
  char delimiter_;
  int count_ = 0;
  std::string block_;
};

// The clients of a walk handed to the writer: for CSV and JSON, whose text
// is made from the record alone, on a second thread in batches while the
// walk reads on (batch_worker.h); for the other formats as they come.
class WalkWriter {
 public:
  explicit WalkWriter(ClientWriter& writer, Format format)
      : writer_(writer),
        background_(format == Format::kCsv || format == Format::kJson),
        rows_(kBatchClients, [this](const std::vector<ClientRecord>& batch) {
          for (const ClientRecord& record : batch) writer_.Write(record);
        }) {}
  void Write(const ClientRecord& record) {
    if (background_) {
      rows_.Add(record);
    } else {
      writer_.Write(record);
    }
  }
  // Writes out every client written so far (before a warning or a
  // failure's report, so that it follows the clients before it).
  void Flush() {
    rows_.Drain();
    writer_.Flush();
  }

 private:
  // Clients of a batch: half a mebibyte of records; a database of fewer
  // clients is written without a second thread.
  static constexpr size_t kBatchClients = 1024;
  ClientWriter& writer_;
  const bool background_;
  BatchWorker<ClientRecord> rows_;
};

bool ParseOrder(const std::string& text, Order* order) {
  if (text == "record") *order = Order::kRecord;
  else if (text == "name") *order = Order::kName;
  else if (text == "refno") *order = Order::kRefNo;
  else if (text == "date") *order = Order::kDate;
  else return false;
  return true;
}

// Every client in the order of `entries` (a survey of the data file).
int ExportBySurvey(const std::vector<SurveyEntry>& entries, WalkWriter& writer) {
  const StoreStatus status = WalkSurveyEntries(
      CurrentDatabaseFiles(), entries, [&writer](const ClientRecord& record, int32_t) {
        writer.Write(record);
        return true;
      });
  writer.Flush();
  if (!status.Done()) return Fail(kExitFiles, FailureText(status));
  return kExitDone;
}

// The survey entries of the index `order` walks.
const std::vector<SurveyEntry>& EntriesOf(const DataSurvey& survey, Order order) {
  // The result is a reference into `survey`, so the survey must outlive its use.
  switch (order) {
    case Order::kName: return survey.name_entries;
    case Order::kRefNo: return survey.ref_entries;
    // Covers kDate, and kRecord too, though RunExport does not come here with kRecord.
    default: return survey.date_entries;
  }
}

// Writes every client in `order`; kExitData when the index pointed to
// records that are no clients in use, kExitFiles when a file failed.
int ExportIn(Order order, WalkWriter& writer) {
  int skipped = 0;
  const ClientVisit write = [&writer](const ClientRecord& record, int32_t) {
    writer.Write(record);
    return true;
  };
  const StrayEntry skip = [&skipped, &writer](int32_t ref) {
    writer.Flush();  // the warning after the rows before it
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
  writer.Flush();  // the rows before a failure's report
  if (!status.Done()) return Fail(kExitFiles, FailureText(status));
  return skipped > 0 ? kExitData : kExitDone;
}

}  // namespace

int RunExport(const Args& args) {
  Order order = Order::kRecord;
  Format format = Format::kCsv;
  char delimiter = ',';
  Args names;
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    if (OptionValue(args, &i, "--order", &value)) {
      if (!ParseOrder(value, &order)) {
        return UsageError(kExportHelp, "--order takes name, refno, date or record");
      }
    } else if (OptionValue(args, &i, "--format", &value)) {
      if (!ParseFormat(value, &format)) {
        return UsageError(kExportHelp, "--format takes csv, vcard, vcard3 or json");
      }
    } else if (OptionValue(args, &i, "--delimiter", &value)) {
      if (!ParseDelimiter(value, &delimiter)) {
        return UsageError(kExportHelp, "--delimiter takes , or ;");
      }
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError(kExportHelp, "unknown option " + QuotedText(args[i]));
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 1) return UsageError(kExportHelp, "give one database name");
  std::string base, error;
  if (!ParseDatabaseName(names[0], &base, &error)) return UsageError(kExportHelp, error);
  if (!RequireDatabase(base)) return kExitFiles;
  ReaderOrder reading;
  if (!OpenForReading(base, order != Order::kRecord, &reading)) return kExitFiles;
  ClientWriter writer(format, delimiter);
  int code = kExitDone;
  {
    WalkWriter walk_writer(writer, format);
    if (reading.indexes) {
      code = ExportIn(order, walk_writer);
    } else {
      code = ExportBySurvey(EntriesOf(reading.survey, order), walk_writer);
    }
  }
  writer.Finish();
  std::cout.flush();
  const StoreStatus closed = CloseDatabaseFiles(CurrentDatabaseFiles());
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  if (!std::cout) return Fail(kExitFiles, "writing the output failed");
  return code;
}

}  // namespace folix
