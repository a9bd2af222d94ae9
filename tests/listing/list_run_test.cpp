// Lists through the whole program: main menu entry 2, the list parameter
// screen, and the list file it writes, compared byte for byte with the
// files expected of the thirty-client database.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "listing/list_fixture.h"
#include "platform/dos_env.h"
#include "platform/file_faults.h"
#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "store/database_check.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Starts the program on CLIENTS, opens the list screen, types `setup` at
// its prompt, lists to OUT.LST (typing `answer` to the overwrite question
// when the file exists), takes the count and leaves.
std::string ListToFile(const std::string& setup, const std::string& answer = "") {
  return "2" + setup + FileKeys("OUT.LST") + "<Enter>" + answer + "<snap count>x<Esc>0";
}

struct FileCase {
  const char* label;
  std::string setup;    // keys at the list screen's prompt
  const char* fixture;  // the file expected
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.label; }

class ListFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ListFile, IsTheFileExpectedOfTheThirtyClients) {
  const FileCase& c = GetParam();
  Headless h;
  MakeThirtyClients();
  h.PutFile("LstCFmt0.def", Fixture("LstCFmt0.def"));
  h.PutFile("LstCtxt0.def", Fixture("LstCtxt0.def"));
  h.Keys(ListToFile(c.setup));
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), Fixture(c.fixture));
  const int lines = static_cast<int>(LinesOf(Fixture(c.fixture)).size());
  EXPECT_TRUE(h.Snap("count").Contains(" Records listed, press any key to continue...")) << lines;
}

const std::string kRefNo5To10 = RangeKeys("R", "5<Enter>10<Enter>");

INSTANTIATE_TEST_SUITE_P(
    EachOrderAndFormat, ListFile,
    ::testing::Values(
        FileCase{"name_lines", SortKeys("N") + FormatKeys("L"), "line_by_name.lst"},
        FileCase{"refno_lines", SortKeys("R") + FormatKeys("L"), "line_by_refno.lst"},
        FileCase{"date_lines", SortKeys("D") + FormatKeys("L"), "line_by_date.lst"},
        FileCase{"refno_label1", kRefNo5To10 + FormatKeys("1"), "label1_refno_5_to_10.lst"},
        FileCase{"refno_label2", kRefNo5To10 + FormatKeys("2"), "label2_refno_5_to_10.lst"},
        FileCase{"refno_defined", kRefNo5To10 + FormatKeys("D"), "defined_refno_5_to_10.lst"}),
    [](const ::testing::TestParamInfo<FileCase>& p) { return std::string(p.param.label); });

// The lines of the name-order fixture whose RecNo (the last five columns)
// is one of `records`, in fixture order.
std::string NameLinesOf(const std::vector<int>& records) {
  std::string out;
  for (const std::string& line : LinesOf(Fixture("line_by_name.lst"))) {
    const int rec = std::stoi(line.substr(line.size() - 5));
    for (int r : records) {
      if (r == rec) out += line + "\n";
    }
  }
  return out;
}

struct RangeCase {
  const char* label;
  std::string setup;
  std::vector<int> records;  // listed, in name order
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.label; }

class ListRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ListRange, ListsTheClientsWithinTheRanges) {
  const RangeCase& c = GetParam();
  Headless h;
  MakeThirtyClients();
  h.Keys(ListToFile(c.setup + SortKeys("N")));
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), NameLinesOf(c.records));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ListRange,
    ::testing::Values(
        // SMITH as both bounds: Smith and Smithson Ltd; Smythe ends the walk.
        RangeCase{"name_prefix", RangeKeys("N", "SMITHSMITH"), {16, 17}},
        // Lower case is upper-cased; an upper bound of its own length.
        RangeCase{"name_lower_case", RangeKeys("N", "sm<Enter>sn<Enter>"), {16, 17, 18}},
        // Esc in the dialog opened again keeps the bounds as they were,
        // without blanks behind them: SMI stays a prefix of three letters.
        RangeCase{"name_kept_after_esc", RangeKeys("N", "sm<Enter>smi<Enter>") + RangeKeys("N", "<Esc>"),
                  {16, 17}},
        // A bound typed in lower case and left with Esc is upper-cased too.
        RangeCase{"name_lower_case_esc",
                  RangeKeys("N", "sm<Enter>smi<Enter>") + RangeKeys("N", "sm<Esc>"), {16, 17}},
        // RefNo 5 to 10 as a filter of the name order: not 50 or 100.
        RangeCase{"refno_5_to_10", kRefNo5To10, {5, 6, 7, 8, 9, 10}},
        // From 2024-07-01 on, the upper date blank.
        RangeCase{"date_from", RangeKeys("D", "20240701<Enter>"), {27, 28, 29, 30}},
        // Up to 2023-06-01, the lower date blank: the client without a
        // date is let through below.
        RangeCase{"date_up_to", RangeKeys("D", "<Enter>20230601"), {1, 2, 3, 4, 5, 24}},
        // Both dates blanked again: every client.
        RangeCase{"dates_blanked",
                  RangeKeys("D", "20240701<Enter>") + RangeKeys("D", "<Ctrl-U><Enter><Ctrl-U><Enter>"),
                  {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}}),
    [](const ::testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.label); });

