// What every folixdb command shares: starting the engine without a screen,
// database names, opening a database for work, and reporting.
//
// Exit codes: 0 done; 1 the data is not as it should be (rows refused,
// findings of check, no such client); 2 the command line is wrong; 3 a file
// cannot be opened or the engine failed on a file.
#ifndef FOLIX_FOLIXDB_TOOL_H_
#define FOLIX_FOLIXDB_TOOL_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/database_files.h"
#include "store/database_survey.h"
#include "store/index_rebuild.h"

namespace folix {

inline constexpr int kExitDone = 0;
inline constexpr int kExitData = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFiles = 3;

// What a command prints goes out in blocks of this many bytes, a block in
// one write.
inline constexpr size_t kOutputBlockBytes = size_t{1} << 16;

// Starts the engine for a program without a screen. Every command works
// through the store, whose calls come back with a status when a file fails
// (the command prints it and ends with exit code 3). Should an engine call
// outside the store ever fail, the engine's report is printed and the
// program ends with exit code 3, never waiting for a key.
void StartToolEngine();

// Stopping a writer in order. After StopBetweenClients, SIGINT (Ctrl-C),
// SIGTERM and SIGHUP only note that the command is to stop: the writer asks
// StopRequested() between clients, stores no more, closes its files in
// order (each client stored is on disk with its keys, and the database
// passes its check) and says how many clients it stored; folixdb then ends
// with 128 + the signal's number (130 for Ctrl-C), as a shell reports a
// command a signal ended.
void StopBetweenClients();
bool StopRequested();
// The signal noted (0 when none) and its name ("SIGINT").
int StopSignal();
std::string StopSignalName();

// Prints "folixdb: " + message to standard error and returns `code`.
int Fail(int code, const std::string& message);
// Prints "folixdb: " + message to standard error.
void Warn(const std::string& message);

// The warnings of one long run (an import of many records): the first
// kShownWarnings go to standard error as Warn writes them, the rest are
// only counted, and Finish tells how many were not shown, so that a file
// of ten million faults gives twenty lines and a count.
class CappedWarnings {
 public:
  static constexpr int kShownWarnings = 20;
  void Warn(const std::string& message);
  void Finish();

 private:
  int count_ = 0;
};

// The base name of a database from a command-line argument: 1 to 8
// characters that a DOS file name may hold (letters, digits and
// !#$%&'()-@^_`{}~), upper-cased as the program's name field does; a
// trailing ".DBC" is allowed and dropped. False, with `error`, otherwise, so
// that no argument can reach outside the working directory.
bool ParseDatabaseName(std::string_view arg, std::string* base,
                       std::string* error);

// True when anything stands under the data file name of database `base`:
// a file that cannot be read, a link or a FIFO counts, so that nothing is
// ever created over it.
bool DatabaseExists(std::string_view base);

// True when database `base` exists; otherwise says "no database" with its
// data file's name on standard error and gives false.
bool RequireDatabase(std::string_view base);

// Opens the four files of database `base` in the program-wide handles
// through OpenAndRepair, as the program does: a database that was not
// closed in order is surveyed and repaired, each repair with a note on
// standard error. False, with the message printed, when the data file
// cannot be opened, a file fails on the way (the files closed then) or
// another program has the database open (one writer per database: the data
// file's exclusive lock is held until it is closed).
bool OpenForWork(std::string_view base);

// What a reader walks.
struct ReaderOrder {
  // The indexes are sound: the index orders walk them, and lists come out
  // byte for byte as FOLIX's own.
  bool indexes = true;
  // Otherwise the entries of the data file, each index's in the order a
  // rebuild would give it (database_survey.h).
  DataSurvey survey;
};

// Opens the four files of database `base` for reading only. A reader never
// waits, never writes and never needs room: while no writer has the
// database it holds a shared lock (writers are refused meanwhile); beside a
// writer (FOLIX, another folixdb) it holds none and reads the data file as
// it stands. With `ordered` (the command walks an index order) it finds out
// whether the indexes may be walked (CheckForReading): when they may not (a
// writer holds the database, or it was not closed in order and they are
// stale), a note on standard error says so and `order->survey` gives the
// clients from the data file instead. False, with the message printed, when
// the data file cannot be opened.
// `indexes` are those opened beside the data file when it is not `ordered`.
bool OpenForReading(std::string_view base, bool ordered, ReaderOrder* order,
                    ReaderIndexes indexes = ReaderIndexes::kAll);

// Why the data file of `base` could not be opened, for standard error.
std::string CannotOpenMessage(std::string_view base, const OpenOutcome& outcome);

// The message of a database another program has open.
std::string InUseMessage(std::string_view base);

// Prints the records that a rebuild left out because their RefNo was taken.
void ReportRebuildDuplicates(const std::vector<RebuildDuplicate>& dups);

// As FOLIX starts: reads the program defaults of Folix.def in the working
// directory (any case of the name; the built-in ones when it is missing or
// short) and applies their list settings: the date format, the RefNo
// leading zeros, the sort field and the list output format.
void ApplyProgramDefaults();

// Writes everything to disk and closes the program-wide database.
StoreStatus FlushAndClose();

// A command's help text; `usage` is its first line.
struct CommandHelp {
  const char* name;
  const char* usage;
  const char* text;
};

// Reads option `name` at args[*i], written "--name VALUE" or
// "--name=VALUE", into `value` and moves `*i` past it. False when args[*i]
// is not that option. `value` is empty when the option has no value.
bool OptionValue(const std::vector<std::string>& args, size_t* i, const std::string& name,
                 std::string* value);

// The CSV delimiter an option names: "," or ";" (also "comma",
// "semicolon"). False for anything else.
bool ParseDelimiter(const std::string& text, char* delimiter);

// True when `args` ask for help ("--help" or "-h" anywhere).
bool WantsHelp(const std::vector<std::string>& args);
// Prints the command's help to standard output.
int PrintHelp(const CommandHelp& help);
// Prints a usage error with the command's usage line; returns 2.
int UsageError(const CommandHelp& help, const std::string& message);

}  // namespace folix

#endif  // FOLIX_FOLIXDB_TOOL_H_
