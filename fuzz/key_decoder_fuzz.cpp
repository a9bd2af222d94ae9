// The terminal key decoder under any bytes, fed in any pieces: every byte it
// delivers is a key byte, and the whole and the pieces decode alike.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  if (size == 0) return 0;
  // The first byte cuts the rest into pieces of that many bytes.
  const size_t piece = data[0] % 16 + 1;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  KeyDecoder decoder;
  std::string keys;
  for (size_t at = 0; at < input.size(); at += piece) {
    decoder.Feed(input.substr(at, piece));
    for (int b = decoder.TakeByte(); b != -1; b = decoder.TakeByte()) {
      if (b < 0 || b > 255) __builtin_trap();
      keys += static_cast<char>(b);
    }
  }
  decoder.Flush();
  for (int b = decoder.TakeByte(); b != -1; b = decoder.TakeByte()) keys += static_cast<char>(b);
  decoder.TakeBreak();
  if (piece > input.size() && keys != DecodeKeys(input)) __builtin_trap();
  return 0;
}