TEST(ListRun, Cp437WithCrLfWhenTheEncodingIsAskedFor) {
  Headless h;
  MakeThirtyClients();
  SetEnv("FOLIX_LIST_ENCODING", "cp437");
  h.Keys(ListToFile(SortKeys("N")));
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), Fixture("line_by_name_cp437.lst"));
}

TEST(ListRun, NothingInTheRangeShowsNrrAndWritesNothing) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  log.AddKeys("2" + RangeKeys("N", "QQQQQQQQQQ") + FileKeys("OUT.LST") + "<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "No Records in SearchRange found!"), 1);
  EXPECT_FALSE(h.HasFile("OUT.LST"));
}

TEST(ListRun, AUserFormatWithNothingPlacedShowsDefAfterTheFirstRecord) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  log.AddKeys("2" + FormatKeys("D") + FileKeys("OUT.LST") + "<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "No output list format defined!"), 1);
  EXPECT_EQ(h.FileBytes("OUT.LST"), "");
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
}

TEST(ListRun, AnExistingFileIsOverwrittenFirstThenTreatedAsAnsweredLast) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  h.PutFile("OUT.LST", "old text\n");
  const std::string range = RangeKeys("R", "5<Enter>6<Enter>");
  // Enter takes O the first time, then A once answered, and Enter keeps A.
  std::string keys = "2" + range + FileKeys("OUT.LST") + "<Enter><Enter>x";
  keys += "<Enter>Ax";
  keys += "<Enter><snap asked><Enter>x";
  keys += "<Enter><Esc><Esc>0";  // Esc at the question: nothing written
  log.AddKeys(keys);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const std::string refno_lines = LinesOf(Fixture("line_by_refno.lst"))[4] + "\n" +
                                  LinesOf(Fixture("line_by_refno.lst"))[5] + "\n";
  EXPECT_EQ(h.FileBytes("OUT.LST"), refno_lines + refno_lines + refno_lines);
  EXPECT_NE(RawRow(log.Snap("asked"), 25).find("Output file exists; (O)verwrite, (A)ppend or ESC to cancel: A"),
            std::string::npos);
}

TEST(ListRun, AFullDiskEndsTheRunWithWlfAndNoCount) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  InjectedFileFaults.disk_space_left = 0;  // not a byte of room
  InjectedFileFaults.only_base = "OUT";
  log.AddKeys("2" + FileKeys("OUT.LST") + "<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "Writing list file, disk may be full!"), 1);
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
  EXPECT_EQ(h.FileBytes("OUT.LST"), "");
}

TEST(ListRun, APipeADeviceOrADirectoryIsNoListFile) {
  // Each is refused with "OPL" before a line is written; the run ends
  // without the count and the pipe is left as it was.
  for (const char* kind : {"pipe", "device", "directory"}) {
    SCOPED_TRACE(kind);
    Headless h;
    PresentLog log;
    MakeThirtyClients();
    const std::string path = h.Dir() + "/OUT.LST";
    const std::string k = kind;
    int made = 0;
    if (k == "pipe") made = mkfifo(path.c_str(), 0600);
    if (k == "device") made = symlink("/dev/null", path.c_str());
    if (k == "directory") made = mkdir(path.c_str(), 0755);
    ASSERT_EQ(made, 0);
    log.AddKeys("2" + FileKeys("OUT.LST") + "<Enter><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    EXPECT_EQ(TimesShown(log, "Opening list file!"), 1);
    EXPECT_FALSE(log.RowShowed(25, "Records listed"));
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), k == "pipe");
  }
}

