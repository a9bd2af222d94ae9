// PDF lists read back as a reader sees them: the text in its columns, labels
// inside their cells on the sheet, the footer, the font with its Unicode
// map, the paper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lists/pdf_font.h"
#include "lists/pdf_list.h"
#include "lists/print_paper.h"
#include "platform/dos_env.h"
#include "support/pdf_reader.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

// Points per millimetre, at 72 points and 25.4 mm to the inch: a label 63.5 mm wide is 180 points.
constexpr double kMm = 72.0 / 25.4;

class PdfListTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so a machine without the tools or the font
  // reports skipped tests, not failed ones. It holds for every test of this fixture, also those
  // that read no PDF back.
  void SetUp() override {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts) is not installed";
    std::string error;
    if (ListFontFace(&error) == nullptr) GTEST_SKIP() << error;
  }

  // Writes `list` to `name` in the test's folder; its path.
  std::string WritePdf(const PdfList& list, const std::string& name = "list.pdf") {
    std::string bytes, error;
    // The sink gathers the pieces in the order they come and returns true to ask for more. A
    // failed write is recorded with its error text, but the test goes on.
    EXPECT_TRUE(list.Write(
        [&](std::string_view piece) {
          bytes.append(piece);
          return true;
        },
        &error))
        << error;
    // The file is written by its bare name and handed back under dir_, so the two agree only while
    // bare names resolve to that folder.
    testing::WriteWholeFile(name, bytes);
    return dir_.path() + "/" + name;
  }

  // A member, so the PDF outlives WritePdf and can be read until the test ends.
  testing::ScopedTempDir dir_;
};

// A look with a footer that cannot be taken for a line of the list.
PdfListLook Look(const LabelSheet* sheet = nullptr, const PaperSize* paper = &kPaperA4) {
  PdfListLook look;
  look.paper = paper;
  // Null gives a list running down whole pages; with a sheet each record goes into its own label
  // cell.
  look.sheet = sheet;
  // Blank-filled to 45 characters; the footer checks look for the name without its blanks.
  look.company = "ACME TRADING" + std::string(33, ' ');
  look.date = "Fri Jan 01, 2027";
  look.title = "FOLIX list";
  return look;
}

// A line as the line list has it: 79 characters, columns at fixed places.
std::string ListLine(int n) {
  char line[128];
  // The columns add up as 43 for the name, 11 for RefNo, 13 for Ent and 12 for RecNo, 79 in all. A
  // longer name or a number of more than five digits would push the later columns right.
  std::snprintf(line, sizeof line, "%-43sRefNo %5d Ent 01-02-25 RecNo %5d",
                ("Client " + std::to_string(n) + " & Sons").c_str(), n, n);
  return line;
}

TEST_F(PdfListTest, LinesComeBackColumnForColumnOnPagesWithTheFooter) {
  PdfList list(Look());
  std::vector<std::string> expected;
  for (int n = 1; n <= 150; ++n) {
    list.AddRecord({ListLine(n)});
    expected.push_back(ListLine(n));
  }
  // Taken after the last record, because a wide line can shrink the type. Its advance, the width
  // of one character, is what turns positions in the PDF back into columns.
  const PdfLineLayout layout = list.LineLayout();
  const std::string path = WritePdf(list);
  const auto pages = PdfPages(PdfFixedText(path, layout.advance));
  ASSERT_EQ(static_cast<int>(pages.size()), list.PageCount());
  ASSERT_EQ(pages.size(), 3u);  // 150 lines, a page holds fewer than 75
  // One comparison covers number, order and text of the lines across the page breaks, and that no
  // footer is among them.
  EXPECT_EQ(PdfBody(pages, PdfMargin(pages)), expected);
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::string& footer = pages[p].back();
    EXPECT_NE(footer.find("ACME TRADING"), std::string::npos) << footer;
    EXPECT_NE(footer.find("Fri Jan 01, 2027"), std::string::npos) << footer;
    EXPECT_NE(footer.find("Page " + std::to_string(p + 1) + " of 3"), std::string::npos) << footer;
  }
  EXPECT_EQ(PdfInfo(path, "Title"), "FOLIX list");
}

TEST_F(PdfListTest, TheFontIsEmbeddedWithItsUnicodeMap) {
  PdfList list(Look());
  list.AddRecord({"C\x93t\x82 \x82t\x82"});  // code page 437: ô is 0x93, é 0x82
  const std::string path = WritePdf(list);
  const std::vector<std::string> fonts = PdfFonts(path);
  // Without this an empty font list would pass the loop below unchecked.
  ASSERT_FALSE(fonts.empty());
  for (const std::string& font : fonts) {
    EXPECT_NE(font.find("DejaVuSansMono"), std::string::npos) << font;
    EXPECT_NE(font.find("yes yes yes"), std::string::npos) << "embedded, subset, Unicode map: " << font;
  }
  EXPECT_NE(PdfFixedText(path, list.LineLayout().advance).find("Côté été"), std::string::npos);
}

