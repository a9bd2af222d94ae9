// The top line with its running clock, and the status line.
#include "records/top_line.h"

#include <algorithm>

#include "base/dates.h"
#include "base/state_reset.h"
#include "base/strings.h"
#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/database_files.h"

namespace folix {

std::string TopLineDate;
uint8_t TickCount = 0;
std::string LowDateKey(8, ' '), HighDateKey(8, ' ');
std::string LowRefNoKey(5, ' '), HighRefNoKey(5, ' ');

namespace {

const bool registered = RegisterStateReset(ResetTopLineState);

constexpr int kTicksPerRedraw = 18;
constexpr size_t kMaxCompany = 45;
// The date may run up to the cell before the clock.
constexpr size_t kMaxDate = kClockCell - kDateCell;

// Handler found by StartTopLineClock, held until TopLineOff reinstalls it; null while the clock is
// off.
InterruptHandler saved_tick_vector = nullptr;

// Writes the characters of `text` into screen row 1 from cell `cell` (from
// 0), at most `room` of them; the attributes stay.
void PutTopLineChars(int cell, std::string_view text, size_t room) {
  const size_t n = std::min({text.size(), room, static_cast<size_t>(kScreenColumns - cell)});
  for (size_t i = 0; i < n; ++i) {
    // Each cell is two bytes, character then attribute, so cell 50 has its character at byte 100.
    VideoMemory[(cell + static_cast<int>(i)) * 2] = static_cast<uint8_t>(text[i]);
  }
}

// Two decimal digits of 0..99.
std::string TwoDigits(uint32_t n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// The status line's sort order.
const char* SortText(uint8_t sort_field) {
  switch (sort_field) {
    case kSortByName: return "Sort=Name";
    case kSortByRefNo: return "Sort=RefNo";
    case kSortByDate: return "Sort=EntryDate";
    case kSortDeleted: return "Sort=Deleted";
    default: return "";
  }
}

// Puts `text` into `line` from `column` (from 1).
void PlaceAt(std::string& line, int column, std::string_view text) {
  const size_t at = static_cast<size_t>(column - 1);
  if (at >= line.size()) return;
  // Overwrites in place and cuts at the end, so the line keeps its length and later columns do not
  // shift.
  line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
}

// The lowest and the highest key of `index`, into `low` and `high` when
// the index delivers them. With `past_blank` the lowest is the lowest key
// that is not blank (a client without an entry date has the date key of 8
// blanks, which comes first). The index is left at its last key.
void KeyRangeOf(IndexTree& index, std::string& low, std::string& high, bool past_blank) {
  int32_t ref = 0;
  std::string key;
  ResetCursor(index);
  StepNext(index, ref, key);
  if (EngineOk && past_blank && IsBlank(key)) {
    key = std::string(7, ' ') + '!';  // the smallest key above 8 blanks
    FindAtLeast(index, ref, key);
  }
  if (EngineOk) low = key;
  ResetCursor(index);
  StepPrev(index, ref, key);
  if (EngineOk) high = key;
}

}  // namespace

std::string ClockText(uint32_t ticks) {
  const uint32_t high = ticks >> 16, low = ticks & 0xFFFF;
  const uint32_t hours = high % 24;
  // 5461/5 is about 1092 ticks a minute and 91/5 is 18.2 a second. For high 12 and low 32768,
  // 163840/5461 gives 30 and 163840/91 gives 1800, mod 60 is 0: "12:30:00".
  const uint32_t minutes = ((low * 5) / 5461) % 60;
  const uint32_t seconds = ((low * 5) / 91) % 60;
  return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void DrawTopLine() {
  const uint8_t attr = SlotAttribute(ClockColor);
  for (int x = 1; x <= kScreenColumns; ++x) PutAttribute(x, 1, attr);
  PutTopLineChars(kCompanyCell, CompanyName, kMaxCompany);
  PutTopLineChars(kDateCell, TopLineDate, kMaxDate);
  PutTopLineChars(kClockCell, ClockText(BiosTickCount()), 8);
}

void ClockTick() {
  if (++TickCount < kTicksPerRedraw) return;
  TickCount = 0;
  DrawTopLine();
}

void StartTopLineClock() {
  // A second start would save ClockTick itself as the earlier handler, and TopLineOff could then
  // never remove it.
  if (TopLineInUse) return;
  ClrScr();
  saved_tick_vector = GetTickVector();
  TickCount = 0;
  SetTickVector(ClockTick);
  MessageRow = 24;
  TopLineInUse = true;
  // Must follow TopLineInUse, from which the window's first row is taken.
  ResetWorkWindow();
  DrawTopLine();
}

void TopLineOn() {
  if (TopLineInUse) return;
  StartTopLineClock();
  Delay(ErrorDelay);
}

void TopLineOff() {
  if (!TopLineInUse) return;
  // The handler goes first, so no tick can redraw row 1 after it is cleared below.
  SetTickVector(saved_tick_vector);
  saved_tick_vector = nullptr;
  MessageRow = 25;
  TopLineInUse = false;
  ResetWorkWindow();
  // The reset window now begins at row 1 with the cursor at its top left, so this erases the old
  // top line.
  ClrEol();
}

void ShowStatusLine() {
  ReadToday();
  TopLineDate = FormatDate(TodayYear, TodayMonth, TodayDay, kDateLong);
  SelectColor("Normal");
  const bool open = ClientData.IsOpen;
  std::string line(kScreenColumns, ' ');
  PlaceAt(line, 1, SortText(SortField));
  PlaceAt(line, 16, "MinDate=" + DisplayDate(LowDateKey, DateFormat));
  PlaceAt(line, 34, "RefNo: " + FormatRefNo(LowRefNoKey) + " to " + FormatRefNo(HighRefNoKey));
  // These 25 characters from column 56 end exactly at column 80. One is taken off RecordCount
  // because record numbers start at 1: a count of 11 shows Tot=10.
  PlaceAt(line, 56, "Recs: Usd=" + IntToStrRight(open ? UsedCount(ClientData) : 0, 5) +
                        " Tot=" + IntToStrRight(open ? RecordCount(ClientData) - 1 : 0, 5));
  GotoXY(1, 1);
  ClrEol();
  WriteText(line);
  GotoXY(1, 1);
}

void RefreshKeyRange() {
  LowDateKey.assign(8, ' ');
  HighDateKey.assign(8, ' ');
  LowRefNoKey.assign(5, ' ');
  HighRefNoKey.assign(5, ' ');
  if (!ClientData.IsOpen || UsedCount(ClientData) <= 0) return;
  const bool engine_ok = EngineOk;
  if (DateIndex.IsOpen) KeyRangeOf(DateIndex, LowDateKey, HighDateKey, true);
  if (RefIndex.IsOpen) KeyRangeOf(RefIndex, LowRefNoKey, HighRefNoKey, false);
  EngineOk = engine_ok;
}

void ResetTopLineState() {
  TopLineDate.clear();
  TickCount = 0;
  saved_tick_vector = nullptr;
  LowDateKey.assign(8, ' ');
  HighDateKey.assign(8, ' ');
  LowRefNoKey.assign(5, ' ');
  HighRefNoKey.assign(5, ' ');
}

}  // namespace folix
