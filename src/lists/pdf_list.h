// A list as a PDF document.
//
// The lines of a list (code page 437 text, as the text list has them) are
// collected record by record and written as PDF when the list ends, with
// the monospaced list font (pdf_font.h), so that the text comes back out of
// the PDF as the text list has it.
//
// Two layouts:
//   - lines one below the other, the way the text list has them: every
//     character in its column (the font is made smaller, for the whole
//     list, only when the widest line would not fit the page), a record
//     that fits on a page not split across two, a form feed (character 12)
//     starting a new page, the text after it staying in its column;
//   - a label sheet (print_paper.h): one record per label, its lines
//     without the empty lines before and after them, inside the label with
//     a margin; a line too long for the label is drawn smaller until it
//     fits, never cut.
// Each page ends in a small footer: the company name at the left, the
// date in the middle, "Page n of m" at the right.
//
// Characters are shown, never obeyed: a control byte (1 to 31, 127) is its
// code page 437 picture where the font has one, else "?"; byte 0 a blank.
#ifndef FOLIX_LISTS_PDF_LIST_H_
#define FOLIX_LISTS_PDF_LIST_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/print_paper.h"

namespace folix {

// Receives the PDF in pieces; false when it could not take them.
using PdfSink = std::function<bool(std::string_view bytes)>;

// What a PDF list looks like besides its lines.
struct PdfListLook {
  const PaperSize* paper = &kPaperA4;  // the sheet's paper wins when there is one
  const LabelSheet* sheet = nullptr;   // nullptr: lines one below the other
  std::string company;                 // code page 437, the footer's left
  std::string date;                    // the footer's middle
  std::string title;                   // the document's title
};

// The look of a PDF list in output format `format` now: the paper of
// ListPaper, the label sheet of ListLabelSheet for the two label formats
// (lines one below the other for the others), CompanyName and today's date
// in the long form ("Fri Jan 05, 1990") in the footer.
PdfListLook ListPdfLook(uint8_t format);

// Where the text of a list of lines lies on its pages.
struct PdfLineLayout {
  double font_size;  // points
  double advance;    // one character, points (pdftotext's -fixed pitch)
  double leading;    // from one line to the next
  double left, top;  // the first column's left edge; the first line's top
  int lines_per_page;
};

class PdfList {
 public:
  explicit PdfList(PdfListLook look);

  // Adds the lines of one record.
  void AddRecord(std::vector<std::string> lines);
  size_t RecordCount() const { return records_.size(); }

  // The layout of the lines for the records added so far (lines one below
  // the other only).
  PdfLineLayout LineLayout() const;
  // The number of pages the records added so far take.
  int PageCount() const;

  // Writes the whole document to `sink`. False, with `*error` telling why,
  // when there is no list font or the sink refused a piece.
  bool Write(const PdfSink& sink, std::string* error) const;

 private:
  struct PlacedLine {
    int row;            // from 0, the page's first line
    int column;         // from 0
    std::string text;   // code page 437
  };
  using Page = std::vector<PlacedLine>;
  std::vector<Page> PagesOfLines(const PdfLineLayout& layout) const;
  const PaperSize& Paper() const;

  PdfListLook look_;
  std::vector<std::vector<std::string>> records_;
};

// True when the list file `name` (trailing blanks aside) ends in ".PDF",
// in any case: such a list is written as PDF.
bool IsPdfListName(std::string_view name);

// The Unicode text that the PDF shows for the code page 437 text `text`
// (control bytes as their pictures or "?"), as UTF-8.
std::string PdfShownText(std::string_view text);

}  // namespace folix

#endif  // FOLIX_LISTS_PDF_LIST_H_
