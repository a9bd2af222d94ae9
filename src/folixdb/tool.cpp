// What every folixdb command shares (see tool.h).
#include "folixdb/tool.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/cp437.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "platform/files.h"
#include "store/index_rebuild.h"
#include "store/open_and_repair.h"

namespace folix {
namespace {

// The engine's report of a fatal error, as the error box would show it.
void PrintFatalReport(const FatalReport& report) {
  std::cout.flush();
  std::string line = "folixdb: Error " + std::to_string(report.code);
  if (!report.text.empty()) line += ": " + report.text;
  line += " (file " + Cp437ToUtf8(report.file_name) + ", record " +
          std::to_string(report.record) + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
  std::_Exit(kExitFiles);
}

void ExitAfterFatal() { std::_Exit(kExitFiles); }

bool IsFileNameChar(char c) {
  if (c < 33 || c > 126) return false;
  return std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}

}  // namespace

void StartToolEngine() {
  SetPageBufferBytes(kProgramPageBufferBytes);
  InitEngine();
  FatalReportHook = PrintFatalReport;
  ShutdownHook = ExitAfterFatal;
}

int Fail(int code, const std::string& message) {
  std::cout.flush();
  std::fprintf(stderr, "folixdb: %s\n", message.c_str());
  return code;
}

void Warn(const std::string& message) { Fail(0, message); }

bool ParseDatabaseName(std::string_view arg, std::string* base,
                       std::string* error) {
  std::string name(arg);
  if (name.size() > 4 && (name.substr(name.size() - 4) == ".DBC" ||
                          name.substr(name.size() - 4) == ".dbc")) {
    name.resize(name.size() - 4);
  }
  bool ok = !name.empty() && name.size() <= 8;
  for (char& c : name) {
    ok = ok && IsFileNameChar(c);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!ok) {
    *error = "'" + std::string(arg) +
             "' is not a database name: 1 to 8 letters, digits or "
             "!#$%&'()-@^_`{}~ (a database lives in the working directory)";
    return false;
  }
  *base = name;
  return true;
}

bool DatabaseExists(std::string_view base) {
  return FileExists(DataFileName(base));
}

namespace {

// The notes on standard error of what opening repaired.
class NoteRepairListener : public RepairListener {
 public:
  explicit NoteRepairListener(std::string_view base) : base_(base) {}

  void IndexNotOpened(SortOrder order) override {
    switch (order) {
      case SortOrder::kRefNo: Warn("cannot open " + RefIndexFileName(base_)); break;
      case SortOrder::kDate: Warn("cannot open " + DateIndexFileName(base_)); break;
      case SortOrder::kName: Warn("cannot open " + NameIndexFileName(base_)); break;
      case SortOrder::kDeleted: break;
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
    RebuildOutcome outcome = RebuildIndexFiles(files, base);
    ReportRebuildDuplicates(outcome.duplicates);
    return outcome.status;
  }

 private:
  std::string base_;
};

}  // namespace

bool OpenForWork(std::string_view base) {
  NoteRepairListener listener(base);
  const RepairReport report = OpenAndRepair(CurrentDatabaseFiles(), base, listener);
  if (report.status.refused) {
    Fail(kExitFiles, "cannot open " + DataFileName(base) + ": " +
                         EngineErrorText(report.status.code));
    return false;
  }
  if (!report.status.Done()) {
    Fail(kExitFiles, FailureText(report.status));
    return false;
  }
  return true;
}

void ReportRebuildDuplicates(const std::vector<RebuildDuplicate>& dups) {
  for (const RebuildDuplicate& d : dups) {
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

StoreStatus FlushAndClose() {
  DatabaseFiles files = CurrentDatabaseFiles();
  const StoreStatus flushed = FlushDatabaseFiles(files);
  if (!flushed.Done()) return flushed;
  return CloseDatabaseFiles(files);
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

int UsageError(const CommandHelp& help, const std::string& message) {
  Fail(kExitUsage, message);
  std::fprintf(stderr, "usage: %s\n(folixdb %s --help tells more)\n",
               help.usage, help.name);
  return kExitUsage;
}

}  // namespace folix
