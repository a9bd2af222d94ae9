// A short string as records and binary settings files hold it: one length
// byte followed by room for `Capacity` characters (code page 437 bytes).
//
// Only the first `length` characters count; the bytes behind them are
// leftovers that readers ignore. The type is exactly `Capacity` + 1 bytes
// with alignment 1, so it can sit inside a packed on-disk structure.
//
// A length byte above the capacity (a damaged file) is read as the full
// capacity; nothing here ever reads or writes outside the structure.
#ifndef FOLIX_BASE_SHORT_STRING_H_
#define FOLIX_BASE_SHORT_STRING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace folix {

template <size_t Capacity>
struct ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255);
  static constexpr size_t kCapacity = Capacity;

  uint8_t length;
  char chars[Capacity];

  // The characters that count (at most the capacity).
  std::string_view View() const {
    size_t n = length > Capacity ? Capacity : length;
    return std::string_view(chars, n);
  }
  std::string Text() const { return std::string(View()); }

  // Sets the text, cut to the capacity. The bytes behind it stay as they were.
  void Set(std::string_view text) {
    size_t n = text.size() > Capacity ? Capacity : text.size();
    if (n > 0) std::memcpy(chars, text.data(), n);
    length = static_cast<uint8_t>(n);
  }

  // Sets the text to `Capacity` copies of `c` (blanks, for a blank field).
  void Fill(char c) {
    std::memset(chars, c, Capacity);
    length = static_cast<uint8_t>(Capacity);
  }
};

}  // namespace folix

#endif  // FOLIX_BASE_SHORT_STRING_H_
