// The registry of Reset...State() functions.
#include "screen/state_reset.h"

#include <algorithm>
#include <vector>

#include "screen/platform.h"
#include "screen/video.h"

namespace folix {

namespace {

// Built on first use, so that static initialisers of any file may register.
std::vector<StateResetFn>& Registry() {
  static std::vector<StateResetFn> registry;
  return registry;
}

}  // namespace

bool RegisterStateReset(StateResetFn fn) {
  auto& registry = Registry();
  if (fn != nullptr && std::find(registry.begin(), registry.end(), fn) == registry.end()) {
    registry.push_back(fn);
  }
  return true;
}

void ResetAllState() {
  ResetVideo();
  ResetPlatformState();
  for (const StateResetFn fn : Registry()) fn();
}

}  // namespace folix
