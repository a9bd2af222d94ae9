// The printer as a pipe to FOLIX_PRINTER, the walk of the deleted records,
// and the scan screen's P and L.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "engine/index_update.h"
#include "listing/list_fixture.h"
#include "listing/list_parameters.h"
#include "listing/list_run.h"
#include "lists/list_settings.h"
#include "platform/dos_env.h"
#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "store/database_files.h"
#include "support/headless.h"
#include "support/pdf_reader.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Drives the program with scripted keys over a database of thirty clients and checks what comes
// out: the bytes a print command received, the list file, or the screens. Printer tests point
// FOLIX_PRINTER at a shell command that catches the output in printed.prn. Deleted-record tests go
// through ListDeleted, which passes its choices to the list screen in global settings, so ranges
// must be set before it runs. Environment, database and keys have to be ready before the run
// starts, and files are compared after it ends. PresentLog stands in where a message may come and
// go between two named snapshots.
constexpr char kReadyQuestion[] = "Check printer is on-line, press ENTER when ready,";

// How many times row `y` came to show `text`: presented screens whose row
// holds it, each unbroken run of them counted once.
int TimesOnRow(const PresentLog& log, int y, std::string_view text) {
  // Counts changes from absent to present, so screens that go shown, shown, absent, shown give 2.
  // Text still on the row when the log ends has already been counted.
  int times = 0;
  bool showing = false;
  for (const ScreenImage& screen : log.Presented()) {
    const bool now = RawRow(screen, y).find(text) != std::string::npos;
    if (now && !showing) ++times;
    showing = now;
  }
  return times;
}

// What the print command gets for each FOLIX_PRINT_FORMAT.
struct PrintFormatCase {
  const char* label;
  const char* format;   // FOLIX_PRINT_FORMAT, nullptr unset
  const char* fixture;  // the bytes expected, nullptr for a PDF
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PrintFormatCase& c, std::ostream* os) { *os << c.label; }

class ListPrintFormat : public ::testing::TestWithParam<PrintFormatCase> {};

// The keys open the list screen, choose the printer and start the list. The second Enter answers
// the on-line question, and x leaves the record count.
TEST_P(ListPrintFormat, ThePrintCommandGetsWhatTheFormatChooses) {
  const PrintFormatCase& c = GetParam();
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  SetEnv("FOLIX_PRINTER", "cat > printed.prn");
  if (c.format != nullptr) SetEnv("FOLIX_PRINT_FORMAT", c.format);
  log.AddKeys("2" + DeviceKeys("P") + "<Enter><snap ready><Enter><snap count>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  if (c.fixture != nullptr) {
    EXPECT_EQ(h.FileBytes("printed.prn"), Fixture(c.fixture));
  } else {
    // A PDF is not compared byte for byte. The signature is checked in any case, and the text only
    // where the PDF tools are installed.
    EXPECT_EQ(h.FileBytes("printed.prn").substr(0, 5), "%PDF-");
    if (HavePdfTools()) {
      std::vector<std::string> lines = LinesOf(PdfFixedText("printed.prn", LineListPitch()));
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      for (const std::string& line : LinesOf(Fixture("line_by_name.lst"))) {
        // Each expected line is searched for anywhere in the extracted text, so page breaks and
        // extra lines around it do not matter.
        EXPECT_NE(text.find(line), std::string::npos) << line;
      }
    }
  }
  const ScreenImage& ready = log.Snap("ready");
  EXPECT_NE(RawRow(ready, 24).find(kReadyQuestion), std::string::npos);
  EXPECT_NE(RawRow(ready, 25).find("any other key to cancel... "), std::string::npos);
  EXPECT_NE(RawRow(log.Snap("count"), 25).find("30 Records listed"), std::string::npos);
  // Looked up in the whole log because the message is gone again by the time of the next snapshot.
  EXPECT_TRUE(log.RowShowed(25, "Printing!"));
}

