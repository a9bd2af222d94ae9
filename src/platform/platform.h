// The platform layer: keyboard, timer, speaker and process services.
//
// Everything above this layer draws into the virtual screen (video.h) and
// reads keys through the calls below. A `Platform` provides the services
// underneath: the real one drives a terminal through ncursesw; the scripted
// one (scripted_platform.h) feeds keys from a script, runs a clock in which
// delays cost no real time and keeps the screen for snapshots, so that whole
// sessions run headless in tests.
//
// Only the platform layer touches the terminal, signals, clocks and the
// operating system.
#ifndef FOLIX_PLATFORM_PLATFORM_H_
#define FOLIX_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

// Key bytes as the PC delivered them: a character, or 0 followed by a scan
// code.
namespace keys {
inline constexpr uint8_t kExtended = 0;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kBlankField = 127;  // Ctrl-U: blank the whole field
// Scan codes, delivered after kExtended.
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlHome = 119;
// After kExtended inside the platform layer: a bracketed paste stands here
// (ReadKeyOrPaste gives its text; ReadKey drops it).
inline constexpr uint8_t kPasteMark = 0xFE;
// A typed character that has no code page 437 form (the program cannot
// store it anywhere); LastUncodedCharacter() names it.
inline constexpr uint8_t kUncoded = 1;
}  // namespace keys

// Local wall-clock time as DOS reports it.
struct LocalTime {
  int year = 1980, month = 1, day = 1;  // day of month, 1-31
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
};

// The services a platform provides. One is installed at a time.
class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the virtual screen and its cursor to the user, sending only what
  // changed. Called whenever the program is about to wait.
  virtual void Present() = 0;

  // Waits at most `timeout_ms` milliseconds (forever when negative) for the
  // next byte of key input. Returns the byte (0-255), or -1 when the time ran
  // out or a signal note (break, terminate) arrived first.
  virtual int NextKeyByte(int timeout_ms) = 0;

  // True when a key byte is waiting; never blocks.
  virtual bool KeyWaiting() = 0;

  // Keys that arrive before the program reads them wait as type-ahead, at
  // most 4096 (type_ahead.h); keys beyond that are dropped, and the bell
  // sounds once for the keys that arrived together and found no room.
  // DropTypeAhead forgets every key that has arrived and was not yet read;
  // break and terminate notes stay.
  virtual void DropTypeAhead() = 0;

  // The text of the oldest bracketed paste whose key bytes (kExtended,
  // kPasteMark) were read and whose text was not yet taken; false when
  // there is none. DropTypeAhead forgets pastes too.
  virtual bool TakePaste(std::string* text) = 0;
  // The character (a Unicode scalar value) of the last keys::kUncoded key
  // whose scan code was read; 0 before any.
  virtual char32_t LastUncoded() = 0;

  // Sounds the bell (the speaker tone).
  virtual void Bell() = 0;

  // Milliseconds on a monotonic clock.
  virtual int64_t MonotonicMs() = 0;

  // The local date and time.
  virtual LocalTime Now() = 0;

  // Waits `ms` milliseconds, or less when a signal note arrives.
  virtual void Sleep(int ms) = 0;

  // True once Ctrl-C (the user break) was pressed and not yet taken.
  virtual bool TakeBreakNote() = 0;
  // True once SIGTERM or SIGHUP asked the program to end.
  virtual bool TerminateRequested() = 0;

  // Hands the terminal to a child process (the screen as the user had it
  // before the program) and takes it back afterwards, redrawing everything.
  virtual void SuspendScreen() = 0;
  virtual void ResumeScreen() = 0;

  // While the terminal is handed over (between SuspendScreen and
  // ResumeScreen): writes `text` (UTF-8) on it, in the terminal's
  // character set but otherwise as it stands; waits for
  // one key typed there, unechoed, without Enter (the key is dropped; a
  // terminal that is gone ends the wait).
  virtual void WriteHandedOver(std::string_view text) = 0;
  virtual void WaitKeyHandedOver() = 0;
  // Clears the handed-over terminal, the cursor at its top-left corner.
  virtual void ClearHandedOver() = 0;
  // Moves the cursor of the handed-over terminal to the start of its last
  // row, that row cleared: where the program's message line stands.
  virtual void ToLastRowHandedOver() = 0;

  // Restores the terminal and ends the process with `code`. The scripted
  // platform instead unwinds to the test that runs the program.
  [[noreturn]] virtual void Exit(int code) = 0;
};

