// folixdb import: clients from CSV or vCards, through the store path of the
// entry form.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "base/strings.h"
#include "base/shown_text.h"
#include "engine/engine_error.h"
#include "folixdb/commands.h"
#include "store/other_database.h"
#include "exchange/client_csv.h"
#include "exchange/contact_client.h"
#include "exchange/csv.h"
#include "exchange/import_mapping.h"
#include "exchange/text_encoding.h"
#include "store/bulk_store.h"
#include "store/client_store.h"

namespace folix {

// Imports clients from a CSV stream into a database, and hands vCard input to ImportVcards.
// RunImport checks the command line and opens the input. Import then settles the delimiter, the
// header and the column mapping before a database is opened or created, so a header that is
// refused leaves no database behind. ImportRows pulls rows from the CsvReader, has a RowTaker turn
// each into a ClientRecord and stores it directly or through a BulkStore batch. The files must be
// open before rows are stored, and are flushed and closed afterwards unless a file failure has
// ended the import.
const CommandHelp kImportHelp = {
    "import", "folixdb import NAME FILE|- [--format csv|vcard] [--map MAP] [--strict] [--dry-run]\n"
    "                      [--delimiter ,|;] [--encoding utf-8|cp1252|latin1|cp437]",
    "Adds the clients of the file FILE (- reads standard input) to the\n"
    "database NAME, creating the database when nothing of its data file's\n"
    "name exists (a file that cannot be read is never created over).\n"
    "--format csv (the default) reads CSV, --format vcard vCards.\n"
    "\n"
    "CSV is RFC 4180 in UTF-8, or as a spreadsheet saves it: the fields\n"
    "separated by commas or by semicolons (recognised from the header row, or\n"
    "given with --delimiter), the text in another character set named with\n"
    "--encoding (cp1252 for Windows-1252, latin1 for ISO-8859-1, cp437 for\n"
    "the PC's own; a file that is not UTF-8 is refused with a message naming\n"
    "the option). Telephone numbers are read as export writes them\n"
    "(613-555-1234 x12, 555-1234), as their stored digit positions or along\n"
    "the entry mask (613-555-1234 ex:12); a number that fits none of these\n"
    "(+48 12 345 6789) is kept as \"Tel: ...\" in a free remark line, and\n"
    "only when no line is free left out, with a warning.\n"
    "Its first row names the columns, in\n"
    "any order and without regard to case: Name, RefNo, BusinessPhone,\n"
    "FaxPhone, HomePhone, Address1, Address2, Address3, Contact, EntryDate,\n"
    "Remarks1, Remarks2, Remarks3 (the header export writes); a missing\n"
    "column leaves its field blank.\n"
    "\n"
    "The exports of Outlook, Google Contacts (both forms) and Thunderbird are\n"
    "recognised by their headers and taken in as they are: the company is\n"
    "the Name and the person, with the job title after a comma, the Contact\n"
    "(without a company the person is the Name); the business, fax and home\n"
    "numbers go to their fields when they fit them; mobile and other numbers,\n"
    "e-mail addresses and the notes (wrapped at blanks) go to the free remark\n"
    "lines as \"Mobile: ...\", \"Tel: ...\", \"Email: ...\", and are written\n"
    "out again as such by export; the business address (else the home\n"
    "address) to Address1 (street), Address2 (postal code and city) and\n"
    "Address3 (region and country). Letters the PC lacks become their nearest\n"
    "PC letters (l for the Polish l with stroke), named once per client; a\n"
    "text too long for its field is cut, with a warning.\n"
    "--map 'Kunde=Name,Strasse=Address1,PLZ=Address2,Ort=Address2' maps the\n"
    "columns of any other header to the fields (or to Email, Mobile, Tel,\n"
    "Notes); several columns for one field are joined by a blank. Columns\n"
    "neither known nor mapped are named in one line and left out; --strict\n"
    "refuses the file instead. Without a RefNo column each client gets the\n"
    "next free RefNo, as the entry form proposes it. --dry-run prints the\n"
    "mapping and the first three clients as they would be stored, and stores\n"
    "nothing.\n"
    "\n"
    "  RefNo          a number from 1 to 65535, unique in the database\n"
    "  EntryDate      YYYYMMDD (or YYYY-MM-DD, YYYY/MM/DD), or empty\n"
    "  BusinessPhone  as export writes it (613-555-1234 x12, 555-1234), its 15\n"
    "                 digit positions as stored (area 3, exchange 3, number 4,\n"
    "                 extension 5), or written as NNN-NNN-NNNN ex:NNNNN\n"
    "  FaxPhone,      the same without an extension: 613-555-1234, 10 digit\n"
    "  HomePhone      positions, or NNN-NNN-NNNN\n"
    "  other fields   text of up to 56 characters (Name, addresses, Contact,\n"
    "                 remarks)\n"
    "\n"
    "Every character must exist in the PC character set (code page 437);\n"
    "control characters, NUL among them, are refused. A field longer than\n"
    "1024 bytes or a row longer than 16384 bytes is refused; a row that runs\n"
    "on past 16 MiB (a quote never closed, input that is no CSV) ends the\n"
    "reading there, the rows before it stored.\n"
    "Each client is stored as the entry form stores it: the RefNo checked,\n"
    "a freed record reused first (the one freed last), the three keys added\n"
    "(into a database without clients all keys at the end, each index built\n"
    "at once).\n"
    "A row of FOLIX's own header that cannot be stored (RefNo outside\n"
    "1..65535 or already in use, a date that does not exist, a text too long\n"
    "for its field or with a character outside code page 437, a wrong number\n"
    "of fields) is reported on standard error with its line number and\n"
    "reason, and skipped; the other rows are stored. A row of another export\n"
    "is refused only when its name or RefNo cannot be stored.\n"
    "Each client is written to the files as it is stored (into a database\n"
    "without clients the indexes are built at the end).\n"
    "Ctrl-C, SIGTERM or SIGHUP stop the import between two clients: the\n"
    "clients stored so far are kept with their keys, the database passes its\n"
    "check, the count is printed and the exit code is 128 + the signal's\n"
    "number (130 for Ctrl-C); importing the file again stores the rest and\n"
    "refuses the clients already there as duplicates.\n"
    "Prints how many clients were stored and how many rows were refused;\n"
    "exit code 1 when any row was refused.\n"
    "\n"
    "vCards are read as phones and mail programs write them: vCard 2.1, 3.0\n"
    "and 4.0, several cards per file, folded lines, quoted-printable values\n"
    "and CHARSET UTF-8, ISO-8859-1, US-ASCII or Windows-1252. The fields:\n"
    "  Name           the company of ORG where N names a person at it (a\n"
    "                 phone's card); else FN; without one ORG, else N\n"
    "  RefNo          a UID folix-refno-N as export writes it; a card without\n"
    "                 one gets the next RefNo after the highest in use, once\n"
    "                 the cards that have one are stored\n"
    "  BusinessPhone  the TEL that is no fax or home number (TYPE=work first,\n"
    "                 then one without a type, then the rest; a cell only\n"
    "                 when the card has no other number)\n"
    "  FaxPhone       the TEL of TYPE=fax\n"
    "  HomePhone      the TEL of TYPE=home\n"
    "                 A number has 7 or 10 digits, written in any way (a\n"
    "                 leading country code 1 is dropped); a business phone's\n"
    "                 extension as ;ext=, x, ext. or ex:. A cell phone, and a\n"
    "                 number that fits no field or finds it taken, go into\n"
    "                 a free remark line as \"Mobile: ...\" or \"Tel: ...\"\n"
    "  (remarks)      every EMAIL as \"Email: ...\" in a free remark line\n"
    "  Address1-3     the ADR of TYPE=work, else the first: Address1 the\n"
    "                 street (a post-office box before it), Address2 the\n"
    "                 extended address, Address3 the locality (region, postal\n"
    "                 code and country after it)\n"
    "  Contact        RELATED as text (TYPE=contact first); else the person\n"
    "                 of a card whose name is its company, with TITLE\n"
    "  Remarks1-3     NOTE, one remark per line; a longer note is wrapped at\n"
    "                 blanks over the lines still free, cut past them\n"
    "  EntryDate      X-FOLIX-ENTRYDATE (YYYYMMDD), else blank\n"
    "A card that cannot be stored as a whole (a text too long for its field\n"
    "or with a character outside code page 437, invalid UTF-8, a RefNo in\n"
    "use, a card without END:VCARD) is\n"
    "reported on standard error with the line of each reason, and skipped;\n"
    "the other cards are stored. Properties that no field holds (URL, a\n"
    "second address, ...) are named in a note per card, as is an address or\n"
    "number for which no remark line was free. Prints how many\n"
    "clients were stored and how many cards were refused; exit code 1 when\n"
    "any card was refused.\n"};

namespace {

// The result of ImportRows. Blank lines count in neither number. A row that is refused raises
// refused and the import goes on, while a failure of the files is kept in failure and ends it, so
// callers must test failure before they trust the counts.
struct ImportCounts {
  int stored = 0;
  int refused = 0;
  StoreStatus failure;  // a file that failed ended the import (files closed)
};

}  // namespace

// Words a refusal for the report on a row or card. The record is needed only for its RefNo, which
// the duplicate message quotes.
std::string StoreOutcomeText(StoreOutcome outcome, const ClientRecord& record) {
  std::string ref = record.RefNo.Text();
  // Drops the leading blanks of the field, so that "   42" is reported as "42". A RefNo of blanks
  // alone becomes empty, because find_first_not_of then gives npos and erase removes the whole
  // text.
  ref.erase(0, ref.find_first_not_of(' '));
  switch (outcome) {
    case StoreOutcome::kRefNoOutOfRange: return "RefNo is not a number from 1 to 65535";
    case StoreOutcome::kDuplicateRefNo: return "RefNo " + ref + " is already in use (duplicate reference number)";
    default: return "the record could not be stored";
  }
}

// Ends an import after a file failure. `before` is the number of clients in use before the first
// row was stored; the message gives the difference from what the data file holds now.
int ImportStopped(const std::string& base, int32_t before, const StoreStatus& failure) {
  // The count is read back from the data file rather than taken from the import's own counter,
  // since after a failure the two need not agree. With 120 clients before and 150 on disk, 30 are
  // reported as kept.
  const int32_t on_disk = ClientsOnDisk(DataFileName(base));
  // A negative count means the data file could not be counted, so the message gives no number
  // instead of a wrong one.
  if (on_disk < 0) return Fail(kExitFiles, FailureText(failure) + "; the import stopped");
  // Held at 0, so that a file with fewer clients than before does not produce a negative number in
  // the message.
  const int32_t kept = on_disk > before ? on_disk - before : 0;
  return Fail(kExitFiles, FailureText(failure) + "; the import stopped after " + std::to_string(kept) +
                              " clients, which are on disk and kept");
}

// Leaves the database of this name open for work, whether it was there or is made now. On false
// the caller returns kExitFiles without a message of its own.
bool OpenOrCreateForImport(const std::string& base) {
  if (DatabaseExists(base)) return OpenForWork(base);
  // Created only when it is still new: another program creating it at the
  // same moment wins, and the import goes into its database instead.
  const StoreStatus created = CreateDatabaseFiles(CurrentDatabaseFiles(), base, CreateMode::kNew);
  // The file appeared between the DatabaseExists test and the creation, so this takes the same way
  // as a database that was there from the start.
  if (created.refused && created.code == kIoFileExists) return OpenForWork(base);
  // A sharing violation means that another program holds the file, which the user can resolve; it
  // gets the in-use message rather than the general one below.
  if (created.refused && created.code == kIoSharingViolation) {
    Fail(kExitFiles, InUseMessage(base));
    return false;
  }
  // What remains is either a refusal, where naming the data file is enough, or a failure, whose
  // own text says more.
  if (!created.Done()) {
    Fail(kExitFiles, created.refused ? "cannot create " + DataFileName(base) : FailureText(created));
    return false;
  }
  std::cout << "Created database " << base << "\n";
  return true;
}

namespace {

// The CSV options of the command line. The defaults describe a plain UTF-8 file whose delimiter is
// found from its header.
struct ImportOptions {
  std::string map;       // --map
  bool strict = false;   // --strict
  bool dry_run = false;  // --dry-run
  char delimiter = 0;    // --delimiter; 0: recognised from the header row
  TextEncoding encoding = TextEncoding::kUtf8;  // --encoding
};

// Turns the fields of a row into UTF-8 from the file's encoding (UTF-8 is
// checked field by field as the row is taken); false, with `error`, when a
// field has a byte that the encoding has no character for.
bool RowToUtf8(TextEncoding encoding, std::vector<std::string>* row, std::string* error) {
  // UTF-8 rows pass through untouched and unchecked here, so a bad byte in them shows up only when
  // the row is taken.
  if (encoding == TextEncoding::kUtf8) return true;
  std::string utf8;
  for (std::string& field : *row) {
    if (!EncodedToUtf8(field, encoding, &utf8)) {
      *error = "a field has a byte that the --encoding named has no character for";
      // The fields before the bad one are already converted at this point, so the row is a mixture
      // and must be dropped, not converted again.
      return false;
    }
    // Swapping hands the converted text to the field and leaves the old buffer in utf8 for the
    // next round, without copying the text.
    field.swap(utf8);
  }
  return true;
}

// What a reason that text is no UTF-8 adds, once per import: the option
// that reads the file.
std::string EncodingHint(const std::string& reason, bool* given) {
  // Works on the wording of the reason: if the message about invalid UTF-8 is reworded elsewhere,
  // the phrase searched for here must follow, or the hint no longer appears. `given` belongs to
  // the caller, so with ten such rows only the first carries the hint.
  if (*given || reason.find("not valid UTF-8") == std::string::npos) return "";
  *given = true;
  return " (a file saved in another character set is read with --encoding cp1252, latin1 or "
         "cp437)";
}

// The RefNos for clients the file gives none: the entry form's proposal
// (FreeRefNo) for the first, then the numbers above it that are free, and
// the proposal again once they pass 65535.
class RefNoAllocator {
 public:
  // Keeps a reference, so the DatabaseFiles object must outlive the allocator. ImportRows declares
  // it first for that reason.
  explicit RefNoAllocator(const DatabaseFiles& files) : files_(files) {}

