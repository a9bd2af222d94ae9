// The paper a PDF list is laid out on, and the label sheets.
//
// A PDF list is A4 or US Letter: FOLIX_PAPER ("a4" or "letter", any case)
// when set, else the system's paper size (the first word of
// /etc/papersize, as libpaper keeps it), else A4. Lengths are PDF points,
// 72 to the inch.
//
// Mailing labels in a PDF go onto a label sheet, one client per label:
//   L7160   A4,     3 x 7,  63.5 x 38.1 mm
//   L7163   A4,     2 x 7,  99.1 x 38.1 mm
//   5160    Letter, 3 x 10, 2.625 x 1 in
//   5163    Letter, 2 x 5,  4 x 2 in
// FOLIX_LABEL_SHEET names the sheet (any case; "L7160" and "7160" alike);
// unset, blank or unknown, the sheet of the paper: L7160 on A4, 5160 on
// Letter. "continuous" keeps the continuous labels of the text list, one
// label below the other.
#ifndef FOLIX_LISTS_PRINT_PAPER_H_
#define FOLIX_LISTS_PRINT_PAPER_H_

#include <string_view>

namespace folix {

struct PaperSize {
  const char* name;  // "A4", "Letter"
  double width;      // points
  double height;
};

inline constexpr PaperSize kPaperA4 = {"A4", 595.276, 841.89};
inline constexpr PaperSize kPaperLetter = {"Letter", 612.0, 792.0};

// The paper named by a setting's text ("a4", "letter", any case, blanks
// around ignored); nullptr for any other text.
const PaperSize* PaperNamed(std::string_view text);

// The paper size of the system: the first word of the text of
// /etc/papersize (lines starting with '#' are comments); nullptr when
// that names neither paper.
const PaperSize* PaperOfPapersizeText(std::string_view text);

// The paper of a PDF list now (above).
const PaperSize& ListPaper();

// A sheet of labels: its paper, the grid and where the first label lies.
struct LabelSheet {
  const char* name;          // "L7160", ...
  const PaperSize* paper;
  int columns, rows;
  double label_width, label_height;  // points
  double left, top;                  // the top left label's corner
  double pitch_x, pitch_y;           // from one label to the next
  int LabelsPerSheet() const { return columns * rows; }
};

// The sheet of that name (any case, the "L" of the A4 sheets optional);
// nullptr for any other.
const LabelSheet* LabelSheetNamed(std::string_view text);

// The label sheet of a PDF list now, on the paper `paper` (above); nullptr
// for continuous labels.
const LabelSheet* ListLabelSheet(const PaperSize& paper);

}  // namespace folix

#endif  // FOLIX_LISTS_PRINT_PAPER_H_
