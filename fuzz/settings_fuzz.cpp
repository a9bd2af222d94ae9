// The settings files as a hostile or cut copy leaves them: "Folix.def",
// "Colors.def", "LstCFmt0.def" and "LstCtxt0.def", read as start-up and the
// list screens read them. The first byte picks the file, the rest is it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lists/list_format.h"
#include "screen/colors.h"
#include "utility/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  if (size == 0) return 0;
  fuzz::StartInput();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char* names[4] = {"Folix.def", "Colors.def", "LstCFmt0.def", "LstCtxt0.def"};
  fuzz::PutFile(names[data[0] % 4], bytes);
  fuzz::Guarded([] {
    if (ReadDefaultsFile()) ApplyDefaults();
    DefaultDatabaseName();
    ReadColorsFile();
    LoadListFormat('0');
  });
  return 0;
}
