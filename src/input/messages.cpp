// The message line: help lines, timed notices and coded error messages.
#include "input/messages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/state_reset.h"
#include "base/strings.h"
#include "input/message_codes.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"

namespace folix {

uint16_t ErrorDelay;
uint16_t NoticeDelay;
bool ErrorShown;
bool DuplicateRefNo;

namespace {

const bool started = StartState(ResetMessageState);  // the start values

constexpr int kMessageScreenRow = kScreenRows;  // screen row 25
constexpr size_t kMaxMessage = kScreenColumns;

// The cells of screen row 25, character and attribute of each.
using RowCells = std::array<uint8_t, kScreenColumns * 2>;

RowCells SaveMessageRow() {
  RowCells cells;
  std::memcpy(cells.data(), &VideoMemory[CellOffset(1, kMessageScreenRow)],
              cells.size());
  return cells;
}

void RestoreMessageRow(const RowCells& cells) {
  std::memcpy(&VideoMemory[CellOffset(1, kMessageScreenRow)], cells.data(),
              cells.size());
}

// Blanks the whole message line in the current attribute.
void ClearMessageLine() {
  const uint8_t attr = GetTextAttr();
  for (int x = 1; x <= kScreenColumns; ++x) {
    PokeCell(x, kMessageScreenRow, ' ', attr);
  }
}

// Puts the cursor at `column` of the message line (80 at most).
void MessageCursor(int column) {
  GotoXY(std::clamp(column, 1, kScreenColumns), MessageRow);
}

// Writes `text` from `column` of the message line in the current attribute.
// The cells are stored directly, so that the last cell of the screen never
// scrolls the work window. Leaves the cursor right after the text.
void PutMessageText(int column, std::string_view text) {
  const uint8_t attr = GetTextAttr();
  int x = std::max(column, 1);
  for (char ch : text) {
    if (x > kScreenColumns) break;
    PokeCell(x, kMessageScreenRow, static_cast<uint8_t>(ch), attr);
    ++x;
  }
  MessageCursor(x);
}

std::string_view Cut(std::string_view text) {
  return text.substr(0, std::min(text.size(), kMaxMessage));
}

// The starting column of a text of `length` characters.
int NoticeColumn(int align, int length) {
  switch (align) {
    case kAlignCentre: return 40 - length / 2;
    case kAlignRight: return 80 - length;
    default: return 1;
  }
}

}  // namespace

void ShowHelpLine(std::string_view text) {
  SelectColor("Norm");
  ClearMessageLine();
  PutMessageText(1, Cut(text));
}

void ShowNotice(std::string_view text, int align, bool bell, uint16_t delay) {
  text = Cut(text);
  RowCells saved{};
  if (delay > 0) saved = SaveMessageRow();
  const int column = NoticeColumn(align, static_cast<int>(text.size()));
  MessageCursor(1);
  ClearMessageLine();
  SelectColor("Error");
  if (bell) Beep();
  PutMessageText(column, text);
  if (delay > 0) {
    Delay(delay);
    RestoreMessageRow(saved);
  }
  MessageCursor(1);
  SelectColor("Norm");
}

std::string MessageText(std::string_view code) {
  const std::string c = UpperCase(code.substr(0, std::min<size_t>(code.size(), 3)));
  const MessageEntry* entry = FindMessageCode(c);
  if (entry == nullptr) return "Unknown message code " + c;
  return entry->text;
}

void ShowCodedMessage(MessageCode code) { ShowCodedMessage(code, ""); }

void ShowCodedMessage(MessageCode code, std::string_view detail) {
  const std::string_view c = code.Code();
  std::string text = kErrorPrefix + MessageText(c);
  if (!detail.empty()) text += " " + std::string(detail);
  ShowNotice(text, kAlignCentre, true, ErrorDelay);
  ClearTypeAhead();
  if (c == "PRT") PrinterReady = false;
  if (c == "DRN") DuplicateRefNo = true;
  ErrorShown = true;
}

void ResetMessageState() {
  ErrorDelay = 1500;
  NoticeDelay = 500;
  ErrorShown = false;
  DuplicateRefNo = false;
}

}  // namespace folix