  // False when no RefNo is free.
  bool Next(uint32_t* ref_no) {
    ClientRecord record;
    int32_t rec_no = 0;
    while (next_ != 0 && next_ <= kMaxRefNo && FindClientByRefNo(files_, next_, &record, &rec_no).Done()) ++next_;
    // Reached with next_ at 0 on the first call, or above kMaxRefNo once the numbers have run out
    // at the top. After 65535 is handed out next_ is 65536, so the following call asks FreeRefNo
    // again and can continue in a gap lower down.
    if (next_ == 0 || next_ > kMaxRefNo) next_ = FreeRefNo(files_);
    // 0 is no valid RefNo and serves as the sign that none is free. As next_ stays 0, a later call
    // asks FreeRefNo anew.
    if (next_ == 0) return false;
    *ref_no = next_++;
    return true;
  }

 private:
  const DatabaseFiles& files_;
  // The next number to try, one above the last handed out; 0 means that FreeRefNo must be asked. A
  // number counts as spent once handed out, even if the client is then refused.
  uint32_t next_ = 0;
};

// A row of the file as a record ready to store: FOLIX's own header as the
// entry form checks it, any other through its mapping. False with `reason`.
class RowTaker {
 public:
  // The header must already be in UTF-8 and be the one the mapping was made from. The mapping is
  // held by reference and has to outlive the taker.
  RowTaker(const ImportMapping& mapping, const std::vector<std::string>& header, TextEncoding encoding)
      : mapping_(mapping), encoding_(encoding) {
    std::string unused;
    // The error text is not looked at, because MapImportHeader has already accepted this header as
    // FOLIX's own.
    if (mapping.folix_own) MapColumns(header, &own_, &unused);
  }

