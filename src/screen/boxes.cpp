// Framed boxes, the patterned background and the screen save stack.
#include "screen/boxes.h"

#include <algorithm>
#include <cstring>

#include "base/state_reset.h"
#include "platform/platform.h"
#include "screen/colors.h"
#include "screen/picklist.h"

namespace folix {

uint16_t VideoSegment = 0xB800;
std::array<std::unique_ptr<ScreenCopy>, kMaxSaveDepth + 1> ScreenSaveStack;
uint8_t SaveDepth = 0;
std::string BoxHeader = " ";
bool MenuColors = false;
bool ExplodeBoxes = false;
bool TopLineInUse = false;
uint8_t MessageRow = 25;

namespace {

const bool registered = RegisterStateReset(ResetScreenKitState);

// Pushes beyond the limit, counted so that their pops stay paired.
int overflow_pushes = 0;

// The eight characters of a frame style.
struct FrameChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, side, top, bottom;
};

constexpr FrameChars kFrames[] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4, 0xC4},  // single line
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD, 0xCD},  // double line
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC},  // solid
};

const FrameChars& FrameOf(int style) {
  return kFrames[style == kDoubleLine || style == kSolidBox ? style : kSingleLine];
}

// The colour of box interiors.
const ColorSlot& InteriorColor() { return MenuColors ? InsideColor : NormalColor; }

// Clears the interior (x1, y1)-(x2-1, y2-1) in the interior colour, which
// stays current; the interior is left as the active window.
void ClearInterior(int x1, int y1, int x2, int y2) {
  UseColor(InteriorColor());
  const int left = std::max(x1, 1), top = std::max(y1, 1);
  const int right = std::min(x2 - 1, kScreenColumns), bottom = std::min(y2 - 1, kScreenRows);
  if (left > right || top > bottom) return;  // wholly off the screen
  Window(left, top, right, bottom);
  ClrScr();
}

// Writes one frame character at frame column c, frame row r (both from 1)
// of the frame whose interior starts at (x1, y1), in the current attribute.
void FrameCell(int x1, int y1, int c, int r, uint8_t ch) {
  PokeCell(x1 - 2 + c, y1 - 2 + r, ch, GetTextAttr());
}

// Clears the interior, then draws the frame around it in BorderColor: the
// edges from their middles outwards, the corners last.
void DrawFrame(int x1, int y1, int x2, int y2, const FrameChars& f) {
  ClearInterior(x1, y1, x2, y2);
  const int w = x2 - x1 + 2;
  const int h = y2 - y1 + 2;
  UseColor(BorderColor);
  const int m = (w + 1) / 2;
  for (int i = 0; i < m; ++i) {
    FrameCell(x1, y1, m - i, 1, f.top);
    FrameCell(x1, y1, m - i, h, f.bottom);
    FrameCell(x1, y1, m + i, 1, f.top);
    FrameCell(x1, y1, m + i, h, f.bottom);
  }
  const int n = (h + 1) / 2;
  for (int j = 0; j < n; ++j) {
    FrameCell(x1, y1, 1, n - j, f.side);
    FrameCell(x1, y1, w, n - j, f.side);
    FrameCell(x1, y1, 1, n + j, f.side);
    FrameCell(x1, y1, w, n + j, f.side);
  }
  FrameCell(x1, y1, 1, 1, f.top_left);
  FrameCell(x1, y1, w, 1, f.top_right);
  FrameCell(x1, y1, w, h, f.bottom_right);
  FrameCell(x1, y1, 1, h, f.bottom_left);
}

// The drop shadow: blanks two columns right of the frame and one row below
// it, in the shadow's background and the current foreground.
void DrawShadow(int x1, int y1, int x2, int y2) {
  TextBackground(ShadowColor.fg);
  const uint8_t attr = GetTextAttr();
  for (int y = y1; y <= y2 + 1; ++y) {
    PokeCell(x2 + 1, y, ' ', attr);
    PokeCell(x2 + 2, y, ' ', attr);
  }
  for (int x = x1 + 1; x <= x2; ++x) PokeCell(x, y2 + 1, ' ', attr);
}