TEST_F(PdfListTest, ARecordStaysOnOnePageAndAFormFeedStartsANewOne) {
  PdfList list(Look());
  const int per_page = list.LineLayout().lines_per_page;
  // Leaves two lines free on page 1, so the block of three has to move whole to page 2.
  for (int n = 0; n < per_page - 2; ++n) list.AddRecord({"line " + std::to_string(n)});
  list.AddRecord({"BLOCK 1", "BLOCK 2", "BLOCK 3"});  // does not fit the rest of page 1
  list.AddRecord({"before\fafter", "next"});          // "~" of a user format
  list.AddRecord({"ends in a feed\f"});
  list.AddRecord({"top of page 4"});
  const std::string path = WritePdf(list);
  const auto pages = PdfPages(PdfFixedText(path, list.LineLayout().advance));
  ASSERT_EQ(pages.size(), 4u);
  // The margin comes from all the pages together, so every page is measured from the same left
  // edge.
  const auto body = [&](size_t p) { return PdfBody({pages[p]}, PdfMargin(pages)); };
  EXPECT_EQ(body(0).size(), static_cast<size_t>(per_page - 2));
  EXPECT_EQ(body(1), (std::vector<std::string>{"BLOCK 1", "BLOCK 2", "BLOCK 3", "before"}));
  // The text after the feed keeps its column of the text list on the new
  // page (the feed took column 7).
  EXPECT_EQ(body(2), (std::vector<std::string>{"       after", "next", "ends in a feed"}));
  // The feed that ended the record before made one page break and no blank page: the text is on
  // page 4 of 4.
  EXPECT_EQ(body(3), (std::vector<std::string>{"top of page 4"}));
}

TEST_F(PdfListTest, WideLinesMakeTheTextSmallerAndKeepTheirColumns) {
  PdfList list(Look());
  const std::string wide = "A" + std::string(130, ' ') + "Z";  // column 132 of a user format
  list.AddRecord({wide, "  B"});
  const PdfLineLayout layout = list.LineLayout();
  EXPECT_LT(layout.font_size, 10.0);
  // All 132 columns, counted from the left margin, must end on the paper.
  EXPECT_LE(layout.left + layout.advance * 132, kPaperA4.width);
  const auto pages = PdfPages(PdfFixedText(WritePdf(list), layout.advance));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(PdfBody(pages, PdfMargin(pages)), (std::vector<std::string>{wide, "  B"}));
}

TEST_F(PdfListTest, ControlBytesShowAsTheirPicturesNeverAsControls) {
  PdfList list(Look());
  // The literal is split after \x08 because the A of "Acme" would be read as another hex digit.
  // The NUL is added as a char, since a C string would end there; it comes back as a blank.
  list.AddRecord({std::string("Evil\x1b" "[2J\x07\x08" "Acme\x0d") + '\0' + "x"});
  const std::string text = PdfFixedText(WritePdf(list), list.LineLayout().advance);
  EXPECT_NE(text.find("Evil←[2J•◘Acme♪ x"), std::string::npos) << text;
  for (const char c : text) {
    // UTF-8 bytes above 127 are negative where char is signed and would fail the test for 32 and
    // up.
    const unsigned char byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 32 || c == '\n' || c == '\f') << "control byte " << static_cast<int>(byte);
  }
}

// The cell of label `index` on `sheet`: page, left, top, right, bottom.
struct Cell {
  // Counted from zero, while the edges are in points from the top left corner of the page.
  int page;
  double left, top, right, bottom;
};
// Labels fill a row from left to right, then the next row down. On a sheet of 3 by 7, index 22 is
// on page 1, position 1: second column, top row. The pitch sets where a cell begins and the label
// size where it ends, so a gap between labels belongs to no cell.
Cell CellOf(const LabelSheet& sheet, int index) {
  const int on_sheet = index % sheet.LabelsPerSheet();
  const double left = sheet.left + sheet.pitch_x * (on_sheet % sheet.columns);
  const double top = sheet.top + sheet.pitch_y * (on_sheet / sheet.columns);
  return {index / sheet.LabelsPerSheet(), left, top, left + sheet.label_width, top + sheet.label_height};
}

