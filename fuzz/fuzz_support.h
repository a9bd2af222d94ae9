// What every fuzz target shares: a private working directory, a scripted
// platform (delays cost nothing; the program's exit and a key wait past the
// script unwind to the target), and program-wide state put back before each
// input, as the headless test harness does.
#ifndef FOLIX_FUZZ_FUZZ_SUPPORT_H_
#define FOLIX_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scripted_platform.h"

namespace folix::fuzz {

// Starts a run of one input: the first call makes and enters a fresh
// temporary directory; every call empties it, resets all program-wide state,
// installs a new scripted platform with `keys` (raw key bytes) followed by
// enough Enter and Esc keys to leave any box, and the engine's error box.
ScriptedPlatform& StartInput(std::string_view keys = {});

// Writes `bytes` to the file `name` of the working directory.
void PutFile(const std::string& name, std::string_view bytes);

// Runs `body`, taking the program's exit and a used-up script as its end.
template <class F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const ProgramExit&) {
  } catch (const ScriptExhausted&) {
  }
}

}  // namespace folix::fuzz

#endif  // FOLIX_FUZZ_FUZZ_SUPPORT_H_
