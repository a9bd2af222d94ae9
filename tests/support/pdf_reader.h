// Reads a PDF back with poppler's tools (poppler-utils: pdftotext, pdfinfo,
// pdffonts), as a reader or a print queue sees it, for the tests of PDF
// lists.
//
//   if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils is not installed";
//   std::vector<std::string> lines = PdfPageLines(text, 0);
#ifndef FOLIX_TESTS_SUPPORT_PDF_READER_H_
#define FOLIX_TESTS_SUPPORT_PDF_READER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace folix {

// True when pdftotext, pdfinfo and pdffonts are on the PATH.
bool HavePdfTools();

// The text of the PDF file `path` by `pdftotext -fixed pitch`: the
// characters at their columns, one `pitch` points wide; pages end in a
// form feed.
std::string PdfFixedText(const std::string& path, double pitch);

// The text of the PDF file `path` in reading order (plain pdftotext).
std::string PdfText(const std::string& path);

// The pitch that keeps the columns of a line list (lines of 79
// characters): the advance of one character of its PDF.
double LineListPitch();

// The pages of such a text, each as its lines, trailing blanks and the
// empty lines at the end of the page dropped.
std::vector<std::vector<std::string>> PdfPages(const std::string& fixed_text);

// The left margin of a list's pages: the blanks before the text of the
// first page's first line.
size_t PdfMargin(const std::vector<std::vector<std::string>>& pages);

// The lines of the pages without their first `margin` columns and without
// each page's footer (its last line and the empty lines above it).
std::vector<std::string> PdfBody(const std::vector<std::vector<std::string>>& pages, size_t margin);

// One word of `pdftotext -bbox`: its page (from 0), box in points (y down
// from the page's top) and text.
struct PdfWord {
  int page = 0;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
};
std::vector<PdfWord> PdfWords(const std::string& path);

// `pdfinfo`'s value for `key` ("Pages", "Page size", "Title"), "" when
// missing.
std::string PdfInfo(const std::string& path, const std::string& key);

// The lines of `pdffonts` after its header: one per font.
std::vector<std::string> PdfFonts(const std::string& path);

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_PDF_READER_H_