// The whole box of the word must lie in the cell; touching an edge still counts as inside.
bool Inside(const PdfWord& w, const Cell& c) {
  return w.page == c.page && w.x_min >= c.left && w.x_max <= c.right && w.y_min >= c.top &&
         w.y_max <= c.bottom;
}

TEST_F(PdfListTest, ThirtyClientsOnL7160MakeTwoPagesEachInItsOwnCell) {
  const LabelSheet& sheet = *LabelSheetNamed("L7160");
  PdfList list(Look(&sheet));
  for (int n = 0; n < 30; ++n) {
    char t[8];
    // Always two digits, so that the client number can be cut from a word at a fixed place.
    std::snprintf(t, sizeof t, "%02d", n);
    // The one-inch label: name, three address lines, contact, empty line.
    list.AddRecord({std::string("N") + t + "name", std::string("S") + t + "street", std::string("T") + t + "town",
                    std::string("P") + t + "post", std::string("Attn: C") + t + "contact", ""});
  }
  const std::string path = WritePdf(list);
  EXPECT_EQ(PdfInfo(path, "Pages"), "2");
  // The A4 size in points; the cut drops what follows the figures.
  EXPECT_EQ(PdfInfo(path, "Page size").substr(0, 18), "595.276 x 841.89 p");
  std::vector<int> found(30, 0);
  // "Attn:" is a word by itself and is passed over, as its second character is no digit. That
  // leaves five words a client, starting with N, S, T, P and C. The length test comes first
  // because the others read up to the third character.
  for (const PdfWord& w : PdfWords(path)) {
    // The words of a client: a capital and its two digits first.
    if (w.text.size() < 4 || !std::isupper(static_cast<unsigned char>(w.text[0])) ||
        !std::isdigit(static_cast<unsigned char>(w.text[1])) || !std::isdigit(static_cast<unsigned char>(w.text[2]))) {
      continue;
    }
    const int n = std::stoi(w.text.substr(1, 2));
    ASSERT_LT(n, 30) << w.text;
    EXPECT_TRUE(Inside(w, CellOf(sheet, n))) << w.text << " at " << w.x_min << "," << w.y_min << " page " << w.page;
    ++found[n];
  }
  for (int n = 0; n < 30; ++n) EXPECT_EQ(found[n], 5) << "client " << n;
}

struct SheetCase {
  const char* name;
  const PaperSize* paper;
  int columns, rows;
  double width_mm, height_mm;
};

// GoogleTest finds this by the type's namespace and prints the sheet name for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

// Takes the skips and WritePdf from the PDF fixture and GetParam from the parameter interface.
class LabelSheets : public PdfListTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(LabelSheets, FillThePaperEvenlyAndFitA56CharacterName) {
  const SheetCase& c = GetParam();
  const LabelSheet* sheet = LabelSheetNamed(c.name);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->paper, c.paper);
  EXPECT_EQ(sheet->columns, c.columns);
  EXPECT_EQ(sheet->rows, c.rows);
  EXPECT_NEAR(sheet->label_width, c.width_mm * kMm, 0.1);
  EXPECT_NEAR(sheet->label_height, c.height_mm * kMm, 0.1);
  // The grid lies in the middle of the paper: equal margins left and right,
  // top and bottom.
  const Cell last = CellOf(*sheet, sheet->LabelsPerSheet() - 1);
  EXPECT_NEAR(sheet->left, c.paper->width - last.right, 1.0);
  EXPECT_NEAR(sheet->top, c.paper->height - last.bottom, 1.0);

  PdfList list(Look(sheet));
  // On the narrowest label here, 180 points, 56 characters leave each about 3.2 points at most, so
  // the type has to shrink.
  const std::string name(56, 'W');
  list.AddRecord({name, "1 Long Road", "", "", "", ""});
  list.AddRecord({"Second", "2 Short Road", "", "", "Attn: Someone", ""});
  const std::vector<PdfWord> words = PdfWords(WritePdf(list));
  bool name_seen = false;
  for (const PdfWord& w : words) {
    if (w.text == name) {
      name_seen = true;
      EXPECT_TRUE(Inside(w, CellOf(*sheet, 0))) << w.x_min << ".." << w.x_max;
    }
    if (w.text == "Second" || w.text == "Someone") {
      EXPECT_TRUE(Inside(w, CellOf(*sheet, 1))) << w.text;
    }
  }
  // A cut or wrapped name equals no word, and the check of its cell above would then never run.
  EXPECT_TRUE(name_seen) << "the name is shrunk, not cut";
}

