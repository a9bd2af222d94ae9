// Turning terminal input bytes into keys as the PC delivered them.
//
// A terminal sends characters as UTF-8 (a terminal of another character
// set is read through terminal_charset.h, which hands its characters on as
// UTF-8) and special keys as escape sequences that differ from terminal to
// terminal. The decoder maps them to
// what the program reads: a code page 437 byte, or 0 followed by a scan code
// (platform.h, namespace keys). It is a pure function of the bytes fed to
// it, so it is tested without a terminal.
//
//   printable UTF-8 character  its code page 437 byte, composed with the
//                              combining marks that come with it (e and
//                              U+0301 give 0x82, e-acute); a character with
//                              no code page 437 form: 0, kUncoded and its
//                              code point in three bytes, high byte first
//                              (type_ahead.h keeps them aside); the
//                              pictures of the controls deliver nothing
//   Enter (CR or LF)           13          Backspace (127 or Ctrl-H)  8
//   Esc alone                  27          Ctrl-U                   127
//   Ctrl-C                     a break note (when the terminal does not
//                              turn it into SIGINT itself)
//   F1, and its alternatives Ctrl-F and Alt-1 (ESC 1)       0, 59
//   F2-F10 0, 60-68; Home End PgUp PgDn 0, 71 79 73 81; arrows 0, 72 80 75
//   77; Ins Del 0, 82 83; Ctrl-Left Ctrl-Right 0, 115 116; Ctrl-Home
//   Ctrl-End 0, 119 117; Shift-Tab 0, 15
//   Ctrl-L Ctrl-R Ctrl-T Ctrl-E  0, 115 116 119 117: the alternatives to
//                              Ctrl-Left, Ctrl-Right, Ctrl-Home (T for top)
//                              and Ctrl-End, which the Linux console sends
//                              as the plain keys
//
// Sequences come from a table (the terminal's own, from terminfo, ahead of
// built-in ones such as the Linux console's ESC [[A for F1) and from the
// general forms ESC [ params final and ESC O params final, which cover the
// xterm, tmux, rxvt and VT forms (ESC [1~ ESC [4~ ESC OH ESC OF ESC [11~
// ESC [7~ ESC [8~ ESC [1;5H ESC [1;5F ESC [1;5D ESC [1;5C ESC Od ...).
// Shift and Alt on a special key give the plain key. Sequences of keys the
// program has no use for (F11, F12, focus and mouse reports, unknown forms)
// are dropped whole, never typed as text. NUL bytes are dropped. An ESC
// followed by something that starts no sequence is Esc, then that key.
//
// A bracketed paste, the text a terminal sends between ESC [ 200 ~ and
// ESC [ 201 ~ once the program has asked for it, is never decoded as keys:
// its text (PastedFieldText, base/field_text.h) waits for TakePaste, and
// the key bytes 0, keys::kPasteMark stand at its place among the keys. A
// paste longer than 1 MiB keeps its first MiB. No escape delay ends a
// paste: only its end sequence does.
//
// An ESC, or the start of a sequence, that is not followed by the rest
// within the escape delay (about 25 ms; the caller keeps the time) is
// resolved by Flush() into Esc and the keys of the bytes after it.
#ifndef FOLIX_PLATFORM_KEY_DECODER_H_
#define FOLIX_PLATFORM_KEY_DECODER_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

// A byte sequence a terminal sends, and the PC key bytes it stands for.
struct KeySequence {
  std::string input;
  std::string keys;
};

// The built-in sequences that the general forms do not cover.
std::vector<KeySequence> BuiltinKeySequences();

class KeyDecoder {
 public:
  // Decodes with `table` (checked before the built-in sequences and the
  // general forms; entries that do not start with ESC are ignored).
  explicit KeyDecoder(std::vector<KeySequence> table = {});

  // Takes input bytes and decodes every complete key in them.
  void Feed(std::string_view input);
  // Resolves an unfinished escape sequence (see above).
  void Flush();
  // True while an unfinished escape sequence waits for more bytes (never
  // inside a paste, which waits for its end however long it takes).
  bool Pending() const { return !in_.empty() && !in_paste_; }

  // The next decoded key byte, or -1 when there is none.
  int TakeByte();
  bool HasByte() const { return !out_.empty(); }
  // True once after Ctrl-C was decoded.
  bool TakeBreak();
  // The text of the oldest paste decoded and not yet taken; false when
  // there is none.
  bool TakePaste(std::string* text);

 private:
  void Decode(bool flushing);
  // Takes the bytes of the paste under way; false when its end has not
  // arrived yet.
  bool DecodePaste();
  // Decodes the escape sequence at the front: bytes consumed, 0 when more
  // bytes are needed, -1 when the front ESC starts no sequence.
  int DecodeEscape(bool flushing);
  int DecodeGeneral(bool flushing);
  void EmitCsi(char introducer, const std::vector<int>& params, char final_byte);
  void EmitChar(char32_t cp, bool ctrl);
  void EmitControl(uint8_t byte);
  void EmitExtended(uint8_t scan) {
    out_.push_back(0);
    out_.push_back(scan);
  }

  std::vector<KeySequence> table_;
  std::string in_;
  std::deque<uint8_t> out_;
  bool break_ = false;
  bool in_paste_ = false;
  std::string paste_;  // the raw bytes of the paste under way
  std::deque<std::string> pastes_;
};

// Decodes `input` completely (flushing at the end) and returns the key
// bytes; sets `*break_seen` when it held a Ctrl-C. For tests and tools.
std::string DecodeKeys(std::string_view input, const std::vector<KeySequence>& table = {},
                       bool* break_seen = nullptr);

}  // namespace folix

#endif  // FOLIX_PLATFORM_KEY_DECODER_H_
