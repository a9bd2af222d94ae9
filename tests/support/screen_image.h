// A copy of the text screen with the queries tests ask of it.
#ifndef FOLIX_TESTS_SUPPORT_SCREEN_IMAGE_H_
#define FOLIX_TESTS_SUPPORT_SCREEN_IMAGE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/video.h"

namespace folix {

class ScreenImage {
 public:
  // A copy of the video memory and window model as they are now.
  static ScreenImage Current();

  // Row y (1-25) as UTF-8 (code page 437 glyphs, 0x00 as a blank), without
  // its trailing blanks; RowCells keeps all 80 cells.
  std::string RowText(int y) const;
  std::string RowCells(int y) const;
  // All 25 rows as RowText, each ended by '\n'.
  std::string Text() const;
  // True when `utf8` stands on one row (text is not searched across rows).
  bool Contains(std::string_view utf8) const;
  // Column and row of the first place `utf8` stands; false when nowhere.
  bool Find(std::string_view utf8, int* x, int* y) const;

  // The code page 437 byte and the attribute of the cell at (x, y).
  uint8_t CharAt(int x, int y) const;
  uint8_t AttrAt(int x, int y) const;
  // The attributes of row y as 80 two-digit hex numbers (160 characters),
  // and all 25 rows of them, each ended by '\n': a grid parallel to Text().
  std::string AttrRow(int y) const;
  std::string AttrGrid() const;

  // The window model when the copy was taken: cursor, attribute, visibility.
  const TextWindowState& Window() const { return window_; }
  // The cursor in screen coordinates.
  int CursorColumn() const { return window_.left + window_.cursor_x - 1; }
  int CursorRow() const { return window_.top + window_.cursor_y - 1; }

  const std::array<uint8_t, kScreenBytes>& Bytes() const { return cells_; }
  bool operator==(const ScreenImage& other) const { return cells_ == other.cells_; }

 private:
  std::array<uint8_t, kScreenBytes> cells_{};
  TextWindowState window_;
};

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_SCREEN_IMAGE_H_