INSTANTIATE_TEST_SUITE_P(Avery, LabelSheets,
                         ::testing::Values(SheetCase{"L7160", &kPaperA4, 3, 7, 63.5, 38.1},
                                           SheetCase{"L7163", &kPaperA4, 2, 7, 99.1, 38.1},
                                           SheetCase{"5160", &kPaperLetter, 3, 10, 66.675, 25.4},
                                           SheetCase{"5163", &kPaperLetter, 2, 5, 101.6, 50.8}),
                         [](const auto& p) { return std::string(p.param.name); });

// The sink refuses the very first piece; Write must return false and say why.
TEST_F(PdfListTest, ASinkThatRefusesMakesTheWriteFail) {
  PdfList list(Look());
  list.AddRecord({"a line"});
  std::string error;
  EXPECT_FALSE(list.Write([](std::string_view) { return false; }, &error));
  EXPECT_FALSE(error.empty());
}

// The paper and the label sheet from the settings.
struct ChoiceCase {
  const char* paper_env;        // FOLIX_PAPER, nullptr unset
  const char* sheet_env;        // FOLIX_LABEL_SHEET, nullptr unset
  const char* paper;            // the paper chosen
  const char* sheet;            // the sheet chosen, nullptr continuous
};

TEST(PrintPaper, SettingsChooseThePaperAndTheSheet) {
  const std::string saved_paper = GetEnv("FOLIX_PAPER"), saved_sheet = GetEnv("FOLIX_LABEL_SHEET");
  // Without a sheet setting, or with an unknown one, the paper decides: L7160 for A4, 5160 for
  // Letter. A named sheet wins even over a different paper, as 5163 with A4, and may lack its L.
  // Case does not matter, nor do blanks around the paper's name. "continuous" means no sheet at
  // all.
  const ChoiceCase cases[] = {
      {"a4", nullptr, "A4", "L7160"},          {"Letter", nullptr, "Letter", "5160"},
      {" LETTER ", "l7163", "Letter", "L7163"}, {"a4", "5163", "A4", "5163"},
      {"a4", "7160", "A4", "L7160"},           {"letter", "continuous", "Letter", nullptr},
      {"letter", "Continuous", "Letter", nullptr}, {"letter", "nonsense", "Letter", "5160"},
  };
  for (const ChoiceCase& c : cases) {
    // A null setting is cleared, so that the value of the case before cannot carry over.
    c.paper_env != nullptr ? SetEnv("FOLIX_PAPER", c.paper_env) : UnsetEnv("FOLIX_PAPER");
    c.sheet_env != nullptr ? SetEnv("FOLIX_LABEL_SHEET", c.sheet_env) : UnsetEnv("FOLIX_LABEL_SHEET");
    const PaperSize& paper = ListPaper();
    EXPECT_STREQ(paper.name, c.paper) << c.paper_env;
    const LabelSheet* sheet = ListLabelSheet(paper);
    if (c.sheet == nullptr) {
      EXPECT_EQ(sheet, nullptr) << c.sheet_env;
    } else {
      ASSERT_NE(sheet, nullptr) << c.sheet_env;
      EXPECT_STREQ(sheet->name, c.sheet) << c.paper_env << " " << (c.sheet_env ? c.sheet_env : "");
    }
  }
  SetEnv("FOLIX_PAPER", saved_paper);
  SetEnv("FOLIX_LABEL_SHEET", saved_sheet);
}

// Blank lines and anything after "#" are passed over, and case is ignored. An unknown paper or an
// empty text gives null, not a default, so the caller can tell that nothing was chosen.
TEST(PrintPaper, TheSystemPaperSizeIsTheFirstWordOfPapersize) {
  EXPECT_STREQ(PaperOfPapersizeText("letter\n")->name, "Letter");
  EXPECT_STREQ(PaperOfPapersizeText("# the paper\n\n  a4  \n")->name, "A4");
  EXPECT_STREQ(PaperOfPapersizeText("Letter # comment")->name, "Letter");
  EXPECT_EQ(PaperOfPapersizeText("legal\n"), nullptr);
  EXPECT_EQ(PaperOfPapersizeText(""), nullptr);
}

// The ending needs its dot, so "PDF" alone is no PDF list. Case and trailing blanks do not count,
// but a further letter does.
TEST(PrintPaper, APdfListIsANameEndingInPdf) {
  EXPECT_TRUE(IsPdfListName("LABELS.PDF"));
  EXPECT_TRUE(IsPdfListName("list.pdf"));
  EXPECT_TRUE(IsPdfListName("LABELS.PDF  "));
  EXPECT_FALSE(IsPdfListName("PDF"));
  EXPECT_FALSE(IsPdfListName("LABELS.PDFX"));
  EXPECT_FALSE(IsPdfListName("DEFAULT.LST"));
}

}  // namespace
}  // namespace folix