  // Takes `row` (read from `line`) into `record`; the warnings of a row of
  // another export go to standard error.
  bool Take(const std::vector<std::string_view>& row, int line, ClientRecord* record, std::string* reason,
            bool* needs_ref_no) {
    *needs_ref_no = false;
    // A row takes one of three ways: FOLIX's own header in UTF-8 is read straight from the
    // reader's views, the same header in another encoding from converted copies, and any other
    // header from copies whatever the encoding.
    const bool converted = encoding_ != TextEncoding::kUtf8;
    // Text of another character set, or the row of another export: strings
    // of their own.
    if (converted || !mapping_.folix_own) {
      strings_.assign(row.begin(), row.end());
      if (!RowToUtf8(encoding_, &strings_, reason)) return false;
    }
    if (mapping_.folix_own) {
      // The views are taken only after the conversion, since RowToUtf8 swaps the buffers of the
      // strings and earlier views would point at the old text. They hold until the next call
      // refills strings_.
      if (converted) utf8_.assign(strings_.begin(), strings_.end());
      std::vector<std::string> left_out;
      if (!RowToRecord(own_, converted ? utf8_ : row, record, reason, &left_out)) return false;
      // Text that found no place does not refuse the row: it is warned about here, and the record
      // is still returned for storing.
      for (const std::string& l : left_out) {
        Warn("line " + std::to_string(line) + ": " + ShownText(l, 200) + " left out");
      }
      return true;
    }
    // strings_ is always filled on this path, because the condition above copies the row whenever
    // the header is not FOLIX's own.
    ContactClient client = RowToContactClient(mapping_, strings_);
    // Printed before the error is tested, so a row that ends up refused still shows its warnings
    // as well.
    for (const std::string& w : client.warnings) {
      Warn("line " + std::to_string(line) + " (" + ShownText(client.name) + "): " + w);
    }
    if (!client.error.empty()) {
      *reason = client.error;
      return false;
    }
    *record = client.record;
    *needs_ref_no = !client.has_ref_no;
    return true;
  }

