// Screen copies for tests.
#include "support/screen_image.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"

namespace folix {

namespace {

// Coordinates count from 1, as on the text screen; column 0 and row 0 are outside.
bool ValidCell(int x, int y) { return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows; }

}  // namespace

ScreenImage ScreenImage::Current() {
  ScreenImage image;
  // Takes the cells in their video memory layout, where each character byte is followed by its
  // attribute byte. CharAt and AttrAt depend on that order.
  std::memcpy(image.cells_.data(), VideoMemory, kScreenBytes);
  image.window_ = TextWindow;
  return image;
}

std::string ScreenImage::RowCells(int y) const {
  std::string out;
  if (y < 1 || y > kScreenRows) return out;
  // A glyph outside ASCII takes several bytes, so an offset in this string is not a column number;
  // Find exists for that.
  for (int x = 1; x <= kScreenColumns; ++x) AppendUtf8(Cp437Glyph(CharAt(x, y)), &out);
  return out;
}

std::string ScreenImage::RowText(int y) const {
  std::string out = RowCells(y);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string ScreenImage::Text() const {
  std::string out;
  for (int y = 1; y <= kScreenRows; ++y) out += RowText(y) + "\n";
  return out;
}

// Scans rows from the top and columns from the left, and writes x and y only on success; either
// may be null. An empty text is never found here, although Contains accepts it.
bool ScreenImage::Find(std::string_view utf8, int* x, int* y) const {
  if (utf8.empty()) return false;
  for (int row = 1; row <= kScreenRows; ++row) {
    // Search cell by cell, so the column found counts cells, not bytes.
    for (int col = 1; col <= kScreenColumns; ++col) {
      std::string tail;
      // Gathers just enough cells from `col` on to cover the wanted bytes. Near the right edge the
      // row may run out first: a three-letter ASCII text tried at column 79 gets two cells and
      // cannot match.
      for (int c = col; c <= kScreenColumns && tail.size() < utf8.size(); ++c) {
        AppendUtf8(Cp437Glyph(CharAt(c, row)), &tail);
      }
      if (tail.compare(0, utf8.size(), utf8) == 0 && tail.size() >= utf8.size()) {
        if (x != nullptr) *x = col;
        if (y != nullptr) *y = row;
        return true;
      }
    }
  }
  return false;
}

bool ScreenImage::Contains(std::string_view utf8) const {
  for (int y = 1; y <= kScreenRows; ++y) {
    if (RowCells(y).find(utf8) != std::string::npos) return true;
  }
  return false;
}

uint8_t ScreenImage::CharAt(int x, int y) const {
  // A cell outside the screen reads as 0, the same value a cell holding a zero byte gives.
  return ValidCell(x, y) ? cells_[CellOffset(x, y)] : 0;
}

uint8_t ScreenImage::AttrAt(int x, int y) const {
  return ValidCell(x, y) ? cells_[CellOffset(x, y) + 1] : 0;
}

std::string ScreenImage::AttrRow(int y) const {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (y < 1 || y > kScreenRows) return out;
  for (int x = 1; x <= kScreenColumns; ++x) {
    // High half first: attribute 0x1E becomes "1" and then "E". Column x therefore starts at index
    // 2 * (x - 1).
    out.push_back(kHex[AttrAt(x, y) >> 4]);
    out.push_back(kHex[AttrAt(x, y) & 15]);
  }
  return out;
}

std::string ScreenImage::AttrGrid() const {
  std::string out;
  for (int y = 1; y <= kScreenRows; ++y) out += AttrRow(y) + "\n";
  return out;
}

}  // namespace folix
