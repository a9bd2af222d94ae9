// poppler's tools run as programs, their output taken apart.
#include "support/pdf_reader.h"

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "lists/pdf_list.h"
#include "support/folixdb_runner.h"

namespace folix {

namespace {

// The path of `program` on the PATH, "" when missing.
std::string Which(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry means the current directory: "/usr/bin::/bin" tries "./" second.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// The exit code and standard error are dropped, so a tool that fails shows up as missing output.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
  return RunProgram(Which(program), args).out;
}

}  // namespace

bool HavePdfTools() {
  return !Which("pdftotext").empty() && !Which("pdfinfo").empty() && !Which("pdffonts").empty();
}

// `pitch` is the width of one character cell in points, which pdftotext uses to turn positions
// into columns; "-" sends the text to standard output.
std::string PdfFixedText(const std::string& path, double pitch) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", pitch);
  return Output("pdftotext", {"-fixed", text, path, "-"});
}

std::string PdfText(const std::string& path) { return Output("pdftotext", {path, "-"}); }

// Asks the program's own PdfList for the advance it chooses with a 79-character record, so the
// tests hold no copy of that number.
double LineListPitch() {
  PdfList list(PdfListLook{});
  list.AddRecord({std::string(79, 'x')});
  return list.LineLayout().advance;
}

// Splits at line ends and form feeds, with trailing spaces cut: "a \nb\f" gives one page with the
// rows "a" and "b". Blank rows and pages are dropped at the end but kept elsewhere, so indexes
// still match the position in the document.
std::vector<std::vector<std::string>> PdfPages(const std::string& fixed_text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  const auto end_line = [&] {
    const size_t last = line.find_last_not_of(' ');
    pages.back().push_back(last == std::string::npos ? "" : line.substr(0, last + 1));
    line.clear();
  };
  for (const char c : fixed_text) {
    if (c == '\n') {
      end_line();
    } else if (c == '\f') {
      // A form feed right after a line end must not add a blank row.
      if (!line.empty()) end_line();
      pages.emplace_back();
    } else {
      line += c;
    }
  }
  if (!line.empty()) end_line();
  for (auto& page : pages) {
    while (!page.empty() && page.back().empty()) page.pop_back();
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The first row of the first page sets the margin: "   Name" gives 3. A blank first row gives 0.
size_t PdfMargin(const std::vector<std::vector<std::string>>& pages) {
  if (pages.empty() || pages[0].empty()) return 0;
  const size_t text = pages[0][0].find_first_not_of(' ');
  return text == std::string::npos ? 0 : text;
}

// Leaves out the last row of each page and the blank rows just above it. With margin 2, the rows "
// A", "  B", "", "  Page 1" give "A" and "B"; a page of one row gives nothing.
std::vector<std::string> PdfBody(const std::vector<std::vector<std::string>>& pages, size_t margin) {
  std::vector<std::string> body;
  for (const auto& page : pages) {
    size_t end = page.empty() ? 0 : page.size() - 1;
    while (end > 0 && page[end - 1].empty()) --end;
    // The min keeps substr from throwing on a row shorter than the margin, such as a blank one.
    for (size_t i = 0; i < end; ++i) body.push_back(page[i].substr(std::min(margin, page[i].size())));
  }
  return body;
}

// The number in attribute `name` of the tag `line` ("xMin=\"12.5\""); false
// when it has none.
bool Attribute(const std::string& line, const std::string& name, double* value) {
  // The leading space keeps the name from matching the tail of a longer one. The 3 added below
  // covers that space, the equals sign and the opening quote; strtod stops at the closing quote.
  const size_t at = line.find(" " + name + "=\"");
  if (at == std::string::npos) return false;
  *value = std::strtod(line.c_str() + at + name.size() + 3, nullptr);
  return true;
}

// Pages count from 0, going up at each page tag. The text stays as the HTML has it, so "A&B"
// arrives as "A&amp;B".
std::vector<PdfWord> PdfWords(const std::string& path) {
  const std::string html = Output("pdftotext", {"-bbox", path, "-"});
  std::vector<PdfWord> words;
  int page = -1;
  std::istringstream lines(html);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("<page ") != std::string::npos) ++page;
    // When there is no word tag, npos runs through the next two searches as their start, and the
    // line is skipped.
    const size_t open = line.find("<word ");
    const size_t text = line.find('>', open);
    const size_t close = line.find("</word>", text);
    if (open == std::string::npos || text == std::string::npos || close == std::string::npos) continue;
    PdfWord word;
    word.page = page;
    if (!Attribute(line, "xMin", &word.x_min) || !Attribute(line, "yMin", &word.y_min) ||
        !Attribute(line, "xMax", &word.x_max) || !Attribute(line, "yMax", &word.y_max)) {
      continue;
    }
    word.text = line.substr(text + 1, close - text - 1);
    words.push_back(word);
  }
  return words;
}

// The colon belongs to the match, so a key does not match a longer one that begins with it.
// "Pages:   3" gives "3"; the "" for an unreadable file is what AwaitPrintedPdf takes as still
// being written.
std::string PdfInfo(const std::string& path, const std::string& key) {
  std::istringstream lines(Output("pdfinfo", {path}));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(key + ":", 0) != 0) continue;
    const size_t value = line.find_first_not_of(' ', key.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

// Returns pdffonts' table rows uncut, one per font; a PDF without fonts gives an empty list.
std::vector<std::string> PdfFonts(const std::string& path) {
  std::istringstream lines(Output("pdffonts", {path}));
  std::vector<std::string> fonts;
  std::string line;
  int skip = 2;  // the header and its rule
  while (std::getline(lines, line)) {
    if (skip > 0) {
      --skip;
      continue;
    }
    if (!line.empty()) fonts.push_back(line);
  }
  return fonts;
}

}  // namespace folix
