// Pick lists and the database file picker.
#include "screen/picklist.h"

#include <algorithm>
#include <vector>

#include "base/state_reset.h"
#include "base/strings.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"

namespace folix {

std::array<PickItem, kMaxPickItems + 2> PickItems;
int NextPickItem;
bool PickEscaped;
bool PickRedraw;
bool ColorMenuMode;
bool ForegroundMode;
uint16_t PickerRecordSize;

namespace {

const bool started = StartState(ResetPickListState);  // the start values

// The first interior cell of the current list.
int origin_x = 1, origin_y = 1;

// The geometry and position of a running pick list.
struct ListView {
  int width = 0, height = 0;  // interior size
  int last = 0;               // number of items
  int top = 1;                // item shown on the first row
  int row = 1;                // selected row, 1-based
  int visible = 0;            // rows holding items on this page
};


// The number of items in the table: up to the first empty text.
int CountItems() {
  int n = 0;
  while (n < kMaxPickItems && !PickItems[static_cast<size_t>(n + 1)].text.empty()) ++n;
  return n;
}

// The character of item k at position pos (1-based), 0 when there is none.
uint8_t CharAt(const PickItem& item, int pos) {
  if (pos < 1 || pos > static_cast<int>(item.text.size())) return 0;
  return static_cast<uint8_t>(item.text[static_cast<size_t>(pos - 1)]);
}

// Writes item k's text on interior row r in the current attribute, cut to
// the width. Direct cell writes: a full last row must not scroll the list.
void WriteItemRow(int k, int r, int width) {
  const std::string& text = PickItems[static_cast<size_t>(k)].text;
  const int n = std::min(static_cast<int>(text.size()), width);
  for (int i = 0; i < n; ++i) {
    PokeCell(origin_x + i, origin_y + r - 1, static_cast<uint8_t>(text[static_cast<size_t>(i)]),
             GetTextAttr());
  }
}

// Draws the rows of the page starting at `top`; returns how many it wrote.
int WritePage(const ListView& v, bool show_hot) {
  const uint8_t hot = SlotAttribute(CapsColor);
  int r = 1;
  for (; r <= v.height && v.top + r - 1 <= v.last; ++r) {
    const int k = v.top + r - 1;
    WriteItemRow(k, r, v.width);
    if (!show_hot) continue;
    const PickItem& item = PickItems[static_cast<size_t>(k)];
    for (int p : {int{item.hot_letter}, int{item.hot_digit}}) {
      if (p > 0 && p <= v.width) PutAttribute(origin_x + p - 1, origin_y + r - 1, hot);
    }
  }
  return r - 1;
}

// The row of the first item among 1..visible whose hot letter or hot digit
// is `key`, or 0.
int HotRow(uint8_t key, int visible) {
  for (int k = 1; k <= visible; ++k) {
    const PickItem& item = PickItems[static_cast<size_t>(k)];
    if ((item.hot_letter != 0 && CharAt(item, item.hot_letter) == key) ||
        (item.hot_digit != 0 && CharAt(item, item.hot_digit) == key)) {
      return k;
    }
  }
  return 0;
}

// Acts on the scan code of an extended key; true for PgUp and PgDn.
bool MoveBar(ListView& v, uint8_t scan) {
  switch (scan) {
    case keys::kDown: ++v.row; return false;
    case keys::kUp: --v.row; return false;
    case keys::kEnd: v.row = v.visible; return false;
    case keys::kHome: v.row = 1; return false;
    case keys::kPgDn:
      if (v.top + v.height - 1 < v.last) v.top += v.height;
      return true;
    case keys::kPgUp: v.top -= v.height; return true;
    default: return false;
  }
}

// Reads keys until Enter, Esc or a hot character; returns the final key.
uint8_t RunSelection(ListView& v) {
  for (;;) {
    uint8_t key = UpperCaseChar(ReadKey());
    const int old = v.row;
    bool paged = false;
    if (const int hot_row = HotRow(key, v.visible); hot_row != 0) {
      v.row = hot_row;
      key = keys::kEnter;
    }
    if (ColorMenuMode && (key == 'B' || key == 'F')) {
      ForegroundMode = key == 'F';
      key = keys::kEnter;
    }
    if (key == keys::kExtended) paged = MoveBar(v, ReadKey());
    if (v.top < 1) v.top = 1;
    if (v.row > v.visible) v.row = 1;
    if (v.row < 1) v.row = v.visible;
    if (v.last > v.height && paged) {
      ClrScr();
      v.visible = WritePage(v, false);
      if (v.row > v.visible) v.row = v.visible;
    }
    PaintPickRow(old, v.width, false);
    PaintPickRow(v.row, v.width, true);
    if (key == keys::kEnter || key == keys::kEsc) return key;
  }
}

}  // namespace

void AddPickItem(std::string_view text) {
  if (text.empty() || NextPickItem < 1 || NextPickItem > kMaxPickItems) return;
  PickItem& item = PickItems[static_cast<size_t>(NextPickItem)];
  item.text = std::string(text);
  item.hot_letter = 0;
  item.hot_digit = 0;
  const int n = static_cast<int>(std::min<size_t>(text.size(), 255));
  for (int i = 1; i <= n; ++i) {
    const char c = text[static_cast<size_t>(i - 1)];
    if (c >= '0' && c <= '9') item.hot_digit = static_cast<uint8_t>(i);
    if (c >= 'A' && c <= 'Z') {
      item.hot_letter = static_cast<uint8_t>(i);
      break;
    }
  }
  ++NextPickItem;
}

char PickList(int x1, int y1, int x2, int y2, int style, bool shadow, int& current,
              bool redraw) {
  MenuColors = true;
  if (redraw) {
    if (NextPickItem >= 1 && NextPickItem <= kMaxPickItems) {
      PickItems[static_cast<size_t>(NextPickItem)].text.clear();
    }
    NextPickItem = 1;
    DrawBox(x1, y1, x2, y2, style, shadow);
  }
  Window(x1, y1, x2 - 1, y2 - 1);
  SetCursor(false);
  PickEscaped = false;
  origin_x = x1;
  origin_y = y1;
  ListView v;
  v.width = std::max(0, x2 - x1);
  v.height = std::max(0, y2 - y1);
  UseColor(InsideColor);
  v.last = CountItems();
  current = std::clamp(current, 1, std::max(v.last, 1));
  v.top = ((current - 1) / kPickPageSize) * kPickPageSize + 1;
  v.row = ((current - 1) % kPickPageSize) + 1;
  if (redraw) WritePage(v, true);
  v.visible = std::min(v.last - v.top < kPickPageSize ? v.last - v.top + 1 : v.height, v.height);
  v.row = std::min(v.row, std::max(v.visible, 1));
  PaintPickRow(v.row, v.width, true);
  const uint8_t key = RunSelection(v);
  PickEscaped = key == keys::kEsc;
  ResetWorkWindow();
  current = v.top + v.row - 1;
  const PickItem& chosen = PickItems[static_cast<size_t>(std::clamp(current, 1, kMaxPickItems))];
  const uint8_t result = chosen.hot_digit != 0 ? CharAt(chosen, chosen.hot_digit)
                                               : CharAt(chosen, chosen.hot_letter);
  UseColor(NormalColor);
  return static_cast<char>(result);
}

void PaintPickRow(int row, int width, bool selected) {
  if (row < 1) return;
  const int y = origin_y + row - 1;
  const PickItem& item = PickItems[static_cast<size_t>(std::min(row, kMaxPickItems))];
  for (int x = origin_x; x < origin_x + width; ++x) {
    const int pos = x - origin_x + 1;
    uint8_t attr = SlotAttribute(InsideColor);
    if (selected) {
      attr = SlotAttribute(InverseColor);
    } else if ((item.hot_letter != 0 && pos == item.hot_letter) ||
               (item.hot_digit != 0 && pos == item.hot_digit)) {
      attr = SlotAttribute(CapsColor);
    }
    PutAttribute(x, y, attr);
  }
}

namespace {

// The file picker's box: columns 30 to 45, wider to the right (up to the
// screen's edge) when a name longer than 8 characters needs it.
constexpr int kFileBoxLeft = 30;
constexpr int kFileBoxRight = 45;
constexpr size_t kNameWidth = 8;
constexpr int kCountWidth = 6;
constexpr size_t kMaxNameWidth = kScreenColumns - kFileBoxLeft - 1 - kCountWidth;  // frame in 80

// The DOS name part of a file (upper case), cut where the widest box ends.
std::string ShownName(const DosDirEntry& f) {
  return UpperCase(FileNamePart(f.name, kNamePart)).substr(0, kMaxNameWidth);
}

// A file's line: its name filled to `width` characters and its record count
// in 6.
std::string FileLine(const DosDirEntry& f, size_t width) {
  const std::string ext = UpperCase(FileNamePart(f.name, kExtPart));
  if (ext == ".DBC") PickerRecordSize = 529;
  if (ext == ".DBI") PickerRecordSize = 273;
  if (ext == ".DBT") PickerRecordSize = 62;
  std::string text = ShownName(f);
  text.resize(width, ' ');
  // The records after the header; a file shorter than its header (empty,
  // cut) holds none rather than minus one.
  const int64_t records = std::max<int64_t>(f.size / std::max<int64_t>(PickerRecordSize, 1) - 1, 0);
  return text + IntToStrRight(records, kCountWidth);
}

}  // namespace

void PickFile(std::string_view pattern, std::string_view preselect, std::string& name,
              bool& none_found) {
  name.clear();
  none_found = false;
  BoxHeader = "DB Files";
  const std::string wanted = UpperCase(RemoveChar(' ', preselect));
  const std::vector<DosDirEntry> files = FindFiles(pattern);
  if (files.empty()) {
    none_found = true;
    return;
  }
  const int count = static_cast<int>(std::min<size_t>(files.size(), kMaxPickItems));
  // Names longer than 8 widen the name column, and the box with it, so that
  // every count stays in one column inside the box.
  size_t width = kNameWidth;
  for (int k = 0; k < count; ++k) width = std::max(width, ShownName(files[static_cast<size_t>(k)]).size());
  int chosen = 1;
  for (int k = 1; k <= count; ++k) {
    const DosDirEntry& f = files[static_cast<size_t>(k - 1)];
    if (UpperCase(f.name) == wanted) chosen = k;
    PickItems[static_cast<size_t>(k)] = PickItem{FileLine(f, width), 0, 0};
  }
  if (PickRedraw) NextPickItem = count + 1;
  int top = (kPickPageSize - count) / 2 + 4;
  int bottom = top + count;
  if (count > kPickPageSize) {
    top = 4;
    bottom = 23;
  }
  const int right = std::max(kFileBoxRight, kFileBoxLeft + static_cast<int>(width) + kCountWidth + 1);
  PickList(kFileBoxLeft, top, right, bottom, kDoubleLine, false, chosen, PickRedraw);
  if (!PickEscaped && chosen >= 1 && chosen <= count) {
    name = UpperCase(files[static_cast<size_t>(chosen - 1)].name);
  }
  ResetWorkWindow();
}

void ResetPickListState() {
  for (PickItem& item : PickItems) item = PickItem{};
  NextPickItem = 1;
  PickEscaped = false;
  PickRedraw = false;
  ColorMenuMode = false;
  ForegroundMode = true;
  PickerRecordSize = 529;
}

}  // namespace folix
