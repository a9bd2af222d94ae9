// The current list format and loading it from its pair of files.
#include "lists/list_format.h"


#include <vector>

#include "base/state_reset.h"
#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/safe_files.h"
#include "platform/small_files.h"

namespace folix {

std::array<ListPosition, kListPairs> ListPositions;
std::array<std::string, kListTexts> ListTexts;
uint8_t ListDateStyle;
char CurrentFormatNo;

namespace {

// A text file's bytes are never more than this; a bigger file is read only
// this far (nine short lines need far less).
constexpr size_t kMaxTextsFileBytes = 64 * 1024;

const bool started = StartState(ResetListFormatState);  // the start values

// Reads up to `limit` bytes of file `name`; false when no regular file of
// that name can be opened.
bool ReadFileBytes(const std::string& name, size_t limit, std::string* bytes) {
  return ReadFileStart(name, limit, bytes) == FileStart::kRead;
}

// Splits text into lines ending in CR LF (a lone CR or LF ends one too). A
// last line without an ending still counts.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The decimal number 0..255 a line holds, blanks around it allowed.
bool ParseStyle(const std::string& line, uint8_t* value) {
  size_t i = line.find_first_not_of(' ');
  size_t end = line.find_last_not_of(' ');
  if (i == std::string::npos) return false;
  unsigned v = 0;
  for (; i <= end; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(line[i] - '0');
    if (v > 255) return false;
  }
  *value = static_cast<uint8_t>(v);
  return true;
}

// The positions of the file of `d` into `positions`, when that file is
// there with its 48 bytes.
void LoadPositions(char d, std::array<ListPosition, kListPairs>* positions) {
  std::string bytes;
  if (!FileExists(ListPositionsFileName(d))) return;
  if (!ReadFileBytes(ListPositionsFileName(d), sizeof ListPositions, &bytes)) return;
  if (bytes.size() < sizeof ListPositions) return;
  for (int i = 0; i < kListPairs; ++i) {
    (*positions)[i].column = static_cast<uint8_t>(bytes[2 * i]);
    (*positions)[i].row = static_cast<uint8_t>(bytes[2 * i + 1]);
  }
}

// The texts and the date style of the file of `d` into `format`; false
// when the file is missing or does not hold nine such lines.
bool LoadTexts(char d, ListFormat* format) {
  std::string bytes;
  if (!FileExists(ListTextsFileName(d))) return false;
  if (!ReadFileBytes(ListTextsFileName(d), kMaxTextsFileBytes, &bytes)) return false;
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < kListTexts + 1) return false;
  for (int i = 0; i < kListTexts; ++i) format->texts[i] = lines[i].substr(0, kListTextLength);
  return ParseStyle(lines[kListTexts], &format->date_style);
}

// Both files are replaced whole (platform/safe_files.h): a crash or a full
// disk leaves the old file or the new one, never a cut one.
bool SavePositions(char d, const ListFormat& format) {
  std::string bytes;
  for (int i = 0; i < kListPairs; ++i) {
    bytes += static_cast<char>(format.positions[i].column);
    bytes += static_cast<char>(format.positions[i].row);
  }
  return WriteFileSafely(ListPositionsFileName(d), bytes) == kIoOk;
}

bool SaveTexts(char d, const ListFormat& format) {
  std::string text;  // DOS text lines
  for (const std::string& line : format.texts) text += line + "\r\n";
  text += std::to_string(format.date_style) + "\r\n";
  return WriteFileSafely(ListTextsFileName(d), text) == kIoOk;
}

}  // namespace


ListFormat CurrentListFormat() {
  ListFormat format;
  format.positions = ListPositions;
  format.texts = ListTexts;
  format.date_style = ListDateStyle;
  return format;
}

void SetCurrentListFormat(const ListFormat& format) {
  ListPositions = format.positions;
  ListTexts = format.texts;
  ListDateStyle = format.date_style;
}

bool LoadListFormat(char d) {
  ListFormat format = CurrentListFormat();
  LoadPositions(d, &format.positions);
  if (!LoadTexts(d, &format)) return false;
  SetCurrentListFormat(format);
  CurrentFormatNo = d;
  return true;
}

bool SaveListFormat(char d, const ListFormat& format) {
  const bool positions = SavePositions(d, format);
  return SaveTexts(d, format) && positions;
}

void ResetListFormatState() {
  ListPositions.fill(ListPosition{0, 0});
  ListTexts.fill(std::string(kListTextLength, ' '));
  ListDateStyle = 1;
  CurrentFormatNo = '0';
}

}  // namespace folix