 private:
  const ImportMapping& mapping_;
  TextEncoding encoding_;
  ColumnMap own_;
  std::vector<std::string> strings_;  // the row as strings, in UTF-8
  std::vector<std::string_view> utf8_;  // views of strings_
};

// Reads the rows after the header and stores each. Into a database without
// clients they go as one batch, the indexes built at the end.
ImportCounts ImportRows(CsvReader& reader, RowTaker& taker) {
  ImportCounts counts;
  // Must be declared before the allocator and the batch and stay in place while they work, as the
  // allocator refers to it.
  DatabaseFiles files = CurrentDatabaseFiles();
  RefNoAllocator ref_nos(files);
  std::optional<BulkStore> batch;
  // The choice is made once, before the first row. Without a batch, each client goes through
  // InsertClient on its own.
  if (BulkStore::Fits(files)) batch.emplace(files);
  std::vector<std::string_view> row;
  std::string error;
  int line = 0;
  bool hint_given = false;
  ClientRecord record;
  // The stop request is tested before a row is read, so a signal takes effect between two clients
  // and leaves no row half stored.
  while (!StopRequested() && reader.Next(&row, &line, &error)) {
    // An empty line arrives as a row with one empty field. The error must be empty too, or a row
    // that the reader refused could vanish without being counted.
    if (row.size() == 1 && row[0].empty() && error.empty()) continue;  // blank line
    // An error of the reader becomes the reason at once; the row then skips Take and falls through
    // to the refusal below.
    std::string reason = error;
    bool needs_ref_no = false;
    if (reason.empty() && taker.Take(row, line, &record, &reason, &needs_ref_no)) {
      uint32_t ref_no = 0;
      // A number is drawn only after the row has been accepted, so rows that cannot be taken use
      // up no RefNo.
      if (needs_ref_no && !ref_nos.Next(&ref_no)) {
        reason = "no RefNo is free";
      } else {
        if (needs_ref_no) record.RefNo.Set(RefNoText(ref_no));
        int32_t rec_no = 0;
        const StoreStatus status =
            batch ? batch->Insert(&record, &rec_no) : InsertClient(files, &record, &rec_no);
        if (status.Done()) {
          ++counts.stored;
          continue;
        }
        // A failure concerns the files and not this row, so the loop ends at once. The batch is
        // not finished, since its files are closed by then.
        if (status.Failed()) {
          counts.failure = status;
          return counts;
        }
        reason = StoreOutcomeText(status, record);
      }
    }
    // All refusals meet here, whether from the reader, the taker, the allocator or the store;
    // stored rows and blank lines have left through continue.
    ++counts.refused;
    Warn("line " + std::to_string(line) + ": " + reason + "; not stored" +
         EncodingHint(reason, &hint_given));
    // Tested after the report, so the row on which the reader gave up is still counted and named
    // before the reading ends.
    if (reader.Stopped()) break;
  }
  // Runs after a stop by signal as well: the clients stored so far get their index keys only here.
  if (batch) {
    const StoreStatus built = batch->Finish();
    if (built.Failed()) counts.failure = built;
  }
  return counts;
}

// The fields of a record as --dry-run shows them, one "  Field: text" line
// each for those that are not blank.
void PrintClient(const ClientRecord& record, bool ref_no_given) {
  // The values come in the order of ClientField, so the loop index serves both as the position and
  // as the field.
  const std::vector<std::string> values = RecordToRow(record);
  for (int f = 0; f < kClientFieldCount; ++f) {
    const ClientField field = static_cast<ClientField>(f);
    std::string value = values[static_cast<size_t>(f)];
    // The record holds no usable RefNo in this case, and the dry run opens no database to find
    // one, so words stand in for the number.
    if (field == ClientField::kRefNo && !ref_no_given) value = "(the next free one)";
    if (!value.empty()) std::cout << "  " << ClientFieldName(field) << ": " << ShownText(value) << "\n";
  }
}

// --dry-run: the mapping and the first three clients; nothing is stored,
// no database touched.
int DryRun(CsvReader& reader, RowTaker& taker, const ImportMapping& mapping) {
  std::cout << "Columns of " << mapping.source << ":\n";
  for (const std::string& line : DescribeMapping(mapping)) std::cout << "  " << line << "\n";
  std::vector<std::string_view> row;
  std::string error;
  int line = 0;
  int shown = 0;
  ClientRecord record;
  while (shown < 3 && reader.Next(&row, &line, &error)) {
    if (row.size() == 1 && row[0].empty() && error.empty()) continue;
    std::string reason = error;
    bool needs_ref_no = false;
    ++shown;
    std::cout << "Client " << shown << " (line " << line << "):\n";
    if (reason.empty() && taker.Take(row, line, &record, &reason, &needs_ref_no)) {
      PrintClient(record, !needs_ref_no);
    } else {
      std::cout << "  not stored: " << reason << "\n";
    }
  }
  std::cout << "Dry run: nothing stored\n";
  return kExitDone;
}

int Import(const std::string& base, std::istream& in, const std::string& source, const ImportOptions& options) {
  CsvReader reader(in);
  // The delimiter has to be set before the first call of Next, which already splits the header
  // with it.
  reader.SetDelimiter(options.delimiter != 0 ? options.delimiter : reader.GuessDelimiter());
  std::vector<std::string> header;
  std::string error;
  int line = 0;
  // False here means that not even a header row came, which is reported as bad data and not as a
  // file error.
  if (!reader.Next(&header, &line, &error)) {
    return Fail(kExitData, source + " is empty: it needs a header row naming the columns");
  }
  ImportMapping mapping;
  // The steps run in this order and end at the first that fails, so error holds its reason. The
  // header must be converted before it is mapped, or column names with accented letters would not
  // match.
  if (!error.empty() || !RowToUtf8(options.encoding, &header, &error) ||
      !MapImportHeader(header, options.map, options.strict, &mapping, &error)) {
    // BEGIN:VCARD is 11 characters long, and the comparison ignores case. It only adds a hint to
    // the message; the file is refused either way.
    const bool vcard = !header.empty() && header[0].size() >= 11 &&
                       UpperCase(header[0].substr(0, 11)) == "BEGIN:VCARD";
    return Fail(kExitData, source + " line 1: " + error + "; nothing stored" +
                               (vcard ? " (the file holds vCards: --format vcard reads them)" : ""));
  }
  RowTaker taker(mapping, header, options.encoding);
  // Returns before the database is opened or created, which is what keeps a dry run from leaving
  // anything on disk.
  if (options.dry_run) return DryRun(reader, taker, mapping);
  if (!mapping.folix_own) {
    std::string left_out;
    for (const std::string& name : LeftOutColumns(mapping)) left_out += (left_out.empty() ? "" : ", ") + ShownText(name);
    Warn(source + ": read as columns of " + mapping.source +
         (left_out.empty() ? "" : "; no field holds the columns " + left_out + ", left out"));
  }
  // Set up before the files are opened, so that a signal from here on is noted for StopRequested
  // to find between rows.
  StopBetweenClients();
  if (!OpenOrCreateForImport(base)) return kExitFiles;
  // Has to be read before the first row is stored, as ImportStopped subtracts it to tell new
  // clients from old ones.
  const int32_t before = UsedCount(ClientData);
  ImportCounts counts = ImportRows(reader, taker);
  // Comes before FlushAndClose because the files are already closed after a failure.
  if (counts.failure.Failed()) return ImportStopped(base, before, counts.failure);
  // A read error ends the rows just as the end of the file does, so only the stream's state tells
  // the two apart.
  if (in.bad()) Warn("reading " + source + " failed; the rows before were stored");
  const StoreStatus closed = FlushAndClose();
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  std::cout << base << ": " << counts.stored << " clients stored, " << counts.refused
            << " rows refused\n";
  // Asked only after the files are closed and the counts printed, so the message about stored
  // clients is true when it appears.
  if (StopRequested()) {
    return Fail(kExitData, "stopped by " + StopSignalName() + ": the " + std::to_string(counts.stored) +
                               " clients stored are in the files with their keys; the rows after were not read");
  }
  return counts.refused > 0 || in.bad() ? kExitData : kExitDone;
}

}  // namespace

int RunImport(const Args& args) {
  bool vcard = false;
  ImportOptions options;
  Args names;
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    // OptionValue gets the address of the index so that it can step past a value given as a
    // separate argument.
    if (OptionValue(args, &i, "--map", &value)) {
      options.map = value;
    } else if (args[i] == "--strict") {
      options.strict = true;
    } else if (args[i] == "--dry-run") {
      options.dry_run = true;
    } else if (OptionValue(args, &i, "--format", &value)) {
      if (value != "csv" && value != "vcard") {
        return UsageError(kImportHelp, "--format takes csv or vcard");
      }
      vcard = value == "vcard";
    } else if (OptionValue(args, &i, "--delimiter", &value)) {
      if (!ParseDelimiter(value, &options.delimiter)) {
        return UsageError(kImportHelp, "--delimiter takes , or ;");
      }
    } else if (OptionValue(args, &i, "--encoding", &value)) {
      if (!ParseEncodingName(value, &options.encoding)) {
        return UsageError(kImportHelp, "--encoding takes utf-8, cp1252, latin1 or cp437");
      }
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError(kImportHelp, "unknown option " + QuotedText(args[i]));
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 2) return UsageError(kImportHelp, "give a database name and a file");
  // Checked after the loop, so the options may come in any order, --format last included.
  if (vcard && (!options.map.empty() || options.strict || options.dry_run)) {
    return UsageError(kImportHelp, "--map, --strict and --dry-run are for CSV");
  }
  std::string base, error;
  if (!ParseDatabaseName(names[0], &base, &error)) return UsageError(kImportHelp, error);
  // Captures by reference, which holds because it is called only inside this function while base
  // and options are alive.
  auto import = [&](std::istream& in, const std::string& source) {
    return vcard ? ImportVcards(base, in, source) : Import(base, in, source, options);
  };
  if (names[1] == "-") return import(std::cin, "standard input");
  std::error_code ec;
  // Binary mode passes the bytes on unchanged, so line ends and characters of other encodings
  // reach the readers as they are in the file.
  std::ifstream file(names[1], std::ios::binary);
  // On some platforms opening a directory succeeds and only reading fails, so it is tested
  // separately. The error_code form keeps the test from throwing.
  if (!file || std::filesystem::is_directory(names[1], ec)) {
    return Fail(kExitFiles, "cannot read " + QuotedName(names[1]));
  }
  return import(file, names[1]);
}

}  // namespace folix
