// folixdb list and find against the program: the same list, byte for byte,
// as FOLIX writes to a list file for the same settings; find as a table of
// the special search's patterns.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "listing/list_fixture.h"
#include "platform/dos_env.h"
#include "shell/folix_main.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"

namespace folix {
namespace {

// Keys that list to OUT.LST from the list screen with `setup`, then leave.
std::string ListToFile(const std::string& setup) {
  // With an empty `setup` the program lists with the settings it started with, which is how the
  // Folix.def test uses it. The closing keys must leave the program, or RunMain would not return.
  return "2" + setup + FileKeys("OUT.LST") + "<Enter>x<Esc>0";
}

// The list format of the fixtures without its Date item, whose date would
// be the test clock's in FOLIX and today's in folixdb.
std::string PositionsWithoutDate() {
  // The format is a row of two-byte pairs, one for each item, so pair 16 lies at offset (16 - 1) *
  // 2 = 30. A pair of zeros leaves its item out of the list.
  std::string positions = Fixture("LstCFmt0.def");
  positions[30] = positions[31] = 0;  // pair 16, the date
  return positions;
}

// One set of settings written twice, as keystrokes for the program and as options for folixdb. The
// two must mean the same, because the test compares the resulting bytes.
struct ListCase {
  const char* label;
  std::string keys;               // at the list screen's prompt
  std::vector<std::string> args;  // of folixdb list, after the name
};

// gtest finds this by its argument type and prints the label when a case fails, not the raw bytes
// of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class FolixdbList : public ::testing::TestWithParam<ListCase> {};

TEST_P(FolixdbList, WritesTheBytesOfTheProgram) {
  const ListCase& c = GetParam();
  Headless h;
  MakeThirtyClients();
  // Both format files must be in place before the program and folixdb run, as both read them for
  // the user format.
  h.PutFile("LstCFmt0.def", PositionsWithoutDate());
  h.PutFile("LstCtxt0.def", Fixture("LstCtxt0.def"));
  // Deleted before either side lists, so the program and folixdb work on the same records and both
  // have to pass over the deleted ones.
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "3"}).exit_code, 0);
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "20"}).exit_code, 0);
  // The keys are queued first; RunMain then consumes them to the end of the session.
  h.Keys(ListToFile(c.keys));
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const std::string program = h.FileBytes("OUT.LST");
  // Without this check, two empty lists would compare equal and the case would prove nothing.
  ASSERT_FALSE(program.empty());
  std::vector<std::string> args = {"list", "CLIENTS"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ToolResult out = RunFolixdb(args);
  ASSERT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, program);
  // The same command again, now into a file. With -o, standard output is free for the count of
  // records; in the run above it had to hold the list and nothing else.
  args.insert(args.end(), {"-o", "FOLIXDB.LST"});
  ToolResult file = RunFolixdb(args);
  ASSERT_EQ(file.exit_code, 0) << file.err;
  EXPECT_EQ(h.FileBytes("FOLIXDB.LST"), program);
  EXPECT_NE(file.out.find(" Records listed to FOLIXDB.LST"), std::string::npos) << file.out;
}

const std::string kRefNo5To10 = RangeKeys("R", "5<Enter>10<Enter>");

// Choosing a range in the program also sorts by that field, so a RefNo or date range needs --sort
// in folixdb, or SortKeys("N") to go back to name order. A bound that fills its field takes no
// Enter: SMITHSMITH is two bounds of five letters, while an Enter on an empty bound leaves that
// end open. Cases without --sort or --format rely on the defaults, name and line.
INSTANTIATE_TEST_SUITE_P(
    EachOrderFormatAndRange, FolixdbList,
    ::testing::Values(
        ListCase{"name_lines", SortKeys("N") + FormatKeys("L"), {"--sort", "name", "--format", "line"}},
        ListCase{"refno_lines", SortKeys("R") + FormatKeys("L"), {"--sort", "refno"}},
        ListCase{"date_lines", SortKeys("D") + FormatKeys("L"), {"--sort=date"}},
        ListCase{"refno_label1", kRefNo5To10 + FormatKeys("1"), {"--sort", "refno", "--refno", "5..10", "--format", "label1"}},
        ListCase{"refno_label2", kRefNo5To10 + FormatKeys("2"), {"--sort", "refno", "--refno", "5..10", "--format", "label2"}},
        ListCase{"refno_user", kRefNo5To10 + FormatKeys("D"), {"--sort", "refno", "--refno", "5..10", "--format", "user0"}},
        ListCase{"name_range", RangeKeys("N", "SMITHSMITH") + FormatKeys("1"), {"--name", "smith..SMITH", "--format", "label1"}},
        ListCase{"name_upper_open", RangeKeys("N", "m<Enter><Enter>"), {"--name", "M.."}},
        ListCase{"date_from", RangeKeys("D", "20240701<Enter>"), {"--sort", "date", "--date", "2024-07-01.."}},
        ListCase{"date_up_to_by_name", RangeKeys("D", "<Enter>20230601") + SortKeys("N"), {"--date", "..20230601"}},
        ListCase{"refno_filter_by_name", kRefNo5To10 + SortKeys("N"), {"--refno", "5..10"}}),
    [](const ::testing::TestParamInfo<ListCase>& p) { return std::string(p.param.label); });

