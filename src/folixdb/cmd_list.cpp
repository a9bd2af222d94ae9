// folixdb list: a list as FOLIX writes it, to standard output or a file.
#include <iostream>

#include "base/cp437.h"
#include "base/shown_text.h"
#include "base/dates.h"
#include "base/strings.h"
#include "folixdb/commands.h"
#include "platform/platform.h"
#include "lists/list_format.h"
#include "lists/list_lines.h"
#include "lists/list_settings.h"
#include "lists/list_walk.h"
#include "lists/pdf_list.h"
#include "store/output_file.h"
#include "store/sort_order.h"

namespace folix {

const CommandHelp kListHelp = {
    "list",
    "folixdb list NAME [--format line|label1|label2|user[0-9]] [--sort name|refno|date|deleted]\n"
    "       [--name A..B] [--refno N..M] [--date YYYY-MM-DD..YYYY-MM-DD] [--pdf]\n"
    "       [-o|--output FILE [--append]]",
    "Writes a list of the database NAME as FOLIX lists to a file: the same\n"
    "lines, byte for byte, for the same settings (menu entry 2).\n"
    "\n"
    "  --format line    one line a client: the name (43 characters), RefNo,\n"
    "                   entry date and record number\n"
    "  --format label1  one-inch labels of six lines: name, address lines,\n"
    "                   \"Attn: \" and the contact, an empty line\n"
    "  --format label2  one-and-a-half-inch labels of nine lines\n"
    "  --format userD   the list format of the files LstCFmtD.def and\n"
    "                   LstCtxtD.def of the working directory (D 0 to 9; user\n"
    "                   alone is 0, the one FOLIX loads at start)\n"
    "  --sort name|refno|date   the order, through that index; the range of\n"
    "                   the sort key ends the list at the first client past it\n"
    "  --sort deleted   the deleted records, last deleted first\n"
    "  --name A..B      names from A to B, compared as upper-case prefixes of\n"
    "                   up to 5 characters (..SMITH lists SMITHSON too)\n"
    "  --refno N..M     RefNos from N to M (1 to 65535)\n"
    "  --date D..E      entry dates from D to E (YYYY-MM-DD or YYYYMMDD);\n"
    "                   either end may be left off\n"
    "  -o FILE, --output FILE\n"
    "                   write to FILE (replaced; with --append added to its\n"
    "                   end) instead of standard output; never a database\n"
    "                   or settings file, nor a link, pipe, device or folder\n"
    "                   (exit code 2, the file untouched); a signal (Ctrl-C)\n"
    "                   stops it between two clients and takes FILE back:\n"
    "                   removed, or with --append cut to what it held\n"
    "  --pdf            write a PDF, as FOLIX prints (also for -o FILE.pdf):\n"
    "                   A4 or Letter (FOLIX_PAPER, else /etc/papersize), labels\n"
    "                   on a label sheet (FOLIX_LABEL_SHEET: L7160, L7163, 5160,\n"
    "                   5163 or continuous); a PDF is never appended to\n"
    "\n"
    "Format and sort default to the program defaults of Folix.def in the\n"
    "working directory, as do the date format and the RefNo leading zeros\n"
    "(built-in: line, name, MM-DD-YY, blanks). Output is UTF-8 with LF, or\n"
    "code page 437 with CR LF when FOLIX_LIST_ENCODING is cp437, as FOLIX\n"
    "writes list files; a form feed stays character 12. Nothing in the range\n"
    "of the sort key (\"No Records in SearchRange found!\") and a user format\n"
    "that places nothing (\"No output list format defined!\") write nothing\n"
    "and give exit code 1.\n"};

namespace {

// Splits "A..B" into its two ends; false when there is no "..".
bool SplitRange(const std::string& text, std::string* low, std::string* high) {
  const size_t dots = text.find("..");
  if (dots == std::string::npos) return false;
  *low = text.substr(0, dots);
  *high = text.substr(dots + 2);
  return true;
}

// A name bound as the range dialog keeps it: code page 437, upper case, at
// most 5 characters, no trailing blanks.
bool NameBound(const std::string& utf8, std::string* bound) {
  std::string cp;
  if (!Utf8ToCp437(utf8, &cp) || cp.size() > 5) return false;
  *bound = TrimRightChar(' ', UpperCase(cp));
  return true;
}

// A RefNo bound as stored, right-aligned in 5.
bool RefNoBound(const std::string& text, std::string* bound) {
  uint32_t n = 0;
  if (!ParseRefNo(text, &n) || n < 1 || n > kMaxRefNo) return false;
  *bound = RefNoText(n);
  return true;
}

// A date bound as stored, YYYYMMDD.
bool DateBound(const std::string& text, std::string* bound) {
  if (text.empty()) {
    *bound = std::string(8, ' ');
    return true;
  }
  CalendarDate d;
  if (!ParseDateText(text, &d)) return false;
  *bound = FormatDate(d.year, d.month, d.day, kDateStored);
  return true;
}

using BoundParser = bool (*)(const std::string& text, std::string* bound);

// Reads the value of a range option, "A..B", "A.." or "..B" (an end left
// off keeps its bound), or one value as both; false when an end does not
// fit.
bool ParseRange(const std::string& text, BoundParser parse, std::string* low, std::string* high) {
  std::string a, b;
  if (!SplitRange(text, &a, &b)) a = b = text;  // one value: from it to it
  if (!a.empty() && !parse(a, low)) return false;
  if (!b.empty() && !parse(b, high)) return false;
  return true;
}

// "user" alone is format 0, the one FOLIX loads at start-up.
bool ParseListFormat(const std::string& text, char* digit) {
  if (text == "line") {
    OutputFormat = kFormatLine;
  } else if (text == "label1") {
    OutputFormat = kFormatLabel1;
  } else if (text == "label2") {
    OutputFormat = kFormatLabel2;
  } else if (text.rfind("user", 0) == 0 &&
             (text.size() == 4 || (text.size() == 5 && text[4] >= '0' && text[4] <= '9'))) {
    OutputFormat = kFormatDefined;
    *digit = text.size() == 4 ? '0' : text[4];
  } else {
    return false;
  }
  return true;
}

// The sort field by its name.
bool ParseSort(const std::string& text) {
  if (text == "name") SortField = kSortByName;
  else if (text == "refno") SortField = kSortByRefNo;
  else if (text == "date") SortField = kSortByDate;
  else if (text == "deleted") SortField = kSortDeleted;
  else return false;
  return true;
}

// The list's settings from the command line over the program defaults.
struct ListRequest {
  std::string base;
  std::string output;  // "" for standard output
  bool append = false;
  bool pdf = false;
  char format_digit = '0';
};

// Parses the command line into the list settings; a usage error's exit
// code, or -1 when all is well.
int ParseListArgs(const Args& args, ListRequest* request) {
  Args names;
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    if (OptionValue(args, &i, "--format", &value)) {
      if (!ParseListFormat(value, &request->format_digit))
        return UsageError(kListHelp, "--format takes line, label1, label2, user or user0 to user9");
    } else if (OptionValue(args, &i, "--sort", &value)) {
      if (!ParseSort(value)) return UsageError(kListHelp, "--sort takes name, refno, date or deleted");
    } else if (OptionValue(args, &i, "--name", &value)) {
      MinName = MaxName = "";
      if (!ParseRange(value, NameBound, &MinName, &MaxName))
        return UsageError(kListHelp, "--name takes A..B, each end up to 5 characters of code page 437");
    } else if (OptionValue(args, &i, "--refno", &value)) {
      if (!ParseRange(value, RefNoBound, &MinRefNo, &MaxRefNo))
        return UsageError(kListHelp, "--refno takes N..M, each a number from 1 to 65535");
    } else if (OptionValue(args, &i, "--date", &value)) {
      if (!ParseRange(value, DateBound, &MinDate, &MaxDate))
        return UsageError(kListHelp, "--date takes D..E, each a date that exists (YYYY-MM-DD)");
    } else if (OptionValue(args, &i, "-o", &value) || OptionValue(args, &i, "--output", &value)) {
      if (value.empty()) return UsageError(kListHelp, "-o takes a file name");
      request->output = value;
    } else if (args[i] == "--append") {
      request->append = true;
    } else if (args[i] == "--pdf") {
      request->pdf = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError(kListHelp, "unknown option " + QuotedText(args[i]));
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 1) return UsageError(kListHelp, "give one database name");
  if (request->append && request->output.empty()) return UsageError(kListHelp, "--append needs -o FILE");
  if (IsPdfListName(request->output)) request->pdf = true;
  if (request->append && request->pdf) return UsageError(kListHelp, "a PDF cannot be appended to");
  std::string error;
  if (!ParseDatabaseName(names[0], &request->base, &error)) return UsageError(kListHelp, error);
  NameRangeAll = MinName.empty() && MaxName.empty();
  DateRangeAny = IsBlank(MinDate) && IsBlank(MaxDate);
  return -1;
}

// True when the current list format places at least one item.
bool FormatPlacesSomething() {
  ClientRecord blank;
  blank.SetLink(0);
  BlankRecord(&blank);
  return !BuildRecordBlock(blank).nothing_placed;
}

// Writes the walk through `put` (false when a write failed, which ends
// it): the lines of each client as they come, or, with `pdf`, one PDF of
// them all at the end. The count of clients listed in `*count`; false when
// a write failed or the PDF could not be made (`*error` then says why
// when it was not a write).
template <typename Put>
bool WriteList(Put put, bool pdf, unsigned* count, std::string* error) {
  const ListEncoding encoding = ListFileEncoding();
  PdfList document(ListPdfLook(OutputFormat));
  *count = 0;
  std::string bytes;
  std::vector<std::string> lines;
  while (EngineOk) {
    if (StopRequested()) return false;  // a signal, between two clients
    if (InRange(CurrentRecord, kSortByName) && InRange(CurrentRecord, kSortByRefNo) &&
        InRange(CurrentRecord, kSortByDate)) {
      if (pdf) {
        RecordLinesInto(CurrentRecord, CurrentRecNo, OutputFormat, &lines);
        document.AddRecord(std::move(lines));
      } else {
        AppendRecordLines(CurrentRecord, CurrentRecNo, OutputFormat, encoding, &lines, &bytes);
        if (bytes.size() >= kOutputBlockBytes) {
          if (!put(bytes)) return false;
          bytes.clear();
        }
      }
      ++*count;
    }
    SeekInRange(SortField, kSeekNext);
  }
  if (!pdf) return bytes.empty() || put(bytes);
  bool refused = false;
  const bool made = document.Write(
      [&](std::string_view pdf_bytes) {
        refused = !put(pdf_bytes);
        return !refused;
      },
      error);
  if (refused) error->clear();
  return made;
}

// Opens the output file of `request` through the output guard; the exit
// code of a refusal, or -1 when it is open.
int OpenListFile(const ListRequest& request, TextFile* file) {
  const OutputOpen opened =
      OpenOutputFile(*file, request.output, request.append ? OutputMode::kAppend : OutputMode::kReplace);
  switch (opened) {
    case OutputOpen::kOpened: return -1;
    case OutputOpen::kKeptFile:
      return Fail(kExitUsage, "refusing to write the list over " + QuotedName(request.output) +
                                  ": it is a database or settings file");
    case OutputOpen::kNotRegular:
      return Fail(kExitUsage, "refusing to write the list to " + QuotedName(request.output) +
                                  ": not a regular file (a link, pipe, device or folder)");
    case OutputOpen::kFailed: break;
  }
  return Fail(kExitFiles, "cannot write " + QuotedName(request.output) + ": " + EngineErrorText(file->io_result));
}

}  // namespace

int RunList(const Args& args) {
  ApplyProgramDefaults();
  ListRequest request;
  const int usage = ParseListArgs(args, &request);
  if (usage >= 0) return usage;
  if (OutputFormat == kFormatDefined) {
    if (!LoadListFormat(request.format_digit)) {
      return Fail(kExitFiles, std::string("list format file ") + request.format_digit +
                                  " does not exist (" + ListTextsFileName(request.format_digit) + ")");
    }
    if (!FormatPlacesSomething()) return Fail(kExitData, "No output list format defined!");
  }
  const std::string& base = request.base;
  if (!RequireDatabase(base)) return kExitFiles;
  // A list only reads: it runs beside FOLIX and on read-only files; where
  // the indexes are not known to be sound it walks the data file's keys.
  ReaderOrder reading;
  if (!OpenForReading(base, SortOrderOf(SortField) != SortOrder::kDeleted, &reading)) {
    return kExitFiles;
  }
  if (!reading.indexes) ListWalkSurvey = &reading.survey;
  ReadSystemToday();
  SeekInRange(SortField, kSeekFirst);
  if (!EngineOk) {
    CloseDatabaseFiles(CurrentDatabaseFiles());
    return Fail(kExitData, "No Records in SearchRange found!");
  }
  unsigned count = 0;
  std::string error;
  bool made = true;
  if (request.output.empty()) {
    made = WriteList(
        [](std::string_view bytes) {
          return static_cast<bool>(std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
        },
        request.pdf, &count, &error);
    std::cout.flush();
  } else {
    TextFile file;
    const int refused = OpenListFile(request, &file);
    if (refused >= 0) {
      CloseDatabaseFiles(CurrentDatabaseFiles());
      return refused;
    }
    StopBetweenClients();  // a list file stopped half way is taken back
    bool written = true;
    made = WriteList(
        [&](std::string_view bytes) { return written = !StopRequested() && WriteTextOut(file, bytes) == kIoOk; },
        request.pdf, &count, &error);
    if (StopRequested()) {
      bool removed = false;
      DiscardOutputText(file, &removed);
      CloseDatabaseFiles(CurrentDatabaseFiles());
      return Fail(kExitData, "stopped by " + StopSignalName() + ": " + QuotedName(request.output) +
                                 (removed ? " removed" : " left as it was before"));
    }
    if (CloseText(file) != kIoOk) written = false;
    if (!written || !made) {
      CloseDatabaseFiles(CurrentDatabaseFiles());
      return Fail(kExitFiles, error.empty() ? "writing " + QuotedName(request.output) + " failed, the disk may be full"
                                            : "writing " + QuotedName(request.output) + " failed: " + error);
    }
  }
  const StoreStatus closed = CloseDatabaseFiles(CurrentDatabaseFiles());
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  if (!std::cout || !made) return Fail(kExitFiles, error.empty() ? "writing the output failed" : error);
  if (!request.output.empty()) std::cout << count << " Records listed to " << QuotedName(request.output) << "\n";
  return kExitDone;
}

}  // namespace folix
