// The headless platform.
#include "platform/scripted_platform.h"

#include <algorithm>

#include "base/field_text.h"

namespace folix {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kIdlePollLimit = 100000;
constexpr int64_t kIdleMsLimit = kMsPerDay;

// Days from 1970-01-01 of a Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so a leap day falls at its end. 2024-01-15 becomes month 10 of
  // 2023: era 5, yoe 23, doy 306 + 14 = 320, doe 8720, and the result is 19737 days.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The Gregorian date of a day count from 1970-01-01.
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  // The inverse of DaysFromCivil, again with years from March: 19737 gives era 5, doe 8720, yoe
  // 23, doy 320, mp 10, and so 15 January; the year goes up by one for January and February.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = m;
  *day = d;
}

bool IsNote(const ScriptStep& s) {
  return s.kind == ScriptStep::Kind::kBreak || s.kind == ScriptStep::Kind::kTerminate;
}

}  // namespace

ScriptedPlatform::ScriptedPlatform() { SetLocalTime(LocalTime{2024, 1, 15, 9, 30, 0, 0}); }

void ScriptedPlatform::AddKeys(std::string_view script) { AddSteps(ParseKeyScript(script)); }

void ScriptedPlatform::AddSteps(const std::vector<ScriptStep>& steps) {
  if (steps_.empty()) last_taken_ms_ = clock_ms_;  // a fresh wait counts from now
  steps_.insert(steps_.end(), steps.begin(), steps.end());
}

void ScriptedPlatform::SetLocalTime(const LocalTime& now) {
  const int64_t local = DaysFromCivil(now.year, now.month, now.day) * kMsPerDay +
                        ((now.hour * 60 + now.minute) * 60 + now.second) * 1000LL +
                        now.millisecond;
  // Only the offset changes, never the virtual clock, so setting the date leaves pending waits and
  // timeouts as they were.
  local_base_ms_ = local - clock_ms_;
}

LocalTime ScriptedPlatform::Now() {
  const int64_t local = local_base_ms_ + clock_ms_;
  int64_t days = local / kMsPerDay;
  int64_t in_day = local % kMsPerDay;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 ms
  // becomes day -1 at 23:59:59.999.
  if (in_day < 0) in_day += kMsPerDay, --days;
  LocalTime t;
  CivilFromDays(days, &t.year, &t.month, &t.day);
  t.hour = static_cast<int>(in_day / 3600000);
  t.minute = static_cast<int>(in_day / 60000 % 60);
  t.second = static_cast<int>(in_day / 1000 % 60);
  t.millisecond = static_cast<int>(in_day % 1000);
  return t;
}

// Requires a wait step at the front.
int64_t ScriptedPlatform::WaitEnd() const { return last_taken_ms_ + steps_.front().value; }

bool ScriptedPlatform::PassReadyWait() {
  if (steps_.empty() || steps_.front().kind != ScriptStep::Kind::kWait) return false;
  const int64_t end = WaitEnd();
  if (clock_ms_ < end) return false;
  steps_.pop_front();
  ++taken_;
  // Counts from the scheduled end, not from the moment it was noticed, so waits in a row add up
  // exactly: 100 ms and 50 ms after a step taken at 0 end at 150, even if first looked at when the
  // clock shows 120.
  last_taken_ms_ = end;
  return true;
}

// Destroys the front step, so callers read its label or value first. Unlike PassReadyWait, it
// stamps the current clock time and restarts the idle counts.
void ScriptedPlatform::Pop() {
  steps_.pop_front();
  ++taken_;
  last_taken_ms_ = clock_ms_;
  idle_ms_ = 0;
  idle_polls_ = 0;
}

void ScriptedPlatform::ArriveTypedAhead() {
  for (;;) {
    while (PassReadyWait()) {
    }
    if (steps_.empty() || steps_.front().kind != ScriptStep::Kind::kAhead) return;
    if (type_ahead_.Push(steps_.front().label) > 0) Bell();
    Pop();
  }
}

void ScriptedPlatform::Exhausted(const char* where) {
  throw ScriptExhausted(std::string("the key script ran out: the program ") + where +
                        " after all " + std::to_string(taken_) + " steps were taken");
}

void ScriptedPlatform::CheckIdle(int64_t ms, bool poll) {
  // Idling counts only once the script is used up; steps still pending never trip the limits.
  if (!steps_.empty()) return;
  idle_ms_ += ms;
  if (poll) ++idle_polls_;
  if (idle_polls_ > kIdlePollLimit) Exhausted("kept polling for a key");
  if (idle_ms_ > kIdleMsLimit) Exhausted("kept waiting for a virtual day");
}

void ScriptedPlatform::Present() { ++presents_; }

