// A client record as list lines (see list_lines.h).
#include "lists/list_lines.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"
#include "base/dates.h"
#include "base/field_text.h"
#include "base/strings.h"
#include "platform/dos_env.h"
#include "lists/list_format.h"
#include "lists/list_settings.h"

namespace folix {

namespace {

// Turns a client record into list text in two stages. The first builds lines in code page 437: one
// line, a label, or the block laid out by the current list format. The second encodes each line
// for a list file, with its line end. Form feeds stored in fields become '?' in the first stage,
// because the second lets character 12 through unchanged. AppendRecordLines runs both stages, with
// a shortcut for the one-line format.
constexpr char kFormFeed = 12;
constexpr size_t kLineNameLength = 43;

// `text` (or `*text`) with each character 12 written as '?': only a "~" of a list
// format places a form feed, never a byte stored in a field.
void MaskFormFeeds(std::string* text) {
  // One character replaces one, so the length and the columns of the text stay the same.
  for (char& c : *text) {
    if (c == kFormFeed) c = '?';
  }
}

// The contact line of a label.
std::string ContactLine(const ClientRecord& record) {
  const std::string_view contact = record.Contact.View();
  return IsBlank(contact) ? std::string() : "Attn: " + std::string(contact);
}

// The six lines of the one-inch label.
std::vector<std::string> LabelLines(const ClientRecord& record) {
  std::vector<std::string> lines = {record.Name.Text(),     record.Address1.Text(),
                                    record.Address2.Text(), record.Address3.Text(),
                                    ContactLine(record),    std::string()};
  // Labels do not pass through Place, which masks form feeds for the defined format, so they are
  // masked here.
  for (std::string& line : lines) MaskFormFeeds(&line);
  return lines;
}

// Writes the one-line format of `record`, in code page 437, to `line`
// (room for kOneLineRoom characters); its length.
constexpr size_t kOneLineRoom = 128;
// Nothing here checks the room left in the buffer, so a longer name cut or a new item must still
// fit in kOneLineRoom. No terminating zero is written; the returned length alone marks the end.
size_t OneLineText(const ClientRecord& record, int32_t rec_no, char* line) {
  // Captures the write position by reference, so each put moves it past the text just copied.
  const auto put = [&line](std::string_view text) { line += text.copy(line, text.size()); };
  char* const start = line;
  const std::string_view name = record.Name.View().substr(0, kLineNameLength);
  put(name);
  // Must run before anything else is put: start to line then spans exactly the name. The memchr
  // test spares the usual name the replace pass.
  if (std::memchr(start, kFormFeed, name.size()) != nullptr) std::replace(start, line, kFormFeed, '?');
  put("RefNo ");
  FormatRefNoInto(record.RefNo.View(), line);
  // The RefNo takes a fixed five columns, while the date and number calls return the length to
  // advance by.
  line += 5;
  put(" Ent ");
  line += DisplayDateInto(record.EntryDate.View(), DateFormat, line);
  put(" RecNo ");
  line += IntToStrRightInto(rec_no, 5, line);
  return static_cast<size_t>(line - start);
}

// Appends the one-line format of `record` to `*out`, in code page 437.
void AppendOneLine(const ClientRecord& record, int32_t rec_no, std::string* out) {
  char line[kOneLineRoom];
  out->append(line, OneLineText(record, rec_no, line));
}

// The one-line format of `record` in `*line`, whose room is kept: a list
// builds one such line per client.
void OneLineInto(const ClientRecord& record, int32_t rec_no, std::string* line) {
  line->clear();
  AppendOneLine(record, rec_no, line);
}

// Places `text` at `pos` of the block being built.
void Place(RecordBlock* block, std::vector<std::string>* lines, ListPosition pos,
           std::string_view text) {
  // Column and row count from 1, so 0 is free to mean unplaced. Returning before nothing_placed is
  // cleared lets a format with no usable pair be recognised.
  if (pos.column == 0 || pos.row == 0) return;
  if (pos.row > kBlockRows || pos.column > kBlockColumns) return;
  // Cleared even when the text is blank: such an item still counts as placed and extends the block
  // down to its row.
  block->nothing_placed = false;
  if (lines->size() < pos.row) lines->resize(pos.row);
  std::string& line = (*lines)[pos.row - 1];
  // Without the trim, trailing blanks of a field would erase items already placed to its right on
  // the same row.
  const std::string trimmed = TrimRightChar(' ', text);
  const size_t start = pos.column - 1;
  // Pads only up to the item. At column 5 on a line of 3 characters, start is 4, so one blank is
  // added and the text begins at index 4.
  if (line.size() < start) line.resize(start, ' ');
  for (size_t i = 0; i < trimmed.size() && start + i < kBlockColumns; ++i) {
    const char c = trimmed[i] == '~' ? kFormFeed : trimmed[i] == kFormFeed ? '?' : trimmed[i];
    // Overwrites what an earlier item left in these columns and appends beyond the end, so the
    // item placed last wins an overlap.
    if (start + i < line.size()) {
      line[start + i] = c;
    } else {
      line.push_back(c);
    }
  }
}

}  // namespace

std::string FormatPhone(std::string_view stored) {
  std::string s(stored);
  // Pads to the ten digit positions, so the fixed substr calls below cannot start past the end of
  // a short number.
  if (s.size() < 10) s.resize(10, ' ');
  std::string out = s.substr(0, 3) + (IsBlank(s.substr(0, 3)) ? " " : "-") + s.substr(3, 3) +
                    "-" + s.substr(6, 4);
  // Positions 10 to 14 hold the extension: "613555123442" gives "613-555-1234 Ex. 42".
  if (s.size() > 10 && !IsBlank(s.substr(10, 5))) out += " Ex. " + s.substr(10, 5);
  return out;
}

RecordBlock BuildRecordBlock(const ClientRecord& record) {
  RecordBlock block;
  std::vector<std::string>& lines = block.lines;
  // The order must match pairs 1 to 13 of ListPositions, since one index serves both arrays below.
  const std::string items[] = {
      record.Name.Text(),
      FormatRefNo(record.RefNo.View()),
      FormatPhone(record.BusinessPhone.View()),
      FormatPhone(record.FaxPhone.View()),
      FormatPhone(record.HomePhone.View()),
      record.Address1.Text(),
      record.Address2.Text(),
      record.Address3.Text(),
      record.Contact.Text(),
      DisplayDate(record.EntryDate.View(), DateFormat),
      record.Remarks1.Text(),
      record.Remarks2.Text(),
      record.Remarks3.Text(),
  };
  // Fields go first, then the date, then the texts, so where positions overlap a fixed text covers
  // a field. Pairs 14 and 15 are skipped.
  for (int i = 0; i < kClientFieldCount; ++i) Place(&block, &lines, ListPositions[i], items[i]);
  Place(&block, &lines, ListPositions[kDatePair],
        FormatDate(TodayYear, TodayMonth, TodayDay, ListDateStyle));
  for (int i = 0; i < kListTexts; ++i) {
    Place(&block, &lines, ListPositions[kFirstTextPair + i], ListTexts[i]);
  }
  return block;
}

std::vector<std::string> RecordLines(const ClientRecord& record, int32_t rec_no, uint8_t format,
                                     bool* nothing_placed) {
  // Set before the switch, so every format other than the defined one reports false.
  if (nothing_placed != nullptr) *nothing_placed = false;
  switch (format) {
    case kFormatLine: {
      std::vector<std::string> lines(1);
      OneLineInto(record, rec_no, &lines[0]);
      return lines;
    }
    case kFormatLabel1: return LabelLines(record);
    case kFormatLabel2: {
      std::vector<std::string> lines(2);
      std::vector<std::string> label = LabelLines(record);
      // Leaves out the label's closing empty line: 2 empty lines, 5 of the label and 2 more make
      // 9.
      lines.insert(lines.end(), label.begin(), label.end() - 1);
      lines.resize(lines.size() + 2);
      return lines;
    }
    case kFormatDefined: {
      RecordBlock block = BuildRecordBlock(record);
      if (nothing_placed != nullptr) *nothing_placed = block.nothing_placed;
      return std::move(block.lines);
    }
    default: return {};
  }
}

void RecordLinesInto(const ClientRecord& record, int32_t rec_no, uint8_t format,
                     std::vector<std::string>* lines) {
  if (format != kFormatLine) {
    *lines = RecordLines(record, rec_no, format);
    return;
  }
  // Keeps the first string and its capacity, so a walk over many clients need not allocate for
  // each line.
  lines->resize(1);
  OneLineInto(record, rec_no, &(*lines)[0]);
}

ListEncoding ListFileEncoding() {
  return UpperCase(GetEnv("FOLIX_LIST_ENCODING")) == "CP437" ? ListEncoding::kCp437CrLf
                                                              : ListEncoding::kUtf8Lf;
}

void AppendListLine(std::string_view line, ListEncoding encoding, std::string* out) {
  if (encoding == ListEncoding::kCp437CrLf) {
    // The form feed bypasses ShownByte, which would otherwise replace it like other control
    // characters.
    for (const char c : line) out->push_back(c == kFormFeed ? c : ShownByte(static_cast<uint8_t>(c)));
    out->append("\r\n");
    return;
  }
  // Printable ASCII is its own picture and its own UTF-8: most of a line
  // goes over as it stands.
  while (!line.empty()) {
    // The run may be empty, but then one character is taken below, so each pass shortens the line
    // and the loop ends.
    const size_t ascii = PrintableAsciiRun(line);
    out->append(line.substr(0, ascii));
    line.remove_prefix(ascii);
    if (line.empty()) break;
    const char c = line.front();
    if (c == kFormFeed) {
      out->push_back(c);
    } else {
      AppendUtf8(Cp437Glyph(static_cast<uint8_t>(c)), out);
    }
    line.remove_prefix(1);
  }
  out->push_back('\n');
}

void AppendRecordLines(const ClientRecord& record, int32_t rec_no, uint8_t format, ListEncoding encoding,
                       std::vector<std::string>* lines, std::string* out) {
  if (format == kFormatLine) {
    // A line of printable ASCII (most) is its own UTF-8.
    char line[kOneLineRoom + 1];
    // The buffer has one character more than kOneLineRoom, so the line feed fits and text and line
    // end go out in one append.
    const size_t length = OneLineText(record, rec_no, line);
    const std::string_view text(line, length);
    if (encoding == ListEncoding::kUtf8Lf && PrintableAsciiRun(text) == length) {
      line[length] = '\n';
      out->append(line, length + 1);
    } else {
      AppendListLine(text, encoding, out);
    }
    return;
  }
  RecordLinesInto(record, rec_no, format, lines);
  for (const std::string& line : *lines) AppendListLine(line, encoding, out);
}

std::string EncodeListLine(std::string_view line, ListEncoding encoding) {
  std::string out;
  AppendListLine(line, encoding, &out);
  return out;
}

}  // namespace folix