// The labels become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, ListPrintFormat,
    ::testing::Values(PrintFormatCase{"pdf_by_default", nullptr, nullptr},
                      PrintFormatCase{"pdf", "PDF", nullptr},
                      PrintFormatCase{"unknown_is_pdf", "postscript", nullptr},
                      PrintFormatCase{"text_utf8_lf", "text", "line_by_name.lst"},
                      PrintFormatCase{"pc_code_page_437_cr_lf", "pc", "line_by_name_cp437.lst"}),
    [](const ::testing::TestParamInfo<PrintFormatCase>& p) { return std::string(p.param.label); });

TEST(ListPrinter, AnyKeyButEnterAtTheQuestionPrintsNothing) {
  Headless h;
  MakeThirtyClients();
  SetEnv("FOLIX_PRINTER", "cat > printed.prn");
  h.Keys("2" + DeviceKeys("P") + "<Enter>n<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  // The redirection would create the file as soon as the command started, even with no input, so
  // its absence shows that the command never ran.
  EXPECT_FALSE(h.HasFile("printed.prn"));
}

TEST(ListPrinter, IsAskedOnceAndAgainBeforeLabels) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  // Appending keeps the output of all three lists in one file; with a single > each run would wipe
  // the one before.
  SetEnv("FOLIX_PRINTER", "cat >> printed.prn");
  SetEnv("FOLIX_PRINT_FORMAT", "pc");
  // Lines (asked), lines again (not asked), then one-inch labels (asked).
  std::string keys = "2" + RangeKeys("R", "5<Enter>5<Enter>") + DeviceKeys("P");
  keys += "<Enter><Enter>x<Enter>x";
  keys += FormatKeys("1") + "<Enter><snap labels><Enter>x<Esc>0";
  log.AddKeys(keys);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  // The question for labels has its own wording, so it does not add to this count. A second
  // question for lines would make it 2.
  EXPECT_EQ(TimesOnRow(log, 24, kReadyQuestion), 1);
  EXPECT_NE(RawRow(log.Snap("labels"), 24).find("Check printer is on-line and 1 inch labels are loaded,"),
            std::string::npos);
  const std::vector<std::string> printed = LinesOf(h.FileBytes("printed.prn"));
  // The range 5 to 5 selects one client: one line from each of the two line lists, then a label of
  // six lines. The label therefore starts at index 2.
  ASSERT_EQ(printed.size(), 2u + 6u);
  EXPECT_EQ(printed[2].substr(0, 5), "Evans");
}

