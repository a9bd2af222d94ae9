// folixdb find: the clients whose field matches a pattern of the special
// search, in record order, one line each.
#include <algorithm>
#include <iostream>

#include "base/cp437.h"
#include "base/shown_text.h"
#include "folixdb/commands.h"
#include "store/client_walk.h"
#include "store/name_prefix_walk.h"
#include "lists/list_lines.h"
#include "lists/list_settings.h"
#include "lists/record_match.h"

namespace folix {

// Searches the clients for patterns and prints each match as list lines. RunFind turns every
// pattern into one RecordSearch per field of the chosen group, and a client is found when any of
// them matches. One visitor does the matching and printing for both ways through the data: a walk
// by name prefix when each search allows it, else a walk over all records. Output gathers in a
// block shared by the visitor and the final write.
const CommandHelp kFindHelp = {
    "find", "folixdb find NAME PATTERN... [--field name|refno|phone|address|contact|remarks|date]",
    "Prints the clients in use of the database NAME whose field matches one\n"
    "of the PATTERNs, in record-number order, in the one-line format of the\n"
    "lists (name, RefNo, entry date, record number). The patterns are those\n"
    "of the special search, position by position:\n"
    "  @      a blank at this position\n"
    "  ?      any character but a blank\n"
    "  *      any characters, none too, from here on\n"
    "  blank  any character\n"
    "  other  that character, letters without regard to case\n"
    "A pattern matches every value that begins with it; a trailing @ asks\n"
    "that the value end there (SMITH@ finds SMITH, not SMITHSON).\n"
    "\n"
    "  --field name     the name (the default)\n"
    "  --field refno    the RefNo in five digits with leading zeros (0001\n"
    "                   followed by a blank finds 10 to 19)\n"
    "  --field phone    any of the three telephone numbers, as their digits\n"
    "  --field address  any of the three address lines\n"
    "  --field contact  the contact\n"
    "  --field remarks  any of the three remark lines\n"
    "  --field date     the entry date as YYYYMMDD (2025* finds 2025)\n"
    "\n"
    "Output as list files have it: UTF-8 with LF, or code page 437 with CR LF\n"
    "when FOLIX_LIST_ENCODING is cp437. Exit code 1 when no client matches.\n"};

namespace {

// The name is the value that --field takes. The fields are alternatives: a pattern found in one of
// them is enough.
struct FieldGroup {
  const char* name;
  std::vector<ClientField> fields;
};

// The name group has to stay first, since RunFind takes the first entry as its default.
const FieldGroup kGroups[] = {
    {"name", {ClientField::kName}},
    {"refno", {ClientField::kRefNo}},
    {"phone", {ClientField::kBusinessPhone, ClientField::kFaxPhone, ClientField::kHomePhone}},
    {"address", {ClientField::kAddress1, ClientField::kAddress2, ClientField::kAddress3}},
    {"contact", {ClientField::kContact}},
    {"remarks", {ClientField::kRemarks1, ClientField::kRemarks2, ClientField::kRemarks3}},
    {"date", {ClientField::kEntryDate}},
};

}  // namespace

int RunFind(const Args& args) {
  ApplyProgramDefaults();
  const FieldGroup* group = &kGroups[0];
  Args words;
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    if (OptionValue(args, &i, "--field", &value)) {
      // Cleared so that a value matching no group shows as null after the loop. When --field is
      // given twice, the later one counts.
      group = nullptr;
      for (const FieldGroup& g : kGroups) {
        if (value == g.name) group = &g;
      }
      if (group == nullptr) {
        return UsageError(kFindHelp, "--field takes name, refno, phone, address, contact, remarks or date");
      }
    } else if (args[i].size() > 1 && args[i].rfind("--", 0) == 0) {
      // Two leading dashes make an option; a word with a single dash, such as -12, is kept as a
      // pattern.
      return UsageError(kFindHelp, "unknown option " + QuotedText(args[i]));
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.size() < 2) return UsageError(kFindHelp, "give a database name and a pattern");
  std::string base, error;
  if (!ParseDatabaseName(words[0], &base, &error)) return UsageError(kFindHelp, error);
  // Each pattern as the search record holds it: code page 437, no longer
  // than the field.
  std::vector<RecordSearch> searches;
  // The first word is the database, the rest are patterns. They are handled after all arguments
  // are read, so --field may also stand behind them.
  for (size_t w = 1; w < words.size(); ++w) {
    std::string pattern;
    // Converted before the length is tested, because the capacity counts code page 437 characters:
    // an é is two bytes in UTF-8 but one here.
    if (!Utf8ToCp437(words[w], &pattern)) {
      return UsageError(kFindHelp, "pattern " + QuotedText(words[w]) + " has a character without a code page 437 form");
    }
    size_t widest = 0;
    for (ClientField f : group->fields) widest = std::max(widest, ClientFieldCapacity(f));
    if (pattern.size() > widest) {
      return UsageError(kFindHelp, "pattern " + QuotedText(words[w]) + " is longer than the " +
                                       std::to_string(widest) + " characters of the field");
    }
    // A field too narrow for the pattern is left out, as the search form
    // could not hold it there.
    for (ClientField f : group->fields) {
      // The widest field is never skipped, as the test above has passed, so each pattern adds at
      // least one search.
      if (pattern.size() > ClientFieldCapacity(f)) continue;
      ClientRecord search;
      search.SetLink(0);
      // Blanks match any character, so only the field set next restricts the search. Blanking
      // after SetFieldText would wipe the pattern.
      BlankRecord(&search);
      SetFieldText(&search, f, pattern);
      searches.emplace_back(search);
    }
  }
  if (!RequireDatabase(base)) return kExitFiles;
  // The search only reads, in record order: the data file is all it needs,
  // and the name index, when every search begins with fixed characters of
  // the name, tells which records can match. The other indexes stay shut.
  ReaderOrder reading;
  if (!OpenForReading(base, false, &reading, ReaderIndexes::kName)) return kExitFiles;
  const ListEncoding encoding = ListFileEncoding();
  int found = 0;
  std::string block;
  const auto write_block = [&block] {
    std::cout.write(block.data(), static_cast<std::streamsize>(block.size()));
    block.clear();
  };
  const ClientVisit visit = [&](const ClientRecord& record, int32_t rec_no) {
    for (const RecordSearch& search : searches) {
      if (!search.Matches(record)) continue;
      for (const std::string& line : RecordLines(record, rec_no, kFormatLine)) {
        AppendListLine(line, encoding, &block);
      }
      if (block.size() >= kOutputBlockBytes) write_block();
      ++found;
      // Leaves at the first search that matches, so a client whose pattern occurs in two address
      // lines is printed and counted once.
      break;
    }
    return true;
  };
  std::vector<std::string> prefixes;
  for (const RecordSearch& search : searches) prefixes.push_back(search.NameKeyPrefix());
  bool walked = false;
  StoreStatus done;
  // A single search without a prefix rules out the shorter walk, since that walk could pass over
  // clients which only this search matches.
  if (std::none_of(prefixes.begin(), prefixes.end(), [](const std::string& p) { return p.empty(); })) {
    done = WalkClientsByNamePrefix(CurrentDatabaseFiles(), base, prefixes, visit, &walked);
  }
  // Taken when the prefix walk was not tried or left walked false. Both walks use the same
  // visitor, so false has to mean that no client was visited yet; otherwise clients would be
  // printed twice.
  if (!walked) done = WalkClientsByRecord(CurrentDatabaseFiles(), visit);
  // Writes the lines still short of a full block, also after a failed walk, so that the clients
  // found so far come before the report.
  write_block();
  std::cout.flush();
  if (!done.Done()) return Fail(kExitFiles, FailureText(done));
  const StoreStatus closed = CloseDatabaseFiles(CurrentDatabaseFiles());
  if (!closed.Done()) return Fail(kExitFiles, FailureText(closed));
  // A stream keeps its error state, so one test after the flush covers every block written before.
  if (!std::cout) return Fail(kExitFiles, "writing the output failed");
  return found > 0 ? kExitDone : kExitData;
}

}  // namespace folix
