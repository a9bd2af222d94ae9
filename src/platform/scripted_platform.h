// The headless platform: keys from a script, a virtual clock, no terminal.
//
// Whole sessions of the program run under it in tests. Keys come from a key
// script (key_script.h); the clock starts at 0 ms and moves only when the
// program waits: Sleep advances it by the time asked, a key wait advances it
// to the moment the next script step is ready. The local date and time is
// settable and runs with the clock. Bells, presents and screen hand-overs
// are counted. Exit(code) throws ProgramExit{code}, which unwinds to the
// test that runs the program.
//
// Script steps are taken in order:
//   - a key byte by NextKeyByte (KeyWaiting reports it). A script types as
//     fast as the program reads, never ahead of it: a key that follows
//     without a wait is typed when the program next asks for a key;
//   - keys typed ahead (<ahead>) arrive together as soon as they are the
//     next step, also while the program sleeps, and wait as type-ahead
//     (type_ahead.h): at most 4096, the rest are lost with one bell; the
//     program reads them before any later step;
//   - a wait makes the following step ready only N ms after the step before
//     it was taken (the clock runs on in the program's delays meanwhile);
//   - a break or terminate note, once it is the next step, is what
//     TakeBreakNote / TerminateRequested report, and it ends key waits and
//     Sleep early, as a signal would;
//   - a snapshot is taken (through the snap hook) when a key wait reaches it.
// A key wait that finds the script used up throws ScriptExhausted: a headless
// run never hangs. So does polling KeyWaiting, or sleeping, for a very long
// time (100000 polls, or a virtual day) after the script is used up. From the
// 100th poll in a row that finds no key, each poll moves the clock on 1 ms,
// so a busy loop over KeyPressed sees time pass.
#ifndef FOLIX_PLATFORM_SCRIPTED_PLATFORM_H_
#define FOLIX_PLATFORM_SCRIPTED_PLATFORM_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/key_script.h"
#include "platform/platform.h"
#include "platform/type_ahead.h"

namespace folix {

// Thrown by ScriptedPlatform::Exit: the program ended with `code`.
struct ProgramExit {
  int code;
};

// Thrown when the program waits for a key the script does not have.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(const std::string& what) : std::runtime_error(what) {}
};

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform();

  // Appends the steps of a key script (throws std::invalid_argument, see
  // ParseKeyScript) or ready-made steps.
  void AddKeys(std::string_view script);
  void AddSteps(const std::vector<ScriptStep>& steps);

  // Steps not yet taken, and taken so far.
  size_t StepsLeft() const { return steps_.size(); }
  size_t StepsTaken() const { return taken_; }

  // Sets the local date and time the clock shows now; it runs on from there
  // with the virtual clock. Requires a valid calendar date. The start value
  // is 15 January 2024, 09:30:00.000.
  void SetLocalTime(const LocalTime& now);
  // Moves the virtual clock on by `ms` (no ticks run until the program next
  // waits).
  void AdvanceClock(int64_t ms) { clock_ms_ += ms; }

  // Called with the snapshot's label when a key wait reaches a <snap> step,
  // after the screen was presented.
  void SetSnapHook(std::function<void(const std::string&)> hook) { snap_hook_ = std::move(hook); }

  int BellCount() const { return bells_; }
  int PresentCount() const { return presents_; }
  int SuspendCount() const { return suspends_; }
  bool ScreenSuspended() const { return suspended_; }
  // What was written on the handed-over terminal since it was last
  // cleared, and how many keys were waited for there (each takes the next
  // key byte of the script).
  const std::string& HandedOverText() const { return handed_over_text_; }
  int HandedOverKeys() const { return handed_over_keys_; }

  // Platform.
  void Present() override;
  int NextKeyByte(int timeout_ms) override;
  bool KeyWaiting() override;
  void DropTypeAhead() override;
  bool TakePaste(std::string* text) override;
  char32_t LastUncoded() override { return type_ahead_.LastUncoded(); }
  void Bell() override { ++bells_; }
  int64_t MonotonicMs() override { return clock_ms_; }
  LocalTime Now() override;
  void Sleep(int ms) override;
  bool TakeBreakNote() override;
  bool TerminateRequested() override;
  void SuspendScreen() override;
  void ResumeScreen() override;
  void WriteHandedOver(std::string_view text) override { handed_over_text_ += text; }
  void WaitKeyHandedOver() override;
  void ClearHandedOver() override {
    handed_over_text_.clear();
    last_row_at_ = std::string::npos;
  }
  // Notes where in HandedOverText the cursor went to the last row.
  void ToLastRowHandedOver() override { last_row_at_ = handed_over_text_.size(); }
  // The offset in HandedOverText of the last move to the last row; npos
  // when there was none since the text was last cleared.
  size_t LastRowAt() const { return last_row_at_; }
  [[noreturn]] void Exit(int code) override;

 private:
  // Drops a wait at the front whose time has come; true when one did.
  bool PassReadyWait();
  // The ms at which the front wait step ends.
  int64_t WaitEnd() const;
  // Takes the front step.
  void Pop();
  // Lets keys typed ahead arrive while they are the next step, after the
  // waits that are over.
  void ArriveTypedAhead();
  // Counts time or polls spent with the script used up; throws past limits.
  void CheckIdle(int64_t ms, bool poll);
  [[noreturn]] void Exhausted(const char* where);

  std::deque<ScriptStep> steps_;
  TypeAheadBuffer type_ahead_;
  size_t taken_ = 0;
  int64_t clock_ms_ = 0;
  int64_t last_taken_ms_ = 0;     // when the step before the front was taken
  int64_t local_base_ms_ = 0;     // local time (ms since 1900-01-01) at clock_ms_ 0
  bool terminate_ = false;
  int bells_ = 0, presents_ = 0, suspends_ = 0;
  bool suspended_ = false;
  std::string handed_over_text_;
  size_t last_row_at_ = std::string::npos;
  int handed_over_keys_ = 0;
  int64_t idle_ms_ = 0;
  int idle_polls_ = 0;
  int poll_streak_ = 0;  // polls in a row that found no key
  std::function<void(const std::string&)> snap_hook_;
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_SCRIPTED_PLATFORM_H_