int ScriptedPlatform::NextKeyByte(int timeout_ms) {
  poll_streak_ = 0;
  for (;;) {
    // Buffered bytes go first, so keys that arrived earlier are read before the script moves on.
    if (type_ahead_.HasByte()) return type_ahead_.TakeByte();
    if (steps_.empty()) Exhausted("waited for a key");
    const ScriptStep& front = steps_.front();
    switch (front.kind) {
      case ScriptStep::Kind::kSnap: {
        // The label is copied because Pop destroys the step, and the step is taken before the hook
        // runs, so the hook sees a script already past it.
        const std::string label = front.label;
        Pop();
        if (snap_hook_) snap_hook_(label);
        continue;
      }
      case ScriptStep::Kind::kWait: {
        if (PassReadyWait()) continue;
        const int64_t end = WaitEnd();
        // With the clock at 50 and the wait ending at 100, a timeout of 20 stops at 70 and returns
        // -1; a negative timeout goes straight to 100 and on to the next step.
        clock_ms_ = timeout_ms < 0 ? end : std::min(end, clock_ms_ + timeout_ms);
        if (PassReadyWait()) continue;
        return -1;
      }
      case ScriptStep::Kind::kBreak:
      case ScriptStep::Kind::kTerminate:
        return -1;  // the note is waiting to be taken
      case ScriptStep::Kind::kByte: {
        const int byte = static_cast<int>(front.value);
        Pop();
        return byte;
      }
      case ScriptStep::Kind::kAhead:
        ArriveTypedAhead();
        continue;
      case ScriptStep::Kind::kPaste:
        // A terminal's bracketed paste: its mark among the keys, its text
        // as the terminal platform's decoder makes it.
        type_ahead_.PushPaste(PastedFieldText(front.label));
        Pop();
        continue;
    }
  }
}

bool ScriptedPlatform::TakePaste(std::string* text) { return type_ahead_.TakePaste(text); }

bool ScriptedPlatform::KeyWaiting() {
  ArriveTypedAhead();
  // Snapshots are looked past but left in place, since only a key wait takes them.
  size_t i = 0;
  while (i < steps_.size() && steps_[i].kind == ScriptStep::Kind::kSnap) ++i;
  if (type_ahead_.HasByte() ||
      (i < steps_.size() && (steps_[i].kind == ScriptStep::Kind::kByte ||
                             steps_[i].kind == ScriptStep::Kind::kAhead ||
                             steps_[i].kind == ScriptStep::Kind::kPaste))) {
    poll_streak_ = 0;
    return true;
  }
  // A busy loop of polls must see time pass: from the 100th poll in a row
  // that finds nothing, each costs a millisecond.
  if (++poll_streak_ > 100) ++clock_ms_;
  CheckIdle(0, true);
  return false;
}

void ScriptedPlatform::Sleep(int ms) {
  poll_streak_ = 0;
  const int64_t target = clock_ms_ + std::max(0, ms);
  for (;;) {
    ArriveTypedAhead();
    if (!steps_.empty() && IsNote(steps_.front())) return;  // a signal cuts the sleep short
    // Stops at each wait that ends during the sleep, so keys behind it arrive at their own time.
    // Sleeping 100 ms from 0 over a 30 ms wait lets them in at 30, and a following wait counts
    // from there.
    if (!steps_.empty() && steps_.front().kind == ScriptStep::Kind::kWait && WaitEnd() < target) {
      clock_ms_ = std::max(clock_ms_, WaitEnd());
      continue;
    }
    break;
  }
  clock_ms_ = std::max(clock_ms_, target);
  CheckIdle(std::max(0, ms), false);
}

void ScriptedPlatform::DropTypeAhead() {
  // Keys already due must arrive first, or they would outlive the drop. Plain byte steps stay, as
  // they are not typed until asked for.
  ArriveTypedAhead();
  type_ahead_.Clear();
}

bool ScriptedPlatform::TakeBreakNote() {
  while (PassReadyWait()) {
  }
  if (steps_.empty() || steps_.front().kind != ScriptStep::Kind::kBreak) return false;
  Pop();
  return true;
}

bool ScriptedPlatform::TerminateRequested() {
  if (terminate_) return true;
  while (PassReadyWait()) {
  }
  if (steps_.empty() || steps_.front().kind != ScriptStep::Kind::kTerminate) return false;
  Pop();
  // The request latches: its step is taken, yet every later call still returns true.
  terminate_ = true;
  return true;
}

void ScriptedPlatform::SuspendScreen() {
  ++suspends_;
  suspended_ = true;
}

void ScriptedPlatform::ResumeScreen() { suspended_ = false; }

void ScriptedPlatform::WaitKeyHandedOver() {
  ++handed_over_keys_;
  // Without a timeout, -1 comes back only for a note at the front, so the front step read below
  // exists.
  while (NextKeyByte(-1) < 0) {
    // Ctrl-C is a key like any other on the handed-over terminal; a
    // terminate note ends the wait and stays for the program to act on.
    if (steps_.front().kind == ScriptStep::Kind::kBreak) {
      // Taken here, so that TakeBreakNote does not report it later.
      Pop();
      return;
    }
    if (steps_.front().kind == ScriptStep::Kind::kTerminate) return;
  }
}

void ScriptedPlatform::Exit(int code) { throw ProgramExit{code}; }

}  // namespace folix
