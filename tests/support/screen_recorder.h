// Records what the message line showed each time the program presented the
// screen, so that tests can see timed notices ("Record inserted!") that are
// gone again by the next key wait.
//
//   Headless h;
//   ScreenRecorder recorder;          // after the Headless, before the run
//   h.Keys(...); h.RunMain(FolixMain);
//   EXPECT_TRUE(recorder.Saw("Record inserted!"));
//
// The recorder installs itself as the platform in front of the one in use
// and forwards every call to it; its destructor puts that one back.
#ifndef FOLIX_TESTS_SUPPORT_SCREEN_RECORDER_H_
#define FOLIX_TESTS_SUPPORT_SCREEN_RECORDER_H_

#include <string>
#include <string_view>
#include <vector>

#include "screen/platform.h"

namespace folix {

class ScreenRecorder : public Platform {
 public:
  ScreenRecorder();
  ~ScreenRecorder() override;
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  // The texts of screen row 25 (trailing blanks dropped, as UTF-8), one
  // entry for each change seen at a present.
  const std::vector<std::string>& MessageLines() const { return lines_; }
  // True when some presented message line contained `text`.
  bool Saw(std::string_view text) const;
  // How many presented message lines (counting each change once) contained
  // `text`.
  int CountSeen(std::string_view text) const;
  // Forgets what was recorded.
  void Clear() { lines_.clear(); }
  // All recorded lines, one per line, for failure messages.
  std::string Dump() const;

  void Present() override;
  int NextKeyByte(int timeout_ms) override { return next_->NextKeyByte(timeout_ms); }
  bool KeyWaiting() override { return next_->KeyWaiting(); }
  void Bell() override { next_->Bell(); }
  int64_t MonotonicMs() override { return next_->MonotonicMs(); }
  LocalTime Now() override { return next_->Now(); }
  void Sleep(int ms) override { next_->Sleep(ms); }
  bool TakeBreakNote() override { return next_->TakeBreakNote(); }
  bool TerminateRequested() override { return next_->TerminateRequested(); }
  void SuspendScreen() override { next_->SuspendScreen(); }
  void ResumeScreen() override { next_->ResumeScreen(); }
  [[noreturn]] void Exit(int code) override { next_->Exit(code); }

 private:
  Platform* next_;
  std::vector<std::string> lines_;
};

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_SCREEN_RECORDER_H_
