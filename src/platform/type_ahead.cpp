// The keyboard's type-ahead.
#include "platform/type_ahead.h"

#include "platform/platform.h"

namespace folix {

namespace {

// The bytes of the key that starts at `i`: 1, 2 for an extended key, 5 for
// kUncoded with its character.
size_t KeyLength(std::string_view bytes, size_t i) {
  if (bytes[i] != 0 || i + 1 >= bytes.size()) return 1;
  // All five bytes must be present. A kUncoded cut short counts as two bytes, and what is left of
  // its character is then split into keys of its own.
  if (bytes[i + 1] == static_cast<char>(keys::kUncoded) && i + 4 < bytes.size()) return 5;
  return 2;
}

}  // namespace

int TypeAheadBuffer::Push(std::string_view key_bytes) {
  int dropped = 0;
  size_t i = 0;
  while (i < key_bytes.size()) {
    const size_t length = KeyLength(key_bytes, i);
    // Nothing is read during Push, so once the buffer is full each further key is dropped too; the
    // loop runs on only to count them.
    if (Keys() < kCapacity) {
      keys_.emplace_back(key_bytes.substr(i, length));
    } else {
      ++dropped;
    }
    i += length;
  }
  return dropped;
}

int TypeAheadBuffer::TakeByte() {
  if (keys_.empty()) return -1;
  std::string& front = keys_.front();
  // Going through uint8_t keeps bytes from 128 up positive, so none is mistaken for the -1 of an
  // empty buffer.
  const int byte = static_cast<uint8_t>(front.front());
  front.erase(0, 1);
  // With the 0 taken by an earlier call and the 1 just now, exactly the character's three bytes
  // remain: 0x00, 0x20, 0xAC give 0x20AC. Clearing them lets the key be popped below.
  if (front_started_ && byte == keys::kUncoded && front.size() == 3) {
    last_uncoded_ = static_cast<char32_t>(static_cast<uint8_t>(front[0]) << 16 |
                                          static_cast<uint8_t>(front[1]) << 8 |
                                          static_cast<uint8_t>(front[2]));
    front.clear();
  }
  front_started_ = true;
  if (front.empty()) {
    keys_.pop_front();
    front_started_ = false;
  }
  return byte;
}

int TypeAheadBuffer::Keys() const {
  return static_cast<int>(keys_.size()) - (front_started_ ? 1 : 0);
}

int TypeAheadBuffer::PushPaste(std::string text) {
  // The mark goes in first and the text only if it found room, which keeps the texts in the order
  // of their marks.
  if (Push(std::string{'\0', static_cast<char>(keys::kPasteMark)}) != 0) return 1;
  pastes_.push_back(std::move(text));
  return 0;
}

bool TypeAheadBuffer::TakePaste(std::string* text) {
  if (pastes_.empty()) return false;
  *text = std::move(pastes_.front());
  pastes_.pop_front();
  return true;
}

// The last uncoded character survives this.
void TypeAheadBuffer::Clear() {
  keys_.clear();
  pastes_.clear();
  front_started_ = false;
}

}  // namespace folix
