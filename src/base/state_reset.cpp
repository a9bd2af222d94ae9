// The registry of Reset...State() functions.
#include "base/state_reset.h"

#include <algorithm>
#include <vector>

namespace folix {

namespace {

// Built on first use, so that static initialisers of any file may register.
std::vector<StateResetFn>& Registry() {
  static std::vector<StateResetFn> registry;
  return registry;
}
std::vector<StateResetFn>& EarlyRegistry() {
  static std::vector<StateResetFn> registry;
  return registry;
}

// Adds `fn` to `registry` unless it is null or there already.
void AddOnce(std::vector<StateResetFn>& registry, StateResetFn fn) {
  if (fn != nullptr && std::find(registry.begin(), registry.end(), fn) == registry.end()) {
    registry.push_back(fn);
  }
}

}  // namespace

bool RegisterStateReset(StateResetFn fn) {
  AddOnce(Registry(), fn);
  return true;
}

bool StartState(StateResetFn fn) {
  if (fn != nullptr) fn();
  return RegisterStateReset(fn);
}

bool RegisterEarlyStateReset(StateResetFn fn) {
  AddOnce(EarlyRegistry(), fn);
  return true;
}

void ResetAllState() {
  for (const StateResetFn fn : EarlyRegistry()) fn();
  for (const StateResetFn fn : Registry()) fn();
}

}  // namespace folix
