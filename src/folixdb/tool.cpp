// What every folixdb command shares (see tool.h).
#include "folixdb/tool.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "base/cp437.h"
#include "base/file_names.h"
#include "base/shown_text.h"
#include "base/strings.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/terminal_text.h"
#include "lists/defaults_record.h"
#include "store/index_rebuild.h"
#include "store/database_survey.h"
#include "store/open_and_repair.h"

namespace folix {
namespace {

// The engine's report of a fatal error, as the error box would show it.
void PrintFatalReport(const FatalReport& report) {
  // Pushes out what was already printed, so that it stands before the error line and is not lost:
  // _Exit below does not flush it.
  std::cout.flush();
  std::string line = "folixdb: Error " + std::to_string(report.code);
  if (!report.text.empty()) line += ": " + report.text;
  if (report.code == kIoShortWrite) line += WriteFailureReason();
  line += " (file " + Cp437ToUtf8(report.file_name) + ", record " +
          std::to_string(report.record) + ")";
  std::fprintf(stderr, "%s\n", TextFor(STDERR_FILENO, line).c_str());
  // Ends at once, without destructors or exit handlers, so nothing more is done to the database
  // files after the engine failed.
  std::_Exit(kExitFiles);
}

void ExitAfterFatal() { std::_Exit(kExitFiles); }

// Zero means no signal yet. The type is one that a signal handler may write while the main program
// reads it.
volatile std::sig_atomic_t stop_signal = 0;

void NoteStop(int sig) {
  // The first signal is kept: Ctrl-C followed by SIGTERM still reports SIGINT and exits with 130.
  if (stop_signal == 0) stop_signal = sig;
}

}  // namespace

// From this call on the three signals no longer end the process but are only noted. Work that
// follows must therefore ask StopRequested at points where it can stop in good order, or Ctrl-C
// has no effect until the command is done.
void StopBetweenClients() {
  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the files' reads and writes go on
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool StopRequested() { return stop_signal != 0; }

int StopSignal() { return stop_signal; }

std::string StopSignalName() {
  switch (stop_signal) {
    case SIGINT: return "SIGINT (Ctrl-C)";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(stop_signal);
  }
}

void StartToolEngine() {
  // A write past the file size limit fails with EFBIG and is reported,
  // instead of the signal ending the tool without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  // The engine is started before its hooks are set. After that a fatal error is printed by
  // PrintFatalReport, and both hooks leave with kExitFiles, so no command sees such an error as a
  // return value.
  SetPageBufferBytes(kProgramPageBufferBytes);
  InitEngine();
  FatalReportHook = PrintFatalReport;
  ShutdownHook = ExitAfterFatal;
}

// Hands `code` back unchanged, so that callers can write "return Fail(...)". Standard output is
// flushed first to keep the two streams in order on a terminal.
int Fail(int code, const std::string& message) {
  std::cout.flush();
  std::fprintf(stderr, "folixdb: %s\n", TextFor(STDERR_FILENO, ShowableText(message)).c_str());
  return code;
}

// The 0 is only a filler, as the code Fail returns is dropped here.
void Warn(const std::string& message) { Fail(0, message); }

// Counts past the limit too, though nothing is printed then; Finish needs the full number.
void CappedWarnings::Warn(const std::string& message) {
  if (++count_ <= kShownWarnings) folix::Warn(message);
}

// Call it once the warnings are over, or those held back go unmentioned. With 5 past the limit it
// says "5 more warnings not shown" and the full count. The count returns to zero, so the object
// can be used again.
void CappedWarnings::Finish() {
  if (count_ > kShownWarnings) {
    folix::Warn(std::to_string(count_ - kShownWarnings) + " more warnings not shown (" + std::to_string(count_) +
                " in all)");
  }
  count_ = 0;
}

// Prints the message itself; the caller only has to return kExitFiles.
bool RequireDatabase(std::string_view base) {
  if (DatabaseExists(base)) return true;
  const std::string name(base);
  Fail(kExitFiles, "no database " + name + " (" + DataFileName(name) + ")");
  return false;
}

bool ParseDatabaseName(std::string_view arg, std::string* base,
                       std::string* error) {
  std::string name(arg);
  // Only ".DBC" and ".dbc" are dropped, not mixed case. The length must be over 4, so that an
  // argument of just the extension does not become an empty name.
  if (name.size() > 4 && (name.substr(name.size() - 4) == ".DBC" ||
                          name.substr(name.size() - 4) == ".dbc")) {
    name.resize(name.size() - 4);
  }
  // The limit of 8 applies after the extension is gone: "CUSTOMER.DBC" has 12 characters and
  // passes as CUSTOMER. The message quotes the argument as it was typed.
  if (!IsPlainName(name, 8)) {
    *error = QuotedText(arg) + " is not a database name: 1 to 8 letters, digits or " +
             std::string(kNameSigns) + " (a database lives in the working directory)";
    return false;
  }
  *base = UpperCase(name);
  return true;
}

bool DatabaseExists(std::string_view base) {
  return NameExists(DataFileName(base));
}

// The order of the tests decides which reason is told: a database in use comes before a file too
// short, and both before the engine's error code.
std::string CannotOpenMessage(std::string_view base, const OpenOutcome& outcome) {
  if (outcome.in_use) return InUseMessage(base);
  if (outcome.too_short) {
    return DataFileName(base) + " is shorter than one record of " +
           std::to_string(kClientRecordSize) +
           " bytes: it holds no database (folixdb create --force replaces it)";
  }
  if (outcome.status.refused) {
    return "cannot open " + DataFileName(base) + ": " + EngineErrorText(outcome.status.code);
  }
  return FailureText(outcome.status);
}

std::string InUseMessage(std::string_view base) {
  return "database " + std::string(base) + " is in use by another program (" +
         DataFileName(base) + "); nothing done";
}

namespace {

// The notes on standard error of what opening repaired.
class NoteRepairListener : public RepairListener {
 public:
  explicit NoteRepairListener(std::string_view base) : base_(base) {}

  // The deleted records have no index file, so there is nothing to report for kDeleted.
  void IndexNotOpened(SortOrder order) override {
    switch (order) {
      case SortOrder::kRefNo: Warn("cannot open " + RefIndexFileName(base_)); break;
      case SortOrder::kDate: Warn("cannot open " + DateIndexFileName(base_)); break;
      case SortOrder::kName: Warn("cannot open " + NameIndexFileName(base_)); break;
      case SortOrder::kDeleted: break;
    }
  }

  // One opening can make several of these repairs, so each is tested and noted on its own.
  void DataFileRepaired(const DataRepairs& done) override {
    const std::string name = DataFileName(base_);
    if (done.tail_cut) {
      Warn(name + " ended with what was never written (a partial record or records of "
                  "zero bytes); cut to its last record written");
    }
    if (done.root_cleared) Warn("the header of " + name + " named a root page; cleared");
    if (done.never_written_freed > 0) {
      Warn(std::to_string(done.never_written_freed) + " records of " + name +
           " were never written (all zero bytes, no client); freed");
    }
  }

  void FreeChainRepaired() override {
    Warn("the chain of freed records of " + DataFileName(base_) +
         " was stale (the database was not closed properly); repaired");
  }

  StoreStatus RebuildIndexes(const DatabaseFiles& files, std::string_view base,
                             bool stale) override {
    if (stale) {
      Warn("the index files do not match " + DataFileName(base) +
           " (the database was not closed properly); rebuilding them");
    } else {
      Warn("rebuilding the three index files from " + DataFileName(base));
    }
    // No callback is passed here, unlike in RunRebuild, so this rebuild does not ask for a stop.
    // Duplicates are only warned about; the status returned tells whether the rebuild worked.
    RebuildOutcome outcome = RebuildIndexFiles(files, base);
    ReportRebuildDuplicates(outcome.duplicates);
    return outcome.status;
  }

 private:
  // A copy, so that the listener does not depend on the text behind the view it was made from.
  std::string base_;
};

}  // namespace

bool OpenForWork(std::string_view base) {
  NoteRepairListener listener(base);
  RepairReport report = OpenAndRepair(CurrentDatabaseFiles(), base, listener);
  if (!report.status.Done()) {
    // CannotOpenMessage reads the status inside the OpenOutcome, so the report's overall status is
    // put there first.
    report.opened.status = report.status;
    Fail(kExitFiles, CannotOpenMessage(base, report.opened));
    return false;
  }
  return true;
}

// Tries a normal open for reading first and, when a writer has the database, a second one beside
// it. `order` tells the caller how to walk: by the indexes, or by the survey when they are not
// sound.
bool OpenForReading(std::string_view base, bool ordered, ReaderOrder* order, ReaderIndexes indexes) {
  if (ordered) indexes = ReaderIndexes::kAll;  // the check looks at all three
  OpenOutcome outcome = OpenDatabaseFilesForReading(CurrentDatabaseFiles(), base, indexes);
  // A writer has it: read beside it without a lock, never waiting.
  const bool writer_open = outcome.in_use;
  if (writer_open) outcome = OpenDatabaseFilesBesideWriter(CurrentDatabaseFiles(), base, indexes);
  if (!outcome.data_opened) {
    if (writer_open) outcome.in_use = false;  // the reason is the later one
    Fail(kExitFiles, CannotOpenMessage(base, outcome));
    return false;
  }
  order->indexes = true;
  // Without an order no index is needed, so the check is skipped; `indexes` stays true and the
  // survey is not filled.
  if (!ordered) return true;
  ReadingCheck check = CheckForReading(CurrentDatabaseFiles(), base, outcome, writer_open);
  order->indexes = check.indexes_sound;
  if (order->indexes) return true;
  // The survey now belongs to `order`, which must outlive any walk that points into it, as RunList
  // does through ListWalkSurvey.
  order->survey = std::move(check.survey);
  const std::string data = DataFileName(base);
  if (writer_open) {
    Warn("database " + std::string(base) +
         " is open for writing by another program: the clients are read from " + data +
         " as it stands and ordered in memory (its indexes are the writer's until it closes)");
  } else {
    Warn(data + " was not closed properly and its indexes do not match it: the clients are "
                "read from the data file and ordered in memory as a rebuild would order them "
                "(the next writer repairs the indexes)");
  }
  return true;
}

void ReportRebuildDuplicates(const std::vector<RebuildDuplicate>& dups) {
  for (const RebuildDuplicate& d : dups) {
    // The name is shown without its trailing blanks. For an all-blank name find_last_not_of gives
    // npos, and npos + 1 wraps to 0, so the text is empty.
    Warn("record " + std::to_string(d.rec_no) + ": duplicate reference number " +
         Cp437ToUtf8(d.record.RefNo.View()) + ", not indexed: " +
         Cp437ToUtf8(d.record.Name.View().substr(
             0, d.record.Name.View().find_last_not_of(' ') + 1)));
  }
  if (!dups.empty()) {
    Warn("the above records were not inserted into the index files due to "
         "duplicate reference numbers");
  }
}

// The built-in values go in first and the file is read over them. RunList calls this before it
// parses its arguments, so that options win over both.
void ApplyProgramDefaults() {
  DefaultsRecord defaults;
  SetBuiltInDefaults(&defaults);
  ReadDefaultsRecord(ResolveDosName(kDefaultsFileName), &defaults);
  ApplyListDefaults(defaults);
}

// A failed flush returns at once with its status, without the close.
StoreStatus FlushAndClose() {
  DatabaseFiles files = CurrentDatabaseFiles();
  // A sound session's close commits the files before its mark; once is enough.
  if (!InSoundSession(files)) {
    const StoreStatus flushed = FlushDatabaseFiles(files);
    if (!flushed.Done()) return flushed;
  }
  return CloseDatabaseFiles(files);
}

// Takes both "--sort name" and "--sort=name". In the first form `i` moves on to the value, so that
// the caller's loop does not read it as an argument of its own. A missing value comes back as an
// empty string with true; the caller has to refuse it.
bool OptionValue(const std::vector<std::string>& args, size_t* i, const std::string& name,
                 std::string* value) {
  const std::string& a = args[*i];
  if (a == name) {
    *value = *i + 1 < args.size() ? args[++*i] : "";
    return true;
  }
  // The equals sign is part of the comparison, so that "--sorted" is not taken for "--sort".
  if (a.rfind(name + "=", 0) == 0) {
    *value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

int PrintHelp(const CommandHelp& help) {
  std::cout << "usage: " << help.usage << "\n\n" << help.text;
  return kExitDone;
}

// The message and the short usage both go to standard error, which leaves standard output free of
// them when it is piped.
int UsageError(const CommandHelp& help, const std::string& message) {
  Fail(kExitUsage, message);
  std::fprintf(stderr, "usage: %s\n(folixdb %s --help tells more)\n",
               help.usage, help.name);
  return kExitUsage;
}

// Takes the sign or its English name, in lower case only; on false `delimiter` keeps its value.
bool ParseDelimiter(const std::string& text, char* delimiter) {
  if (text == "," || text == "comma") *delimiter = ',';
  else if (text == ";" || text == "semicolon") *delimiter = ';';
  else return false;
  return true;
}

}  // namespace folix
