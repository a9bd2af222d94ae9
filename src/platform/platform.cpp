// The program-level services over the installed platform: key reading,
// delays, the emulated timer tick and the break and terminate notes.
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "base/dates.h"
#include "base/state_reset.h"

namespace folix {

namespace {

const bool registered = RegisterEarlyStateReset(ResetPlatformState);

// The PC timer ticks 1193180 / 65536 times a second.
constexpr double kTickMs = 65536.0 * 1000.0 / 1193180.0;  // about 54.93 ms

Platform* installed = nullptr;
InterruptHandler tick_vector = nullptr;
InterruptHandler break_vector = nullptr;
InterruptHandler terminate_handler = nullptr;
bool tick_origin_set = false;
int64_t tick_origin_ms = 0;
int64_t ticks_run = 0;
bool terminating = false;   // the terminate handler has been started
bool in_break = false;      // the break handler is running

// Marks a flag for the lifetime of a handler call, also when it unwinds.
class FlagGuard {
 public:
  explicit FlagGuard(bool* flag) : flag_(flag) { *flag_ = true; }
  ~FlagGuard() { *flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool* flag_;
};

// Starts counting ticks from now.
void ResetTickOrigin() {
  tick_origin_ms = ThePlatform().MonotonicMs();
  ticks_run = 0;
  tick_origin_set = true;
}

// Runs the tick handler once for every tick that passed since the last call.
void RunDueTicks() {
  if (!tick_origin_set) ResetTickOrigin();
  const int64_t elapsed = ThePlatform().MonotonicMs() - tick_origin_ms;
  const int64_t due = static_cast<int64_t>(elapsed / kTickMs);
  while (ticks_run < due) {
    ++ticks_run;
    if (tick_vector != nullptr) tick_vector();
  }
}

// Milliseconds until the next tick is due (at least 1).
int MsToNextTick() {
  if (!tick_origin_set) ResetTickOrigin();
  const int64_t elapsed = ThePlatform().MonotonicMs() - tick_origin_ms;
  const double next = (ticks_run + 1) * kTickMs;
  return std::max(1, static_cast<int>(next - static_cast<double>(elapsed) + 0.999));
}

// Acts on a pending terminate request or user break. The terminate handler
// runs once; breaks noted while a handler runs are dropped.
void ServiceNotes() {
  Platform& p = ThePlatform();
  if (terminating) {
    p.TakeBreakNote();
    return;
  }
  if (p.TerminateRequested()) {
    terminating = true;
    if (terminate_handler != nullptr) terminate_handler();
    p.Exit(0);
  }
  if (!p.TakeBreakNote() || break_vector == nullptr || in_break) return;
  FlagGuard guard(&in_break);
  break_vector();
}

}  // namespace

Platform* InstallPlatform(Platform* platform) {
  Platform* previous = installed;
  installed = platform;
  tick_origin_set = false;
  return previous;
}

bool PlatformInstalled() { return installed != nullptr; }

Platform& ThePlatform() {
  if (installed == nullptr) std::abort();  // a caller error: no platform
  return *installed;
}

InterruptHandler GetTickVector() { return tick_vector; }
void SetTickVector(InterruptHandler handler) { tick_vector = handler; }
InterruptHandler GetBreakVector() { return break_vector; }
void SetBreakVector(InterruptHandler handler) { break_vector = handler; }
void SetTerminateHandler(InterruptHandler handler) { terminate_handler = handler; }

namespace {

// The scan code of an extended key whose 0 ReadKeyOrPaste gave already
// (a keys::kUncoded key's character waits aside in the type-ahead).
std::string pending_bytes;

// Waits for the next key byte as ReadKey does.
uint8_t NextKey() {
  Platform& p = ThePlatform();
  for (;;) {
    ServiceNotes();
    if (terminating) return keys::kEsc;  // nobody is there to answer
    RunDueTicks();
    p.Present();
    const int byte = p.NextKeyByte(MsToNextTick());
    RunDueTicks();
    if (byte >= 0) return static_cast<uint8_t>(byte);
  }
}

}  // namespace

int ReadKeyOrPaste(std::string* paste) {
  if (!pending_bytes.empty()) {
    const uint8_t next = static_cast<uint8_t>(pending_bytes.front());
    pending_bytes.erase(0, 1);
    return next;
  }
  const uint8_t byte = NextKey();
  if (byte != keys::kExtended || terminating) return byte;
  const uint8_t scan = NextKey();
  if (scan != keys::kPasteMark) {
    pending_bytes.push_back(static_cast<char>(scan));
    return byte;
  }
  paste->clear();
  ThePlatform().TakePaste(paste);
  return -1;
}

uint8_t ReadKey() {
  std::string paste;
  for (;;) {
    const int key = ReadKeyOrPaste(&paste);
    if (key >= 0) return static_cast<uint8_t>(key);
  }
}

bool KeyPressed() {
  ServiceNotes();
  if (terminating) return true;
  RunDueTicks();
  return !pending_bytes.empty() || ThePlatform().KeyWaiting();
}

void Delay(int ms) {
  Platform& p = ThePlatform();
  const int64_t end = p.MonotonicMs() + std::max(0, ms);
  for (;;) {
    ServiceNotes();
    if (terminating) return;  // ending: no time for delays
    RunDueTicks();
    const int64_t now = p.MonotonicMs();
    if (now >= end) return;
    p.Present();
    p.Sleep(static_cast<int>(std::min<int64_t>(end - now, MsToNextTick())));
  }
}

char32_t LastUncodedCharacter() { return ThePlatform().LastUncoded(); }

void ClearTypeAhead() {
  ServiceNotes();
  pending_bytes.clear();
  ThePlatform().DropTypeAhead();
}

void Sound(int hertz) { ThePlatform().Bell(); }
void NoSound() {}

uint32_t BiosTickCount() {
  const LocalTime t = ThePlatform().Now();
  // Within the hour, the lowest low word for which the clock formula
  // (seconds = low*5/91, minutes = low*5/5461) gives back this minute and
  // second; the high word is the hour.
  const uint32_t s = static_cast<uint32_t>(t.minute * 60 + t.second);
  const uint32_t by_second = (s * 91 + 4) / 5;
  const uint32_t by_minute = (static_cast<uint32_t>(t.minute) * 5461 + 4) / 5;
  const uint32_t low = std::max(by_second, by_minute);
  return (static_cast<uint32_t>(t.hour) << 16) | low;
}

LocalTime Today() { return ThePlatform().Now(); }

namespace {

void SetToday(const LocalTime& now) {
  TodayYear = static_cast<int16_t>(now.year);
  TodayMonth = static_cast<int16_t>(now.month);
  TodayDay = static_cast<int16_t>(now.day);
}

}  // namespace

void ReadToday() { SetToday(Today()); }

LocalTime SystemLocalTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = std::min(tm.tm_sec, 59);  // a leap second shows as :59
  t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return t;
}

void ReadSystemToday() { SetToday(SystemLocalTime()); }

void ExitProgram(int code) {
  ThePlatform().Exit(code);
  std::abort();  // a platform whose Exit returned
}

void ResetPlatformState() {
  tick_vector = nullptr;
  break_vector = nullptr;
  terminate_handler = nullptr;
  tick_origin_set = false;
  ticks_run = 0;
  terminating = false;
  in_break = false;
  pending_bytes.clear();
}

}  // namespace folix