struct FaultCase {
  const char* label;
  const char* printer;  // FOLIX_PRINTER
  const char* path;     // PATH, or nullptr to keep it
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class ListPrinterFault : public ::testing::TestWithParam<FaultCase> {};

// The four Enters are two pairs of start and answer. A fault brings back the list prompt, and the
// next start has to ask again, hence two errors and two questions.
TEST_P(ListPrinterFault, ShowsPrtEndsTheRunAndAsksTheQuestionAgain) {
  const FaultCase& c = GetParam();
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  SetEnv("FOLIX_PRINTER", c.printer);
  if (c.path != nullptr) SetEnv("PATH", c.path);
  log.AddKeys("2" + DeviceKeys("P") + "<Enter><Enter><Enter><Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "Printer not online please check!"), 2);
  EXPECT_EQ(TimesOnRow(log, 24, kReadyQuestion), 2);
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
}

// The first command reads all its input and then exits with 3, so only its exit status tells of
// the failure. The second names a program that does not exist, and the third leaves PATH without a
// usable directory.
INSTANTIATE_TEST_SUITE_P(
    Faults, ListPrinterFault,
    ::testing::Values(FaultCase{"command_fails", "cat > /dev/null; exit 3", nullptr},
                      FaultCase{"command_missing", "/nonexistent/lp -o raw", nullptr},
                      FaultCase{"off_line", "", "/nonexistent"}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.label); });

// The lines of the name-order fixture for records `records`, in that order.
std::string LinesOfRecords(const std::vector<int>& records) {
  // The last five columns of a fixture line hold the record number, and stoi skips the blanks in
  // front of it. The outer loop runs over the records, so the result follows the caller's order
  // and not the order by name.
  const std::vector<std::string> all = LinesOf(Fixture("line_by_name.lst"));
  std::string out;
  for (int r : records) {
    for (const std::string& line : all) {
      if (std::stoi(line.substr(line.size() - 5)) == r) out += line + "\n";
    }
  }
  return out;
}

// Deletes the clients with these RefNos, in this order.
void DeleteClients(const std::vector<int>& ref_nos) {
  // The order matters: each freed record goes to the head of the chain, so the walk meets the last
  // one deleted first.
  for (int r : ref_nos) ASSERT_EQ(RunFolixdb({"delete", "CLIENTS", std::to_string(r)}).exit_code, 0);
}

// Lists the deleted records of CLIENTS to OUT.LST through the list screen,
// with the ranges as the test set them.
void ListDeleted() {
  // The files are opened and closed here because these tests run this function directly, without
  // FolixMain.
  OpenDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
  SortField = kSortDeleted;
  OutputDevice = kDeviceFile;
  OutputFileName = "OUT.LST";
  RunListParameters();
  CloseDatabaseFiles(CurrentDatabaseFiles());
}

TEST(ListDeleted, FollowsTheChainOfFreedRecordsWithAllThreeRangesAsFilters) {
  Headless h;
  MakeThirtyClients();
  // The chain: record 29 (RefNo 50), 25, 7, 20, 3.
  DeleteClients({3, 20, 7, 25, 50});
  h.Keys("<snap screen><Enter>x<Esc>");
  // Each range drops one record from the chain 29, 25, 7, 20, 3: RefNo 50 is above 40, May 2024 is
  // after the last date, and Quinn sorts after P. That leaves 7 and 3.
  ASSERT_EQ(h.Run([] {
    MinRefNo = "    1";
    MaxRefNo = "   40";  // not RefNo 50
    MinDate = "20230101";
    MaxDate = "20240228";  // not 2024-05-05 (record 25)
    DateRangeAny = false;
    MinName = "C";
    MaxName = "P";  // not Quinn (record 20)
    NameRangeAll = false;
    ListDeleted();
  }), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), LinesOfRecords({7, 3}));
  EXPECT_TRUE(h.Snap("screen").Contains("0 - Sort field:                 Deleted"));
}

TEST(ListDeleted, AChainThatComesBackOnItselfEndsAtTheFirstRecordSeenAgain) {
  Headless h;
  MakeThirtyClients();
  DeleteClients({3, 20, 7, 25, 50});
  // Record 3 ends the chain; make it point back to record 7.
  std::string data = h.FileBytes("CLIENTS.DBC");
  // Record n starts at n times 529, so this is byte 1587, the first of record 3. The walk would
  // now go 29, 25, 7, 20, 3, 7 and so on without end.
  data[3 * 529] = 7;
  h.PutFile("CLIENTS.DBC", data);
  h.Keys("<Enter>x<Esc>");
  ASSERT_EQ(h.Run(ListDeleted), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), LinesOfRecords({29, 25, 7, 20, 3}));
}

TEST(ListDeleted, TheSortPickerOffersDeletedAndEnterOnItOpensNoRangeDialog) {
  Headless h;
  MakeThirtyClients();
  // From Deleted, Space goes round all four; Enter on Deleted again: no
  // range dialog, the prompt at once.
  h.Keys("0<Space><snap name><Space><Space><Space><snap deleted><Enter><snap prompt><Esc>");
  // ListDeleted sets the sort to Deleted before the screen opens, so the first Space gives Name
  // and three more come back to Deleted.
  ASSERT_EQ(h.Run(ListDeleted), 0);
  EXPECT_TRUE(h.Snap("name").Contains("0 - Sort field:                 Name"));
  EXPECT_TRUE(h.Snap("deleted").Contains("0 - Sort field:                 Deleted"));
  EXPECT_EQ(h.Snap("deleted").RowText(25), "Use SPACE BAR to display next option");
  const ScreenImage& prompt = h.Snap("prompt");
  EXPECT_FALSE(prompt.Contains("Set "));
  EXPECT_EQ(prompt.RowText(25), "Press ENTER to start list, ESC to exit list");
}

