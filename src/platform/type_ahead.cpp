// The keyboard's type-ahead.
#include "platform/type_ahead.h"

namespace folix {

// Queues whole keys but hands them out byte by byte. Push splits its input into keys and counts
// those that find no room; TakeByte consumes the front key.
int TypeAheadBuffer::Push(std::string_view key_bytes) {
  int dropped = 0;
  size_t i = 0;
  while (i < key_bytes.size()) {
    const size_t length = key_bytes[i] == 0 && i + 1 < key_bytes.size() ? 2 : 1;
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
  const int byte = static_cast<uint8_t>(front.front());
  front.erase(0, 1);
  // Frees the place of a two-byte key while its scan code still waits, so 16 entries can exist
  // briefly.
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

void TypeAheadBuffer::Clear() {
  keys_.clear();
  front_started_ = false;
}

}  // namespace folix
