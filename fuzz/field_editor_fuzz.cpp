// The masked field editor under random keys: every mask the program uses,
// any value to start from, any keys, in every mode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "input/field_editor.h"
#include "screen/boxes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  if (size < 2) return 0;
  static const char* const kMasks[] = {
      "FFFFFFFF", "FFFFFFFF.FFF", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC",
      "RRRRR", "RNNNN.NN", "RNNNN", "NN,NN", "MM/DD/YYYY", "DD.MM.YYYY", "YYYY-MM-DD",
      "NNN-NNN-NNNN ex:NNNNN", "NNN-NNN-NNNN", "L", "IIIII", "AAAAAAAA", "HH:mm:SS",
      "C", "N", "",
  };
  const uint8_t mode = data[0];
  const char* mask = kMasks[data[1] % (sizeof kMasks / sizeof kMasks[0])];
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Up to the first 0xFF is the value to start from, the rest are keys.
  const size_t cut = rest.find('\xFF');
  std::string value(rest.substr(0, cut == std::string_view::npos ? 0 : cut));
  const std::string_view keys = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  fuzz::StartInput(keys);
  fuzz::Guarded([&] {
    InitScreenKit();
    for (int field = 0; field < 64; ++field) {
      DisplayOnly = (mode & 1) != 0 && field == 0;
      ClearOnType = (mode & 2) != 0;
      MustEnter = (mode & 4) != 0;
      FindMode = (mode & 8) != 0;
      EscPressed = false;
      EditField(1 + (mode >> 4), 5, "Field: ", mask, value);
    }
  });
  return 0;
}
