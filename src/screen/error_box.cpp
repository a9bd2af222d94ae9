// The fatal error box.
#include "screen/error_box.h"

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/video.h"

namespace folix {

namespace {

// The box, in screen coordinates.
constexpr int kBoxLeft = 5, kBoxTop = 18, kBoxRight = 75, kBoxBottom = 23;
constexpr uint8_t kBoxColor = 15;  // bright white on black

// Draws the empty box: black inside, double frame and title in colour 15.
void DrawErrorBox() {
  // Cells are poked by screen coordinates, whatever window is active. The blanks also cover the
  // edge cells, which the frame then overwrites.
  for (int y = kBoxTop; y <= kBoxBottom; ++y) {
    for (int x = kBoxLeft; x <= kBoxRight; ++x) PokeCell(x, y, ' ', kBoxColor);
  }
  for (int x = kBoxLeft + 1; x < kBoxRight; ++x) {
    PokeCell(x, kBoxTop, 205, kBoxColor);
    PokeCell(x, kBoxBottom, 205, kBoxColor);
  }
  for (int y = kBoxTop + 1; y < kBoxBottom; ++y) {
    PokeCell(kBoxLeft, y, 186, kBoxColor);
    PokeCell(kBoxRight, y, 186, kBoxColor);
  }
  PokeCell(kBoxLeft, kBoxTop, 201, kBoxColor);
  PokeCell(kBoxRight, kBoxTop, 187, kBoxColor);
  PokeCell(kBoxLeft, kBoxBottom, 200, kBoxColor);
  PokeCell(kBoxRight, kBoxBottom, 188, kBoxColor);
  const char* title = " Index Engine Error ";
  const int width = kBoxRight - kBoxLeft + 1;
  // Columns 5-75 make the width 71 and the title has 20 characters, so start is 5 + 35 - 10 - 1 =
  // 29 and the title replaces the top edge in columns 29-48.
  const int start = kBoxLeft + width / 2 - static_cast<int>(std::strlen(title)) / 2 - 1;
  for (int i = 0; title[i] != 0; ++i) PokeCell(start + i, kBoxTop, title[i], kBoxColor);
}

}  // namespace

void ShowFatalErrorBox(int code, std::string_view text, std::string_view file_name,
                       int32_t record) {
  Sound(220);
  Delay(200);
  NoSound();
  DrawErrorBox();
  // Columns 7-73, rows 19-22: text that wraps or scrolls stays inside the frame.
  Window(kBoxLeft + 2, kBoxTop + 1, kBoxRight - 2, kBoxBottom - 1);
  SetTextAttr(kBoxColor);
  GotoXY(2, 2);
  std::string line = "Error " + std::to_string(code);
  if (!text.empty()) line += ": " + std::string(text);
  WriteText(line);
  WriteLineBreak();
  // A line break returns to window column 1, so the leading space lines this up with "Error",
  // which began in column 2.
  WriteText(" File: " + std::string(file_name));
  WriteLineBreak();
  WriteText(" Record: " + std::to_string(record));
  WriteLineBreak();
  WriteText(" Press any key to begin shutdown... ");
  SetCursorVisible(true);
  ReadKey();
  // The full window must come back first, since GotoXY counts from the window's corner; row 24 is
  // then the screen row just below the box.
  Window(1, 1, kScreenColumns, kScreenRows);
  GotoXY(1, 24);
  LowVideo();
  ClrEol();
}

}  // namespace folix
