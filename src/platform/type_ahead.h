// The keyboard's type-ahead: keys that have arrived and were not yet read.
//
// It holds kCapacity keys, enough for a paste of a whole client from mail
// or a spreadsheet to arrive whole and move from field to field as typing
// would; a key that arrives while kCapacity wait is dropped (the platform
// sounds the bell for it).
// A key is one byte, or 0 followed by a scan code (an extended key), and
// takes one place either way; its place is free again once its first byte
// has been read. The key keys::kUncoded (0, 1) comes with the three bytes of
// its character's code point after it (high byte first), as the key decoder
// gives it: they are not read as keys, LastUncoded() keeps them instead.
// A paste is one key, 0 and keys::kPasteMark, its text waiting beside it
// until TakePaste, or lost with it when it finds no room.
#ifndef FOLIX_PLATFORM_TYPE_AHEAD_H_
#define FOLIX_PLATFORM_TYPE_AHEAD_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace folix {

class TypeAheadBuffer {
 public:
  static constexpr int kCapacity = 4096;

  // Appends the keys whose bytes `key_bytes` holds, in order, as long as
  // there is room; returns how many of them were dropped for want of room.
  // An extended key is a 0 and the byte after it (kUncoded and the three
  // bytes of its character); a 0 at the very end is a key of its own.
  int Push(std::string_view key_bytes);
  // Appends the mark of a paste whose text is `text`; 1 when it found no
  // room (the text is lost with it), else 0.
  int PushPaste(std::string text);
  // The text of the oldest paste whose mark arrived and whose text was not
  // taken yet; false when there is none.
  bool TakePaste(std::string* text);

  // The next byte of the oldest key, or -1 when none waits.
  int TakeByte();
  bool HasByte() const { return !keys_.empty(); }
  // Keys that take a place (a key whose first byte was read takes none).
  int Keys() const;
  // The character of the last kUncoded key whose scan code was taken; 0
  // before any.
  char32_t LastUncoded() const { return last_uncoded_; }

  // Forgets every key and every paste's text.
  void Clear();

 private:
  std::deque<std::string> keys_;  // the bytes of each key not yet read
  std::deque<std::string> pastes_;  // the texts of pastes whose mark arrived
  bool front_started_ = false;    // the first byte of the front key was read
  char32_t last_uncoded_ = 0;
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_TYPE_AHEAD_H_