TEST(ListRun, ADiskThatFillsPartWayEndsTheRunWithWlfAndKeepsWhatWasWritten) {
  Headless h;
  PresentLog log;
  MakeDatabase("BIG", 1000);  // some 45 KiB of lines
  // Room for 20 KiB of the list file: the disk fills part way.
  InjectedFileFaults.disk_space_left = 20 * 1024;
  InjectedFileFaults.only_base = "OUT";
  log.AddKeys("2" + FileKeys("OUT.LST") + "<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"BIG"}), 0);
  EXPECT_EQ(TimesShown(log, "Writing list file, disk may be full!"), 1);
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
  const std::string written = h.FileBytes("OUT.LST");
  EXPECT_GT(written.size(), 0u);
  EXPECT_LE(written.size(), 20u * 1024u);
  EXPECT_EQ(written.substr(0, 8), "CLIENT 1");
}

TEST(ListRun, AFileThatCannotBeOpenedShowsOpl) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  ASSERT_EQ(mkdir((h.Dir() + "/OUT.LST").c_str(), 0755), 0);
  log.AddKeys("2" + FileKeys("OUT.LST") + "<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "Opening list file!"), 1);
}

// The screen list: 23 one-row lines fit, the 24th waits at the pause.
TEST(ListRun, TwentyThreeLinesShowTheCountWithoutAPause) {
  Headless h;
  PresentLog log;
  MakeDatabase("CLIENTS", 23);
  log.AddKeys("2<Enter><snap end>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "-- More --"), 0);
  const ScreenImage& end = log.Snap("end");
  EXPECT_NE(RawRow(end, 25).find("23 Records listed, press any key to continue... "), std::string::npos);
  EXPECT_EQ(end.RowText(2).substr(0, 8), "CLIENT 1");
  EXPECT_EQ(end.RowText(24).substr(0, 9), "CLIENT 9R");
}

TEST(ListRun, TheTwentyFourthLinePausesAndAKeyGoesOn) {
  Headless h;
  PresentLog log;
  MakeDatabase("CLIENTS", 24);
  log.AddKeys("2<Enter><snap more>x<snap end>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const ScreenImage& more = log.Snap("more");
  EXPECT_NE(RawRow(more, 25).find("-- More -- Press any key to continue, ESC to exit... "),
            std::string::npos);
  EXPECT_EQ(more.RowText(24).substr(0, 9), "CLIENT 8R");  // the 23rd in name order
  const ScreenImage& end = log.Snap("end");
  EXPECT_NE(RawRow(end, 25).find("24 Records listed"), std::string::npos);
}

TEST(ListRun, EscAtThePauseEndsTheRunWithoutTheCount) {
  Headless h;
  PresentLog log;
  MakeDatabase("CLIENTS", 30);
  log.AddKeys("2<Enter><Esc><snap back><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.Snap("back").Contains("To change a list parameter"));
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
}

// A list to a file shows how far it has come; Esc stops it, and no half
// list is left that looks whole: a file written anew is removed, one being
// extended is cut back to what it held. The database is only read.
TEST(ListRun, EscStopsAListToAFileAndTakesTheFileBack) {
  struct StopCase {
    const char* label;
    const char* old_text;  // the file before, null: none
    const char* answer;    // to the overwrite question
    const char* notice;
    const char* left;      // the file after, null: none
  };
  const StopCase cases[] = {
      {"new", nullptr, "", "List stopped, list file removed!", nullptr},
      {"overwritten", "old text\n", "O", "List stopped, list file removed!", nullptr},
      {"appended", "old text\n", "A", "List stopped, nothing added to the list file!", "old text\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.label);
    Headless h;
    PresentLog log;
    MakeDatabase("BIG", 2500);
    if (c.old_text != nullptr) h.PutFile("OUT.LST", c.old_text);
    log.AddKeys("2" + FileKeys("OUT.LST") + "<Enter>" + c.answer + "<Esc><snap back><Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"BIG"}), 0);
    EXPECT_TRUE(log.RowShowed(25, "Listing record 1000 of 2500, press ESC to stop..."));
    EXPECT_TRUE(log.RowShowed(25, c.notice));
    EXPECT_FALSE(log.RowShowed(25, "Records listed"));
    EXPECT_TRUE(log.Snap("back").Contains("To change a list parameter"));
    struct stat st;
    if (c.left == nullptr) {
      EXPECT_NE(lstat((h.Dir() + "/OUT.LST").c_str(), &st), 0);
    } else {
      EXPECT_EQ(h.FileBytes("OUT.LST"), c.left);
    }
    EXPECT_TRUE(CheckDatabase("BIG").findings.empty());
  }
}

}  // namespace
}  // namespace folix
