// Lists as PDF from the list screen: a list file ending in .PDF, label
// sheets, and the real print queue (cupsd with cups-pdf) as a user's
// printer of today.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/list_fixture.h"
#include "lists/print_paper.h"
#include "platform/dos_env.h"
#include "shell/folix_main.h"
#include "support/cups_queue.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/pdf_reader.h"
#include "support/present_log.h"

namespace folix {
namespace {

// The names of the thirty clients, in the order of the name list.
std::vector<std::string> ClientNames() {
  std::vector<std::string> names;
  for (const std::string& line : LinesOf(Fixture("line_by_name.lst"))) {
    const size_t end = line.find_last_not_of(' ', 42);
    names.push_back(line.substr(0, end + 1));
  }
  return names;
}

class ListPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts) is not installed";
  }
};

TEST_F(ListPdf, ALineListToAPdfFileReadsBackAsTheTextListWithTheFooter) {
  Headless h;
  MakeThirtyClients();
  SetEnv("FOLIX_PAPER", "a4");
  h.Keys("2" + FileKeys("LIST.PDF") + "<Enter><snap count>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_NE(h.Snap("count").RowText(25).find("30 Records listed"), std::string::npos);
  ASSERT_EQ(h.FileBytes("LIST.PDF").substr(0, 5), "%PDF-");
  const auto pages = PdfPages(PdfFixedText("LIST.PDF", LineListPitch()));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(PdfBody(pages, PdfMargin(pages)), LinesOf(Fixture("line_by_name.lst")));
  const std::string& footer = pages[0].back();
  EXPECT_NE(footer.find("UNKNOWN COMPANY"), std::string::npos) << footer;
  EXPECT_NE(footer.find("Page 1 of 1"), std::string::npos) << footer;
  EXPECT_EQ(PdfInfo("LIST.PDF", "Page size").substr(0, 16), "595.276 x 841.89");
}

// Labels to LABELS.PDF on the paper and sheet of the settings.
struct SheetCase {
  const char* label;
  const char* paper;  // FOLIX_PAPER
  const char* sheet;  // FOLIX_LABEL_SHEET, nullptr unset
  const char* pages;  // for thirty clients
  const char* size;   // the start of pdfinfo's page size
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.label; }

class ListPdfLabels : public ListPdf, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(ListPdfLabels, GoOntoTheSheetOneClientPerLabel) {
  const SheetCase& c = GetParam();
  Headless h;
  MakeThirtyClients();
  SetEnv("FOLIX_PAPER", c.paper);
  if (c.sheet != nullptr) SetEnv("FOLIX_LABEL_SHEET", c.sheet);
  h.Keys("2" + FormatKeys("1") + FileKeys("LABELS.PDF") + "<Enter>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(PdfInfo("LABELS.PDF", "Pages"), c.pages);
  EXPECT_EQ(PdfInfo("LABELS.PDF", "Page size").substr(0, std::string(c.size).size()), c.size);
  const std::string text = PdfText("LABELS.PDF");
  for (const std::string& name : ClientNames()) EXPECT_NE(text.find(name), std::string::npos) << name;
  EXPECT_NE(text.find("Attn: Pat Lee"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ListPdfLabels,
    ::testing::Values(SheetCase{"a4_l7160", "a4", nullptr, "2", "595.276 x 841.89"},
                      SheetCase{"letter_5160", "letter", nullptr, "1", "612 x 792"},
                      SheetCase{"l7163", "a4", "L7163", "3", "595.276 x 841.89"},
                      SheetCase{"5163_on_letter_paper", "a4", "5163", "3", "612 x 792"},
                      // Six lines a label, one below the other: 180 lines.
                      SheetCase{"continuous", "a4", "continuous", "3", "595.276 x 841.89"}),
    [](const ::testing::TestParamInfo<SheetCase>& p) { return std::string(p.param.label); });

TEST_F(ListPdf, AnExistingPdfIsReplacedNeverExtended) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  h.PutFile("LIST.PDF", "an older list");
  // A is no answer for a PDF; Enter takes O.
  log.AddKeys("2" + FileKeys("LIST.PDF") + "<Enter><snap asked>A<Enter>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(RawRow(log.Snap("asked"), 25).find("Output file exists; (O)verwrite or ESC to cancel: "), 0u);
  EXPECT_EQ(h.FileBytes("LIST.PDF").substr(0, 5), "%PDF-");
  EXPECT_EQ(h.FileBytes("LIST.PDF").find("an older list"), std::string::npos);
}

TEST_F(ListPdf, EscAtTheQuestionLeavesAnExistingPdfAsItWas) {
  Headless h;
  MakeThirtyClients();
  h.PutFile("LIST.PDF", "an older list");
  h.Keys("2" + FileKeys("LIST.PDF") + "<Enter><Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.FileBytes("LIST.PDF"), "an older list");
}

TEST_F(ListPdf, TheScanScreensPPrintsTheClientOnDisplayOnTheFirstLabel) {
  Headless h;
  MakeThirtyClients();
  SetEnv("FOLIX_PRINTER", "cat > printed.pdf");
  SetEnv("FOLIX_PAPER", "a4");
  // One-inch labels to the printer, set on the list screen; then P on the
  // first client of the scan screen, Enter at the printer question.
  h.Keys("2" + FormatKeys("1") + DeviceKeys("P") + "<Esc>4<Enter><Ctrl-Home><Home>P<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(PdfInfo("printed.pdf", "Pages"), "1");
  const LabelSheet& sheet = *LabelSheetNamed("L7160");
  std::string text;
  for (const PdfWord& w : PdfWords("printed.pdf")) {
    if (w.y_min > sheet.top + sheet.pitch_y * sheet.rows) continue;  // the footer
    text += w.text + " ";
    EXPECT_TRUE(w.x_min >= sheet.left && w.x_max <= sheet.left + sheet.label_width && w.y_min >= sheet.top &&
                w.y_max <= sheet.top + sheet.label_height)
        << w.text << " lies outside the first label";
  }
  EXPECT_EQ(text, "Adams &amp; Co 1 Main St Springfield Box 9 Attn: Pat Lee ");
}

// The real print queue: the default destination of a running cupsd, a
// cups-pdf queue; FOLIX_PRINTER unset, so FOLIX prints with lp.
class ListCups : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!FindCupsPdfQueue(&queue_, &why)) GTEST_SKIP() << why;
  }
  CupsPdfQueue queue_;
};

// Thirty clients and one whose name no other test prints.
std::string MakeClientsWithToken() {
  MakeThirtyClients();
  const std::string token = "Token" + std::to_string(getpid()) + "x" + std::to_string(time(nullptr) % 100000);
  ImportClients("CLIENTS",
                "Name,RefNo,Address1,Contact,EntryDate\n" + token + ",200,9 Print Lane,Queue Tester,2024-01-01\n");
  return token;
}

TEST_F(ListCups, AListToThePrinterArrivesAsAPdfHoldingEveryClient) {
  Headless h;
  PresentLog log;
  const std::string token = MakeClientsWithToken();
  UnsetEnv("FOLIX_PRINTER");
  UnsetEnv("FOLIX_PRINT_FORMAT");
  const std::set<std::string> before = FilesIn(queue_.out_dir);
  log.AddKeys("2" + DeviceKeys("P") + "<Enter><Enter><snap count>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_NE(RawRow(log.Snap("count"), 25).find("31 Records listed"), std::string::npos);
  const std::string printed = AwaitPrintedPdf(queue_, before, token, 120);
  ASSERT_FALSE(printed.empty()) << "no PDF with " << token << " in " << queue_.out_dir;
  const std::string text = PdfText(printed);
  for (const std::string& name : ClientNames()) EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(ListCups, LabelsArriveOnTheSheet) {
  Headless h;
  const std::string token = MakeClientsWithToken();
  UnsetEnv("FOLIX_PRINTER");
  SetEnv("FOLIX_PAPER", "a4");
  const std::set<std::string> before = FilesIn(queue_.out_dir);
  h.Keys("2" + FormatKeys("1") + DeviceKeys("P") + "<Enter><Enter>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const std::string printed = AwaitPrintedPdf(queue_, before, token, 120);
  ASSERT_FALSE(printed.empty()) << "no PDF with " << token << " in " << queue_.out_dir;
  EXPECT_EQ(PdfInfo(printed, "Pages"), "2");  // 31 labels, 21 a sheet
  // Every word of a client lies inside a label of the sheet; the words of
  // the client of RefNo 200 all inside one.
  const LabelSheet& sheet = *LabelSheetNamed("L7160");
  const double labels_end = sheet.top + sheet.pitch_y * sheet.rows;
  const auto label_of = [&](const PdfWord& w) {
    for (int i = 0; i < sheet.LabelsPerSheet(); ++i) {
      const double left = sheet.left + sheet.pitch_x * (i % sheet.columns);
      const double top = sheet.top + sheet.pitch_y * (i / sheet.columns);
      if (w.x_min >= left && w.x_max <= left + sheet.label_width && w.y_min >= top &&
          w.y_max <= top + sheet.label_height) {
        return w.page * sheet.LabelsPerSheet() + i;
      }
    }
    return -1;
  };
  std::set<int> token_labels;
  int words = 0;
  for (const PdfWord& w : PdfWords(printed)) {
    if (w.y_min >= labels_end) continue;  // the footer
    ++words;
    const int label = label_of(w);
    EXPECT_GE(label, 0) << w.text << " at " << w.x_min << "," << w.y_min << " lies in no label";
    if (w.text == token || w.text == "Lane" || w.text == "Tester") token_labels.insert(label);
  }
  EXPECT_GT(words, 31 * 2);
  EXPECT_EQ(token_labels.size(), 1u);
}

TEST_F(ListCups, AQueueThatRejectsTheJobShowsThePrinterMessage) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  SetEnv("FOLIX_PRINTER", "lp -d FOLIX_NO_SUCH_QUEUE");
  log.AddKeys("2" + DeviceKeys("P") + "<Enter><Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.RowShowed(25, "Printer not online please check!"));
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
}

}  // namespace
}  // namespace folix
