// The real platform: the program on a terminal, through its terminfo entry.
//
// Screen: Present() copies the virtual screen (video.h) to the terminal,
// only the cells that changed, each character as its code page 437 glyph in
// the character set of the user's locale (terminal_charset.h: UTF-8, or
// another set with the terminal's line drawing for the frames it lacks) and
// each attribute in the terminal's colours (terminal_colors.h), the whole
// change in one write (terminal_writer.h).
// The program uses the terminal's alternate screen, so the user's screen
// comes back at the end; a terminal without one (vt100) is cleared at the
// end instead, the cursor on its bottom line. A larger terminal shows the 80 x 25 screen at its
// top-left; a smaller one shows a one-line notice asking for at least
// 80 x 25 until it is resized; keys typed meanwhile are dropped with the
// bell (Ctrl-C still breaks), since the user cannot see what they would
// answer. Resizing redraws. The text cursor follows the
// window model's cursor and visibility. NO_COLOR in the environment gives
// the monochrome look.
//
// Pastes: the terminal is asked to mark them (bracketed paste) from the
// start to the end, off while the terminal is handed to a DOS command; a
// marked paste waits whole, as one key of the type-ahead (platform.h
// ReadKeyOrPaste).
//
// Keys: read from the terminal in its character set and decoded by
// KeyDecoder (key_decoder.h)
// with the terminal's own sequences from terminfo; an Esc alone is known
// after an escape delay of 25 ms. Decoded keys wait as type-ahead
// (type_ahead.h): at most 4096; further keys are lost, with the bell. F1 has
// two alternatives, for terminals that keep F1 for their help: Ctrl-F and
// Alt-1. Ctrl-Left, Ctrl-Right,
// Ctrl-Home and Ctrl-End, which the Linux console cannot send, have Ctrl-L,
// Ctrl-R, Ctrl-T and Ctrl-E.
//
// Signals (terminal_signals.h): Ctrl-C keeps its SIGINT and is the user
// break; SIGTERM and SIGHUP, and the terminal going away, ask the program to
// end. Key waits and sleeps return at once on either note. A stop request
// (kill -TSTP) gives the terminal back, stops, and on continuing takes it
// again and draws the whole screen. Ctrl-\ and Ctrl-Z
// are switched off (they would kill or stop the program with its files
// open), and so are flow control (Ctrl-S, Ctrl-Q) and Ctrl-V / Ctrl-O.
#ifndef FOLIX_PLATFORM_TERMINAL_PLATFORM_H_
#define FOLIX_PLATFORM_TERMINAL_PLATFORM_H_

#include <signal.h>
#include <termios.h>

#include <array>
#include <deque>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_writer.h"
#include "platform/type_ahead.h"
#include "platform/video.h"

namespace folix {

class TerminalPlatform : public Platform {
 public:
  TerminalPlatform() = default;
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  // Takes over the terminal on standard input and output. False, with the
  // reason in `error`, when they are not a terminal, its type is unknown or
  // it cannot move the cursor (TERM=dumb).
  bool Start(std::string* error);
  // Gives the terminal back as it was (alternate screen left, or the screen
  // cleared where there is none; modes restored). Harmless when not started
  // or already stopped.
  void Stop();

  void Present() override;
  int NextKeyByte(int timeout_ms) override;
  bool KeyWaiting() override;
  void DropTypeAhead() override;
  bool TakePaste(std::string* text) override;
  char32_t LastUncoded() override { return type_ahead_.LastUncoded(); }
  void Bell() override;
  int64_t MonotonicMs() override;
  LocalTime Now() override;
  void Sleep(int ms) override;
  bool TakeBreakNote() override;
  bool TerminateRequested() override;
  void SuspendScreen() override;
  void ResumeScreen() override;
  void WriteHandedOver(std::string_view text) override;
  void WaitKeyHandedOver() override;
  void ClearHandedOver() override;
  void ToLastRowHandedOver() override;
  [[noreturn]] void Exit(int code) override;

 private:
  // Keys arrive byte by byte, unechoed and untranslated; the modes the
  // terminal had are kept for Stop and SuspendScreen.
  void SetTerminalModes();
  // Back to the modes the terminal had at Start.
  void RestoreShellModes();
  // The text and look of each code page 437 byte on this terminal.
  void BuildGlyphs();
  // Asks the terminal to mark pastes (bracketed paste), or to stop.
  void SetBracketedPaste(bool on);
  void SetUpColors();
  // Reads what the terminal has sent, waiting at most `timeout_ms` (0: do
  // not wait); resolves an Esc alone after the escape delay; moves the
  // decoded keys into the type-ahead.
  void ReadInput(int timeout_ms);
  // Applies a pending resize.
  void HandleResize();
  // Stops the program for a stop request, the terminal given back meanwhile.
  void HandleStop();
  bool TooSmall() const;
  void DrawCell(int x, int y);
  void ShowCursor();

  bool started_ = false;
  bool alternate_screen_ = false;  // the terminal can switch to one
  bool suspended_ = false;
  TerminalWriter writer_;
  struct termios shell_modes_ {};
  struct termios program_modes_ {};
  struct sigaction stop_action_ {};  // the stop request's action while the screen is held
  bool have_modes_ = false;  // the terminal's modes could be read
  ColorMode color_mode_ = ColorMode::kMonochrome;
  std::array<CellLook, 256> looks_{};           // each attribute's look
  std::array<bool, 256> blanks_{};             // its characters blanked
  std::array<std::string, 256> glyph_text_;    // each byte's text
  std::array<uint8_t, 256> glyph_kind_{};      // its TerminalGlyph::Kind
  std::array<bool, 256> glyph_drawn_{};        // drawn with line drawing
  TerminalCharset charset_;
  KeyDecoder decoder_;
  TypeAheadBuffer type_ahead_;
  int64_t last_input_ms_ = 0;
  bool inband_break_ = false;
  std::array<uint8_t, kScreenBytes> shown_{};
  bool shown_valid_ = false;
  bool notice_shown_ = false;
  int cursor_state_ = -1;  // the visibility last set: 0 hidden, 1 shown
};

// The exit code of a program that ends with `code`: 128 + the signal's
// number when SIGTERM or SIGHUP (or the terminal going away) ended it in
// order with 0, else `code`.
int ExitCodeAfter(int code);

// Runs `program` on the terminal: installs a TerminalPlatform, runs the
// program, restores the terminal (also when the program ends through
// ExitProgram, or throws) and returns its result. When the terminal cannot
// be used (standard input and output are not one, its type is unknown or
// cannot move the cursor), says so on standard error after `name` (argv[0]
// when empty) and returns 1.
int RunOnTerminal(int argc, char** argv, int (*program)(int, char**),
                  std::string_view name = {});

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_PLATFORM_H_