// BoxHeader centred on the top edge in HeaderColor, cut to the frame width.
void DrawHeader(int x1, int y1, int x2) {
  if (BoxHeader.empty() || BoxHeader == " ") return;
  const int w = x2 - x1 + 2;
  const std::string header = BoxHeader.substr(0, static_cast<size_t>(w));
  const int l = static_cast<int>(header.size());
  const int start = x1 - 2 + (w - l) / 2 + 1;
  const uint8_t attr = SlotAttribute(HeaderColor);
  for (int i = 0; i < l; ++i) {
    PokeCell(start + i, y1 - 1, static_cast<uint8_t>(header[static_cast<size_t>(i)]), attr);
  }
}

}  // namespace

void InitScreenKit() {
  VideoSegment = 0xB800;
  for (auto& slot : ScreenSaveStack) slot.reset();
  SaveDepth = 0;
  overflow_pushes = 0;
  NextPickItem = 1;
  TopLineInUse = false;
  ColorMenuMode = false;
  MessageRow = 25;
}

void SaveScreen() {
  if (SaveDepth >= kMaxSaveDepth) {
    ++overflow_pushes;
    return;
  }
  ++SaveDepth;
  ScreenSaveStack[SaveDepth] = std::make_unique<ScreenCopy>();
  std::memcpy(ScreenSaveStack[SaveDepth]->data(), VideoMemory, kScreenBytes);
}

void RestoreScreen() {
  if (overflow_pushes > 0) {
    --overflow_pushes;
    return;
  }
  if (SaveDepth == 0) return;
  // While the top line is on, row 1 belongs to the clock: the copy's row 1
  // holds the time it was saved at, the screen the time now.
  const int from = TopLineInUse ? CellOffset(1, 2) : 0;
  std::memcpy(VideoMemory + from, ScreenSaveStack[SaveDepth]->data() + from, kScreenBytes - from);
  ScreenSaveStack[SaveDepth].reset();
  --SaveDepth;
}

void CloseBox() { RestoreScreen(); }

void DrawBox(int x1, int y1, int x2, int y2, int style, bool shadow) {
  const FrameChars& f = FrameOf(style);
  SaveScreen();
  if (x2 <= x1 || y2 <= y1) {  // no interior: nothing to draw
    ResetWorkWindow();
    return;
  }
  if (ExplodeBoxes) {
    const int dx = (x2 - x1) / 3;
    const int dy = (y2 - y1) / 3;
    DrawFrame(x1 + dx, y1 + dy, x2 - dx, y2 - dy, f);
    // The small frame stands a moment for the eye; a user whose keys are
    // already typed ahead is not kept waiting for it.
    if (!KeyPressed()) Delay(30);
  }
  DrawFrame(x1, y1, x2, y2, f);
  if (shadow) DrawShadow(x1, y1, x2, y2);
  DrawHeader(x1, y1, x2);
  ClearInterior(x1, y1, x2, y2);
  ResetWorkWindow();
}

void PaintBackground(uint8_t ch) {
  const uint8_t attr = SlotAttribute(NormalColor);
  ClrScr();
  const int first = TopLineInUse ? 80 : 0;
  for (int cell = first; cell <= 1919; ++cell) {
    VideoMemory[cell * 2] = ch;
    VideoMemory[cell * 2 + 1] = attr;
  }
}

void PutAttribute(int x, int y, uint8_t attr) {
  if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) return;
  VideoMemory[CellOffset(x, y) + 1] = attr;
}

void ClearBoxHeader() { BoxHeader.assign(1, ' '); }

void ResetWorkWindow() { Window(1, WorkWindowTop(), kScreenColumns, kScreenRows); }

int WorkWindowTop() { return TopLineInUse ? 2 : 1; }

void ResetScreenKitState() {
  InitScreenKit();
  ClearBoxHeader();
  MenuColors = false;
  ExplodeBoxes = false;
}

}  // namespace folix
