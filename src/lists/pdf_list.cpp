// The PDF list: layout of lines and labels, and drawing with cairo.
#include "lists/pdf_list.h"

#include <algorithm>
#include <cmath>

#include "base/cp437.h"
#include "base/dates.h"
#include "base/strings.h"
#include "lists/list_settings.h"
#include "lists/pdf_calls.h"
#include "lists/pdf_font.h"

namespace folix {

namespace {

constexpr double kMm = 72.0 / 25.4;
constexpr char kFormFeed = 12;

// Lines one below the other: the margins, and the size the text has when
// the widest line fits.
constexpr double kTextSize = 10.0;
constexpr double kSmallestTextSize = 3.0;
constexpr double kLeadingFactor = 1.2;
constexpr double kLineLeft = 20 * kMm;
constexpr double kLineRight = 10 * kMm;
constexpr double kLineTop = 15 * kMm;
constexpr double kLineBottom = 18 * kMm;  // the footer lies in it

// The footer's text size, and where its baseline lies above the page's
// lower edge when the page has lines one below the other.
constexpr double kFooterSize = 7.0;
constexpr double kFooterRise = 9 * kMm;

// Inside a label: the margin at the sides and at the top and bottom.
constexpr double kLabelMarginX = 0.1 * 72;
constexpr double kLabelMarginY = 4.0;

// `line` without its trailing blanks.
std::string_view TrimRight(std::string_view line) {
  const size_t end = line.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// The lines of a label: without the empty lines before and after them.
std::vector<std::string_view> LabelLines(const std::vector<std::string>& record) {
  std::vector<std::string_view> lines;
  for (const std::string& line : record) lines.push_back(TrimRight(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  return lines;
}

// Passes cairo's output to the sink; after the first refusal nothing more.
struct SinkWriter {
  const PdfSink* sink;
  bool refused = false;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  SinkWriter* writer = static_cast<SinkWriter*>(closure);
  if (writer->refused) return CAIRO_STATUS_WRITE_ERROR;
  if (!(*writer->sink)(std::string_view(reinterpret_cast<const char*>(data), length))) {
    writer->refused = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Draws `text` (code page 437) with its left edge at `x` and its baseline
// at `y`, at `size` points.
void DrawText(cairo_t* cr, double x, double y, double size, std::string_view text) {
  if (text.empty()) return;
  Pdf().cairo_set_font_size(cr, size);
  Pdf().cairo_move_to(cr, x, y);
  const std::string shown = PdfShownText(text);
  Pdf().cairo_show_text(cr, shown.c_str());
}

// The footer of page `number` of `count`: company, date, page.
void DrawFooter(cairo_t* cr, const PdfListLook& look, double left, double right, double baseline,
                int number, int count) {
  const double advance = ListFontAdvance() * kFooterSize;
  DrawText(cr, left, baseline, kFooterSize, TrimRight(look.company));
  const std::string_view date = TrimRight(look.date);
  DrawText(cr, (left + right - advance * static_cast<double>(date.size())) / 2, baseline, kFooterSize,
           date);
  const std::string page = "Page " + std::to_string(number) + " of " + std::to_string(count);
  DrawText(cr, right - advance * static_cast<double>(page.size()), baseline, kFooterSize, page);
}

// Draws the lines of one label inside the label whose top left corner is
// (x, y): centred top to bottom, each line as large as the others unless
// it is too long for the label, which draws it smaller.
void DrawLabel(cairo_t* cr, const LabelSheet& sheet, double x, double y,
               const std::vector<std::string>& record) {
  const std::vector<std::string_view> lines = LabelLines(record);
  if (lines.empty()) return;
  const double inner_width = sheet.label_width - 2 * kLabelMarginX;
  const double inner_height = sheet.label_height - 2 * kLabelMarginY;
  const double count = static_cast<double>(lines.size());
  const double leading = std::min(kTextSize * kLeadingFactor, inner_height / count);
  const double size = leading / kLeadingFactor;
  const double block_top = y + (sheet.label_height - leading * count) / 2;
  const double advance = ListFontAdvance();
  for (size_t i = 0; i < lines.size(); ++i) {
    const double width = advance * static_cast<double>(lines[i].size());
    const double line_size = width * size > inner_width ? inner_width / width : size;
    // The baseline where the line's ascent and descent sit inside its slot.
    const double baseline = block_top + leading * static_cast<double>(i) + leading * 0.78;
    DrawText(cr, x + kLabelMarginX, baseline, line_size, lines[i]);
  }
}

}  // namespace

bool IsPdfListName(std::string_view name) {
  name = TrimRight(name);
  return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".PDF";
}

std::string PdfShownText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const uint8_t byte = static_cast<uint8_t>(c);
    char32_t shown = Cp437Glyph(byte);
    if ((byte < 32 || byte == 127) && byte != 0 && !ListFontHasChar(shown)) shown = U'?';
    AppendUtf8(shown, &out);
  }
  return out;
}

PdfListLook ListPdfLook(uint8_t format) {
  PdfListLook look;
  look.paper = &ListPaper();
  if (format == kFormatLabel1 || format == kFormatLabel2) look.sheet = ListLabelSheet(*look.paper);
  look.company = CompanyName;
  look.date = FormatDate(TodayYear, TodayMonth, TodayDay, kDateLong);
  look.title = look.sheet != nullptr ? "FOLIX labels" : "FOLIX list";
  return look;
}

PdfList::PdfList(PdfListLook look) : look_(std::move(look)) {}

void PdfList::AddRecord(std::vector<std::string> lines) { records_.push_back(std::move(lines)); }

const PaperSize& PdfList::Paper() const {
  if (look_.sheet != nullptr) return *look_.sheet->paper;
  return look_.paper != nullptr ? *look_.paper : kPaperA4;
}

PdfLineLayout PdfList::LineLayout() const {
  const PaperSize& paper = Paper();
  size_t widest = 1;
  for (const auto& record : records_) {
    for (const std::string& line : record) widest = std::max(widest, TrimRight(line).size());
  }
  const double advance_at_one = ListFontAdvance() > 0 ? ListFontAdvance() : 0.6;
  const double room = paper.width - kLineLeft - kLineRight;
  double size = std::min(kTextSize, room / (advance_at_one * static_cast<double>(widest)));
  size = std::max(size, kSmallestTextSize);
  PdfLineLayout layout;
  layout.font_size = size;
  layout.advance = advance_at_one * size;
  layout.leading = size * kLeadingFactor;
  layout.left = kLineLeft;
  layout.top = kLineTop;
  layout.lines_per_page =
      std::max(1, static_cast<int>((paper.height - kLineTop - kLineBottom) / layout.leading));
  return layout;
}

std::vector<PdfList::Page> PdfList::PagesOfLines(const PdfLineLayout& layout) const {
  const int per_page = layout.lines_per_page;
  std::vector<Page> pages;
  Page page;
  int row = 0;
  const auto next_page = [&] {
    pages.push_back(std::move(page));
    page = Page();
    row = 0;
  };
  for (const auto& record : records_) {
    const int count = static_cast<int>(record.size());
    if (row > 0 && count <= per_page && row + count > per_page) next_page();
    for (const std::string& line : record) {
      size_t start = 0;
      bool after_form_feed = false;
      for (;;) {
        const size_t feed = line.find(kFormFeed, start);
        const std::string_view piece =
            std::string_view(line).substr(start, feed == std::string::npos ? std::string::npos : feed - start);
        if (row >= per_page) next_page();
        const std::string_view text = TrimRight(piece);
        if (!text.empty()) page.push_back({row, static_cast<int>(start), std::string(text)});
        if (feed == std::string::npos) break;
        next_page();
        after_form_feed = true;
        start = feed + 1;
      }
      // A line that ends in a form feed ends at the top of the new page.
      if (!(after_form_feed && line.back() == kFormFeed)) ++row;
    }
  }
  if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
  return pages;
}

int PdfList::PageCount() const {
  if (look_.sheet == nullptr) return static_cast<int>(PagesOfLines(LineLayout()).size());
  const size_t per_sheet = static_cast<size_t>(look_.sheet->LabelsPerSheet());
  return std::max<int>(1, static_cast<int>((records_.size() + per_sheet - 1) / per_sheet));
}

bool PdfList::Write(const PdfSink& sink, std::string* error) const {
  cairo_font_face_t* face = ListFontFace(error);
  if (face == nullptr) return false;
  const PaperSize& paper = Paper();
  SinkWriter writer{&sink};
  cairo_surface_t* surface =
      Pdf().cairo_pdf_surface_create_for_stream(WriteToSink, &writer, paper.width, paper.height);
  Pdf().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, look_.title.c_str());
  Pdf().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "FOLIX");
  cairo_t* cr = Pdf().cairo_create(surface);
  Pdf().cairo_set_font_face(cr, face);
  cairo_font_options_t* options = Pdf().cairo_font_options_create();
  Pdf().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  Pdf().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  Pdf().cairo_set_font_options(cr, options);
  Pdf().cairo_font_options_destroy(options);
  Pdf().cairo_set_source_rgb(cr, 0, 0, 0);

  if (look_.sheet == nullptr) {
    const PdfLineLayout layout = LineLayout();
    const std::vector<Page> pages = PagesOfLines(layout);
    const int count = static_cast<int>(pages.size());
    for (int n = 0; n < count && !writer.refused; ++n) {
      for (const PlacedLine& line : pages[static_cast<size_t>(n)]) {
        const double baseline = layout.top + layout.leading * line.row + layout.font_size * 0.8;
        DrawText(cr, layout.left + layout.advance * line.column, baseline, layout.font_size, line.text);
      }
      DrawFooter(cr, look_, kLineLeft, paper.width - kLineRight, paper.height - kFooterRise, n + 1,
                 count);
      Pdf().cairo_show_page(cr);
    }
  } else {
    const LabelSheet& sheet = *look_.sheet;
    const size_t per_sheet = static_cast<size_t>(sheet.LabelsPerSheet());
    const int count = PageCount();
    const double bottom = sheet.top + sheet.pitch_y * (sheet.rows - 1) + sheet.label_height;
    const double right = sheet.left + sheet.pitch_x * (sheet.columns - 1) + sheet.label_width;
    for (int n = 0; n < count && !writer.refused; ++n) {
      for (size_t i = 0; i < per_sheet; ++i) {
        const size_t index = static_cast<size_t>(n) * per_sheet + i;
        if (index >= records_.size()) break;
        const double x = sheet.left + sheet.pitch_x * static_cast<double>(i % sheet.columns);
        const double y = sheet.top + sheet.pitch_y * static_cast<double>(i / sheet.columns);
        DrawLabel(cr, sheet, x, y, records_[index]);
      }
      // The footer in the margin below the last row of labels.
      DrawFooter(cr, look_, sheet.left, right, (bottom + paper.height) / 2 + kFooterSize / 3, n + 1,
                 count);
      Pdf().cairo_show_page(cr);
    }
  }
  Pdf().cairo_destroy(cr);
  Pdf().cairo_surface_finish(surface);
  const cairo_status_t status = Pdf().cairo_surface_status(surface);
  Pdf().cairo_surface_destroy(surface);
  if (writer.refused) {
    if (error != nullptr) *error = "the PDF could not be written";
    return false;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error != nullptr) *error = std::string("the PDF could not be made: ") + Pdf().cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace folix