TEST(FolixdbListTest, DeletedRecordsAsTheUndeleteListsThem) {
  Headless h;
  MakeThirtyClients();
  // Deleted in the order 7, 22, 3, which is neither rising nor falling, so the expected order 3,
  // 22, 7 cannot come from sorting by number.
  for (const char* ref : {"7", "22", "3"}) ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", ref}).exit_code, 0);
  ToolResult run = RunFolixdb({"list", "CLIENTS", "--sort", "deleted"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Last deleted first, each with its record number.
  const std::vector<std::string> lines = LinesOf(run.out);
  // Fatal, as the lines are indexed next. A line ends with its record number, right-aligned in
  // five columns.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "    3");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "   22");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 5), "    7");
}

TEST(FolixdbListTest, TheSettingsOfFolixDefAndTheEncoding) {
  Headless h;
  MakeThirtyClients();
  // DD-MM-YY, RefNos with leading zeros, sorted by RefNo, one-inch labels.
  std::string defaults(116, '\0');
  // Offsets into the 116 bytes of the settings file. The bytes left at zero keep the other
  // settings at code 0.
  defaults[111] = 1;  // DateFormatCode
  defaults[112] = 1;  // SortFieldCode
  defaults[113] = 1;  // RefNoFill
  h.PutFile("Folix.def", defaults);
  // No setup keys: sort order and format must come from Folix.def on both sides.
  h.Keys(ListToFile(""));
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const std::string program = h.FileBytes("OUT.LST");
  ToolResult run = RunFolixdb({"list", "CLIENTS"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, program);
  // Equal output alone would also pass if both sides ignored the file. This line shows the three
  // settings at work: RefNo 1 comes first, is filled to 00001, and its date reads day first.
  EXPECT_NE(run.out.find("RefNo 00001 Ent 01-03-23 RecNo     1"), std::string::npos)
      << run.out.substr(0, 200);
}

TEST(FolixdbListTest, TheBuiltInSettingsAndTheEncodingOfListFiles) {
  Headless h;
  MakeThirtyClients();
  // No Folix.def is written here, so the defaults apply: line format in name order.
  EXPECT_EQ(RunFolixdb({"list", "CLIENTS"}).out, Fixture("line_by_name.lst"));
  // Set after the first run, so that the run above still shows the encoding used without the
  // variable.
  SetEnv("FOLIX_LIST_ENCODING", "cp437");
  EXPECT_EQ(RunFolixdb({"list", "CLIENTS"}).out, Fixture("line_by_name_cp437.lst"));
}

TEST(FolixdbListTest, NothingToListWritesNothing) {
  Headless h;
  MakeThirtyClients();
  // Known contents, so that a list file opened and emptied before any record is found would be
  // noticed.
  h.PutFile("OUT.LST", "kept");
  ToolResult run = RunFolixdb({"list", "CLIENTS", "--name", "QQQQQ", "-o", "OUT.LST"});
  // Exit code 1 means the command was sound but had nothing to write; a missing format file,
  // below, is 3.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("No Records in SearchRange found!"), std::string::npos) << run.err;
  EXPECT_EQ(h.FileBytes("OUT.LST"), "kept");
  // A user format that places nothing.
  h.PutFile("LstCFmt4.def", std::string(48, '\0'));
  h.PutFile("LstCtxt4.def", Fixture("LstCtxt0.def"));
  run = RunFolixdb({"list", "CLIENTS", "--format", "user4", "-o", "OUT.LST"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("No output list format defined!"), std::string::npos) << run.err;
  EXPECT_EQ(h.FileBytes("OUT.LST"), "kept");
  run = RunFolixdb({"list", "CLIENTS", "--format", "user7"});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("list format file 7 does not exist"), std::string::npos) << run.err;
}

TEST(FolixdbListTest, AppendsAndPrintsTodayInTheUserFormat) {
  Headless h;
  MakeThirtyClients();
  h.PutFile("LstCFmt0.def", Fixture("LstCFmt0.def"));
  h.PutFile("LstCtxt0.def", Fixture("LstCtxt0.def"));
  h.PutFile("OUT.LST", "before\n");
  // "user" without a digit reads format 0, the files written above.
  ToolResult run = RunFolixdb({"list", "CLIENTS", "--refno", "5", "--format", "user", "-o", "OUT.LST", "--append"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string file = h.FileBytes("OUT.LST");
  // The list follows the old text directly, with no blank line or heading between. RefNo 5 is
  // Evans.
  EXPECT_EQ(file.rfind("before\nEvans", 0), 0u) << file;
  char today[16];
  // The date item is kept in this test, as the program does not run and its test clock plays no
  // part. The expected text comes from the local date.
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y%m%d", std::localtime(&now));
  EXPECT_NE(file.find(today), std::string::npos) << file;
}

// An empty `records` stands for a search that finds nothing, which also changes the expected exit
// code.
struct FindCase {
  std::vector<std::string> args;  // after find CLIENTS
  std::vector<int> records;       // found, in record order
};

TEST(FolixdbFindTest, ThePatternsOfTheSpecialSearch) {
  Headless h;
  MakeThirtyClients();
  ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", "17"}).exit_code, 0);  // Smithson: deleted, never found
  // A pattern matches from the start of the field and ignores case: "SM" finds 16 and 18. In "0001
  // " the trailing blank fits any character, so it finds the zero-filled RefNos 00010 to 00019
  // except the deleted 17. "@@@555" asks for a blank area code followed by 555.
  const FindCase cases[] = {
      {{"SM"}, {16, 18}},
      {{"smith"}, {16}},
      {{"SMITH@"}, {16}},
      {{"*SON"}, {}},  // only Smithson, which is deleted
      {{"*ER"}, {2, 3, 6, 11, 13, 22, 25, 26, 28, 30}},
      {{"ADAMS", "zimmer"}, {1, 28}},
      {{"c\xC3\xB4t\xC3\xA9"}, {29}},
      {{"M?LLER"}, {13, 30}},
      {{"--field", "refno", "0001 "}, {10, 11, 12, 13, 14, 15, 16, 18, 19}},
      {{"--field", "date", "@"}, {24}},
      {{"--field=date", "202401*"}, {15, 16, 18}},
      {{"--field", "phone", "@@@555"}, {4, 8, 12, 16, 20, 24, 28}},
      // Longer than a fax or home number: only the business phone.
      {{"--field", "phone", "613555123412"}, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
      {{"--field", "address", "box"}, {1, 3, 5, 7, 9, 11, 13, 15, 19, 21, 23, 25, 27, 29}},
      {{"--field", "contact", "pat lee@"}, {1, 3, 5, 7, 9, 11, 13, 15, 19, 21, 23, 25, 27, 29}},
      {{"--field", "remarks", "Remark 2@"}, {2}},
      {{"--field", "name", "Q"}, {20}},
  };
  // The lines of the name-order list, by record number.
  std::vector<std::string> line_of(31);
  // Slots 1 to 30 are filled by the number in the last five columns; std::stoi skips the blanks
  // before it. Slot 0 stays empty, and so does no slot a case refers to.
  for (const std::string& line : LinesOf(Fixture("line_by_name.lst"))) {
    line_of[std::stoi(line.substr(line.size() - 5))] = line;
  }
  for (const FindCase& c : cases) {
    std::vector<std::string> args = {"find", "CLIENTS"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolResult run = RunFolixdb(args);
    std::string expected;
    // Record order, not the name order of the fixture, and the same line text that list prints.
    for (int r : c.records) expected += line_of[r] + "\n";
    EXPECT_EQ(run.out, expected) << c.args.back();
    // Finding nothing gives 1, so a script can tell it from a hit without reading the output.
    EXPECT_EQ(run.exit_code, c.records.empty() ? 1 : 0) << c.args.back() << run.err;
  }
}

TEST(FolixdbFindTest, CommandLineErrors) {
  Headless h;
  MakeThirtyClients();
  // Values just outside what is accepted: six characters for a field of five, a RefNo of 0, 30
  // February, and the euro sign, which code page 437 lacks.
  struct Case { std::vector<std::string> args; std::string text; } cases[] = {
      {{"find", "CLIENTS"}, "give a database name and a pattern"},
      {{"find", "CLIENTS", "x", "--field", "email"}, "--field takes name, refno"},
      {{"find", "CLIENTS", "--field", "refno", "123456"}, "longer than the 5 characters of the field"},
      {{"find", "CLIENTS", "\xE2\x82\xAC"}, "without a code page 437 form"},
      {{"list", "CLIENTS", "--format", "user10"}, "--format takes line, label1"},
      {{"list", "CLIENTS", "--sort", "size"}, "--sort takes name, refno, date or deleted"},
      {{"list", "CLIENTS", "--name", "ABCDEF.."}, "--name takes A..B"},
      {{"list", "CLIENTS", "--refno", "0..5"}, "--refno takes N..M"},
      {{"list", "CLIENTS", "--date", "2024-02-30.."}, "--date takes D..E"},
      {{"list", "CLIENTS", "--append"}, "--append needs -o FILE"},
      {{"list", "CLIENTS", "-o"}, "-o takes a file name"},
  };
  for (const Case& c : cases) {
    ToolResult run = RunFolixdb(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.text;
    EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
  }
  // The command line is sound here but the database does not exist, hence 3 and not 2.
  EXPECT_EQ(RunFolixdb({"find", "NONE", "x"}).exit_code, 3);
  EXPECT_EQ(RunFolixdb({"list", "NONE"}).exit_code, 3);
  EXPECT_NE(RunFolixdb({"help", "find"}).out.find("@      a blank at this position"), std::string::npos);
  EXPECT_NE(RunFolixdb({"help", "list"}).out.find("--format userD"), std::string::npos);
}

}  // namespace
}  // namespace folix