// Installs `platform` as the one in use (not owned) and returns the previous
// one. Requires a platform before any call below.
Platform* InstallPlatform(Platform* platform);
Platform& ThePlatform();
// True when a platform is installed (not in folixdb).
bool PlatformInstalled();

// An interrupt handler of the emulated vectors: the timer tick (0x1C) and the
// user break (0x23).
using InterruptHandler = void (*)();

// The timer-tick vector. The handler runs about 18.2 times a second, on the
// program's own thread, while the program waits in ReadKey or Delay: once for
// every tick that passed.
InterruptHandler GetTickVector();
void SetTickVector(InterruptHandler handler);

// The user-break vector. Ctrl-C is noted by the platform; ReadKey, KeyPressed
// and Delay call this handler at once when they see the note. With no
// handler the break is ignored; a break noted while the handler runs is
// dropped.
InterruptHandler GetBreakVector();
void SetBreakVector(InterruptHandler handler);

// What ends the program when SIGTERM or SIGHUP arrives (the orderly
// shutdown, without waiting for a key). With no handler, Exit(0). It runs
// once, from ReadKey, KeyPressed or Delay, and is followed by Exit(0) should
// it return. While it runs nobody is there to answer: ReadKey returns Esc at
// once, KeyPressed reports a key, Delay returns at once and break notes are
// dropped.
void SetTerminateHandler(InterruptHandler handler);

// Reads one key byte without echo, waiting as long as it takes; presents the
// screen first and keeps ticking and acting on notes while it waits. A
// bracketed paste is dropped whole: a paste is text, never a command, and
// only a text field takes it (ReadKeyOrPaste).
uint8_t ReadKey();
// Reads as ReadKey does, but a bracketed paste comes back whole: returns -1
// with its text in `paste` (code page 437 characters, Tab and Enter only;
// base/field_text.h PastedFieldText), else the key byte.
int ReadKeyOrPaste(std::string* paste);

// True when a key is waiting. Also ticks and acts on notes.
bool KeyPressed();

// Waits `ms` milliseconds, presenting the screen first and ticking meanwhile.
void Delay(int ms);

// Drops the keys typed ahead: every key that has arrived and was not yet
// read. A user break or a request to end is still acted on.
void ClearTypeAhead();

// The character of the keys::kUncoded key read last (Platform::LastUncoded).
char32_t LastUncodedCharacter();

// The speaker: Sound starts a tone, NoSound stops it. On a terminal the tone
// is the bell, sounded once by Sound.
void Sound(int hertz);
void NoSound();

// The BIOS tick count since midnight, emulated from local time so that
// ticks * 10 / 182 seconds is the local time of day (the program's own clock
// formula gives back the true time for every second of the day).
uint32_t BiosTickCount();

// Today's date from the platform clock.
LocalTime Today();

// The local time of the system clock, for a program without an installed
// platform (folixdb); the terminal platform's Now().
LocalTime SystemLocalTime();

// Reads today's date from the platform calendar into TodayYear, TodayMonth
// and TodayDay (base/dates.h).
void ReadToday();
// Reads today's date from the system clock into TodayYear, TodayMonth and
// TodayDay, as ReadToday does from the platform (no platform needed).
void ReadSystemToday();

// Ends the program with `code` through the platform.
[[noreturn]] void ExitProgram(int code);

// Forgets the vectors and handlers above (for tests).
void ResetPlatformState();

}  // namespace folix

#endif  // FOLIX_PLATFORM_PLATFORM_H_
