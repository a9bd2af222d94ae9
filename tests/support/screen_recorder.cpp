// The message line recorder.
#include "support/screen_recorder.h"

#include "screen/cp437.h"
#include "screen/video.h"

namespace folix {

// next_ must take the current platform before this one is installed, or the recorder would forward
// to itself.
ScreenRecorder::ScreenRecorder() : next_(&ThePlatform()) { InstallPlatform(this); }

ScreenRecorder::~ScreenRecorder() { InstallPlatform(next_); }

void ScreenRecorder::Present() {
  next_->Present();
  std::string row = ScreenRowText(kScreenRows);
  while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.pop_back();
  std::string text = Cp437ToUtf8(row);
  // Only a change from the previous entry is stored. Blank lines are entries too, so a notice that
  // clears and shows again counts twice in CountSeen.
  if (lines_.empty() || lines_.back() != text) lines_.push_back(text);
}

bool ScreenRecorder::Saw(std::string_view text) const { return CountSeen(text) > 0; }

int ScreenRecorder::CountSeen(std::string_view text) const {
  int n = 0;
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) ++n;
  }
  return n;
}

std::string ScreenRecorder::Dump() const {
  std::string all;
  for (const std::string& line : lines_) all += "  [" + line + "]\n";
  return all;
}

}  // namespace folix
