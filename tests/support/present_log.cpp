// A scripted platform that keeps every screen it presented.
#include "support/present_log.h"

#include <gtest/gtest.h>

namespace folix {

// Keeps one raw byte per cell, so column x stands at index x - 1 and blanks at the end remain.
std::string RawRow(const ScreenImage& screen, int y) {
  std::string row;
  for (int x = 1; x <= kScreenColumns; ++x) row.push_back(static_cast<char>(screen.CharAt(x, y)));
  return row;
}

PresentLog::PresentLog() {
  previous_ = InstallPlatform(this);
  // emplace leaves an existing entry alone, so a repeated label keeps its first screen.
  SetSnapHook([this](const std::string& label) { snaps_.emplace(label, ScreenImage::Current()); });
}

PresentLog::~PresentLog() { InstallPlatform(previous_); }

void PresentLog::Present() {
  ScriptedPlatform::Present();
  ScreenImage now = ScreenImage::Current();
  // Compares with the last kept screen only: A, A, B, A is kept as A, B, A. Equality covers the
  // cells, not the window model, so a cursor move alone adds nothing.
  if (presented_.empty() || !(presented_.back() == now)) presented_.push_back(std::move(now));
}

bool PresentLog::RowShowed(int y, std::string_view text) const {
  for (const ScreenImage& s : presented_) {
    if (RawRow(s, y).find(text) != std::string::npos) return true;
  }
  return false;
}

const ScreenImage& PresentLog::Snap(const std::string& label) const {
  static const ScreenImage kEmpty{};
  const auto it = snaps_.find(label);
  if (it != snaps_.end()) return it->second;
  ADD_FAILURE() << "no snapshot named \"" << label << "\" was taken";
  return kEmpty;
}

}  // namespace folix