TEST(ListWalk, AnIndexEntryForARecordOutsideTheDataFileIsPassedOver) {
  Headless h;
  MakeThirtyClients();
  h.Keys("x");
  ASSERT_EQ(h.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    int32_t ref = 500;  // the file has records 1 to 30
    std::string key = "AAAAAAAA";
    // This key sorts before Adams, so the walk meets the bad entry first and must go on past it to
    // list all thirty clients.
    InsertKey(NameIndex, ref, key);
    SortField = kSortByName;
    RunList("OUT.LST");
    CloseDatabaseFiles(CurrentDatabaseFiles());
  }), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), Fixture("line_by_name.lst"));
}

TEST(ListDeleted, NoDeletedRecordShowsNrr) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  log.AddKeys("<Enter><Esc>");
  ASSERT_EQ(h.Run(ListDeleted), 0);
  EXPECT_EQ(TimesShown(log, "No Records in SearchRange found!"), 1);
  // An empty result must not leave an empty list file behind.
  EXPECT_FALSE(h.HasFile("OUT.LST"));
}

// The scan screen on the first client by name (Adams & Co).
const std::string kScanFirst = "4<Enter><Ctrl-Home><Home>";

TEST(ScanPrint, PrintsTheClientOnDisplayToTheScreen) {
  Headless h;
  MakeThirtyClients();
  h.Keys(kScanFirst + "P<snap printed>x<snap back><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const ScreenImage& printed = h.Snap("printed");
  EXPECT_EQ(printed.RowText(2), LinesOf(Fixture("line_by_name.lst"))[0]);
  EXPECT_NE(RawRow(printed, 25).find("Press any key to continue... "), std::string::npos);
  // Any key ends the pause, and the scan must still stand on the client it printed.
  EXPECT_EQ(NameShown(h.Snap("back")), "Adams & Co");
}

TEST(ScanPrint, PrintsTheClientOnDisplayToTheFileAndThePrinter) {
  Headless h;
  MakeThirtyClients();
  SetEnv("FOLIX_PRINTER", "cat > printed.prn");
  SetEnv("FOLIX_PRINT_FORMAT", "pc");
  // The device set on the list screen, left with Esc; then P in the scan.
  std::string keys = "2" + FileKeys("OUT.LST") + "<Esc>";
  keys += kScanFirst + "P<PgDn>P<Enter><Esc>";
  keys += "2" + FormatKeys("1") + DeviceKeys("P") + "<Esc>";
  // The format is now labels and the device the printer, so P brings up the on-line question and
  // Enter accepts it.
  keys += kScanFirst + "P<Enter><Esc>0";
  h.Keys(keys);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  // The second P found OUT.LST and took the default answer O.
  EXPECT_EQ(h.FileBytes("OUT.LST"), LinesOf(Fixture("line_by_name.lst"))[1] + "\n");
  const auto field = [](const std::string& text) { return text + std::string(56 - text.size(), ' ') + "\r\n"; };
  EXPECT_EQ(h.FileBytes("printed.prn"), field("Adams & Co") + field("1 Main St") + field("Springfield") +
                                            field("Box 9") + "Attn: " + field("Pat Lee") + "\r\n");
}

TEST(ScanList, LRunsTheListScreenUntilEscAndComesBackToTheClient) {
  Headless h;
  MakeThirtyClients();
  h.Keys(kScanFirst + "L<snap list>" + FileKeys("OUT.LST") + "<Enter>x<Esc><snap back><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(h.Snap("list").Contains("To change a list parameter"));
  // Unlike P, the list started through L covers all the clients, not just the one on display.
  EXPECT_EQ(h.FileBytes("OUT.LST"), Fixture("line_by_name.lst"));
  EXPECT_EQ(NameShown(h.Snap("back")), "Adams & Co");
}

}  // namespace
}  // namespace folix
