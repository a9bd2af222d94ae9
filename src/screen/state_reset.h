// One place that puts every piece of program-wide state back to its start.
//
// Each subsystem keeps its state in globals with a Reset...State() function.
// A subsystem registers that function once from a static initialiser in its
// own .cpp file:
//
//   namespace { const bool registered = RegisterStateReset(ResetEngineState); }
//
// and ResetAllState() calls every registered function. Only the subsystems
// linked into a program register, which are exactly those whose state it can
// have touched. The video memory and window model (ResetVideo) and the
// platform's vectors and handlers (ResetPlatformState) are always reset,
// first. The headless test harness calls ResetAllState() before and after
// every run.
#ifndef FOLIX_SCREEN_STATE_RESET_H_
#define FOLIX_SCREEN_STATE_RESET_H_

namespace folix {

using StateResetFn = void (*)();

// Adds `fn` to the functions ResetAllState() calls (a function registered
// twice runs once). Always returns true, so it can initialise a static.
// Reset functions must not depend on each other's order.
bool RegisterStateReset(StateResetFn fn);

// Resets the video memory and window model, the platform state and then
// every registered subsystem, in registration order.
void ResetAllState();

}  // namespace folix

#endif  // FOLIX_SCREEN_STATE_RESET_H_
