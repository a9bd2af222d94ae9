// Paper sizes and label sheets.
#include "lists/print_paper.h"

#include <string>

#include "base/strings.h"
#include "platform/dos_env.h"
#include "platform/small_files.h"

namespace folix {

namespace {

// 25.4 mm make an inch of 72 points, so a label height of 38.1 mm becomes 108 points.
constexpr double kMm = 72.0 / 25.4;
constexpr double kInch = 72.0;

// The Avery sheets: label size, left and top margin, pitch.
constexpr LabelSheet kSheets[] = {
    {"L7160", &kPaperA4, 3, 7, 63.5 * kMm, 38.1 * kMm, 7.25 * kMm, 15.15 * kMm, 66.04 * kMm, 38.1 * kMm},
    {"L7163", &kPaperA4, 2, 7, 99.1 * kMm, 38.1 * kMm, 4.65 * kMm, 15.15 * kMm, 101.6 * kMm, 38.1 * kMm},
    {"5160", &kPaperLetter, 3, 10, 2.625 * kInch, 1.0 * kInch, 0.1875 * kInch, 0.5 * kInch,
     2.75 * kInch, 1.0 * kInch},
    {"5163", &kPaperLetter, 2, 5, 4.0 * kInch, 2.0 * kInch, 0.15625 * kInch, 0.5 * kInch,
     4.1875 * kInch, 2.0 * kInch},
};

// `text` without the blanks, tabs and line ends around it, upper-cased.
std::string SettingWord(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone gives "", which names no paper or sheet, so an empty setting ends in the
  // defaults.
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r\n");
  return UpperCase(text.substr(first, last - first + 1));
}

}  // namespace

const PaperSize* PaperNamed(std::string_view text) {
  const std::string word = SettingWord(text);
  if (word == "A4") return &kPaperA4;
  if (word == "LETTER") return &kPaperLetter;
  return nullptr;
}

const PaperSize* PaperOfPapersizeText(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end leaves `text` empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::string word = SettingWord(line);
    if (word.empty() || word[0] == '#') continue;
    // The first line that is neither blank nor a comment decides, even when it names no known
    // paper; later lines are not tried. "letter extra" is cut to "LETTER".
    return PaperNamed(word.substr(0, word.find_first_of(" \t")));
  }
  return nullptr;
}

const PaperSize& ListPaper() {
  // An unknown name counts as unset and falls through to the system's paper.
  if (const PaperSize* chosen = PaperNamed(GetEnv("FOLIX_PAPER"))) return *chosen;
  std::string text;
  if (ReadFileStart("/etc/papersize", 256, &text) == FileStart::kRead) {
    if (const PaperSize* system = PaperOfPapersizeText(text)) return *system;
  }
  return kPaperA4;
}

const LabelSheet* LabelSheetNamed(std::string_view text) {
  std::string word = SettingWord(text);
  for (const LabelSheet& sheet : kSheets) {
    const std::string_view name = sheet.name;
    // "7160" finds L7160, but "L5160" finds nothing, since the "L" is dropped from the sheet's
    // name and not from the setting.
    if (word == name || (name[0] == 'L' && word == name.substr(1))) return &sheet;
  }
  return nullptr;
}

const LabelSheet* ListLabelSheet(const PaperSize& paper) {
  const std::string chosen = GetEnv("FOLIX_LABEL_SHEET");
  // Tested before the lookup, whose nullptr means an unknown name and leads to the default sheet.
  if (SettingWord(chosen) == "CONTINUOUS") return nullptr;
  // A named sheet wins over `paper`: "5160" gives the Letter sheet even on A4.
  if (const LabelSheet* sheet = LabelSheetNamed(chosen)) return sheet;
  return LabelSheetNamed(std::string_view(paper.name) == kPaperLetter.name ? "5160" : "L7160");
}

}  // namespace folix
