// Key scripts: keys and events for headless runs, written as text.
//
// A script is text whose characters are the keys typed, in UTF-8 (each
// character becomes its code page 437 byte, so "Côté" types 43 93 74 82),
// with names in angle brackets for everything else:
//
//   <Enter> <Esc> <Tab> <Space> <Bksp> <Ctrl-U> <lt> (a '<') <gt> (a '>')
//   <F1>..<F10> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn>
//   <Ins> <Del> <Ctrl-Left> <Ctrl-Right> <Ctrl-Home> <Ctrl-End>
//       the key bytes the program receives (extended keys as 0 + scan code)
//   <byte N>            one raw byte, N decimal or 0x hex
//   <U+XXXX>            the character U+XXXX as a terminal delivers it: its
//                       code page 437 byte, or where it has no printable
//                       one the key keys::kUncoded naming it, which arrives
//                       as type-ahead (as <ahead> would type it)
//   <Ctrl-C> <Ctrl-Break> <SIGINT>
//                       a user-break note (what Ctrl-C gives on a terminal)
//   <SIGTERM> <SIGHUP>  a note asking the program to end
//   <wait N>            N milliseconds pass before the next step is ready
//   <snap> <snap NAME>  take a screen snapshot when the program next waits
//                       for a key
//   <paste>TEXT</paste> a bracketed paste of TEXT, taken as it is (UTF-8,
//                       control bytes included; no names inside)
//   <ahead> ... </ahead>
//                       the keys between them are typed at one moment,
//                       ahead of the program (as type-ahead); only keys
//                       may stand between them
//
// Names are matched without regard to case.
#ifndef FOLIX_PLATFORM_KEY_SCRIPT_H_
#define FOLIX_PLATFORM_KEY_SCRIPT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

struct ScriptStep {
  enum class Kind { kByte, kWait, kBreak, kTerminate, kSnap, kAhead, kPaste };
  Kind kind = Kind::kByte;
  int64_t value = 0;  // the byte, or the milliseconds of a wait
  std::string label;  // the name of a snapshot; the key bytes typed ahead;
                      // the raw text of a paste
};

// Parses `script`. Throws std::invalid_argument naming the problem for an
// unknown or malformed name, an unclosed '<', a character that has no code
// page 437 form, or an <ahead> that is empty, unclosed, nested or holds
// anything but keys.
std::vector<ScriptStep> ParseKeyScript(std::string_view script);

}  // namespace folix

#endif  // FOLIX_PLATFORM_KEY_SCRIPT_H_
